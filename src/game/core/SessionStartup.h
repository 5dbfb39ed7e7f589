#pragma once
// Placed in the scenes that can be the first of a run: on the scene's first frame it loads the
// saved progress, once per app run.
#include "engine/core/GameObject.h"

namespace game {

class SessionStartup : public eng::Behaviour {
    RS_COMPONENT(SessionStartup, eng::Behaviour)
public:
    void start() override;
};

} // namespace game
