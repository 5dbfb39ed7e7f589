#pragma once
// The ammunition label: shows the gun's bullet count every frame, "∞" for an infinite magazine.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class BulletsTracker : public eng::Behaviour {
    RS_COMPONENT(BulletsTracker, eng::Behaviour)
public:
    static void reflect(eng::Reflector<BulletsTracker>& r);

    eng::Ref<eng::Text> BulletAmount;

    void update() override;
};

} // namespace game
