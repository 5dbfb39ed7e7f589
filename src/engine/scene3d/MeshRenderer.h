#pragma once
// Draws a primitive shape at its object's transform with a material. The renderer reads it;
// the game only sets its material (the player's colour, a flash when hit) and visibility.
#include "engine/core/GameObject.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/PrimitiveMesh.h"

namespace eng {

class MeshRenderer : public Behaviour {
    RS_COMPONENT(MeshRenderer, Behaviour)
public:
    static void reflect(Reflector<MeshRenderer>& r);

    Primitive primitive = Primitive::Box;
    Material material;

    // Content's way to recolour: SetColor("#ff3030") style calls from event lists.
    void SetMainColor(std::string hex);
};

} // namespace eng
