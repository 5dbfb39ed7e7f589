#pragma once
// A mark drawn while a button cannot be touched: the level tiles show their faces when
// playable or on video and a lock when neither, and a shop's buy button shows a lock and a
// "not enough coins" note while the price is out of reach. The mark is the graphic (an image
// or a text) of this object; the button is the one named, or else the parent's.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

class LockBadge : public eng::Behaviour {
    RS_COMPONENT(LockBadge, eng::Behaviour)
public:
    static void reflect(eng::Reflector<LockBadge>& r);
    void lateUpdate() override;

    eng::Ref<eng::Button> button; // optional; empty: the button of the parent object
};

} // namespace game
