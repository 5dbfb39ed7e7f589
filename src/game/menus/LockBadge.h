#pragma once
// A lock drawn on a button while the button cannot be touched: the level tiles show their
// faces when playable or on video, and this lock when neither.
#include "engine/core/GameObject.h"

namespace game {

class LockBadge : public eng::Behaviour {
    RS_COMPONENT(LockBadge, eng::Behaviour)
public:
    static void reflect(eng::Reflector<LockBadge>&) {}
    void lateUpdate() override;
};

} // namespace game
