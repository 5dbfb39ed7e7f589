/*
 * Hands the component's start to the shared once-per-run startup step.
 */
#include "game/core/SessionStartup.h"

#include "game/core/SceneStartup.h"

namespace game {

RS_REGISTER_COMPONENT(SessionStartup)

void SessionStartup::start() { RunSceneStartupStep(); }

} // namespace game
