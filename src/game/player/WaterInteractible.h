#pragma once
// Marks whether a form or vehicle may enter the water. One that may not (canInteract false)
// and has no swimming or wading controller is lost in the water volume, and so is the level.
#include "engine/core/GameObject.h"

namespace game {

class WaterInteractible : public eng::Behaviour {
    RS_COMPONENT(WaterInteractible, eng::Behaviour)
public:
    static void reflect(eng::Reflector<WaterInteractible>& r) { r.field("canInteract", &WaterInteractible::canInteract); }

    bool canInteract = false;
    bool CanInteract() const { return canInteract; }
};

} // namespace game
