#pragma once
// What UI things that draw have in common: a colour and whether touches stop at them.
#include "engine/core/GameObject.h"

namespace eng {

class Graphic : public Behaviour {
    RS_COMPONENT(Graphic, Behaviour)
public:
    static void reflect(Reflector<Graphic>& r);
    ~Graphic() override = 0;

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
};

} // namespace eng
