#pragma once
// How the session state reaches the level controller of the running scene. The controller is
// looked up afresh at every call (scenes come and go), normally as the component of the scene
// object tagged "GameController". The lookup sits behind a replaceable finder so this folder
// does not depend on the object model, and tests can put in a fake controller.
#include <functional>

namespace game {

struct ILevelController {
    virtual void OnLevelCheck() = 0;
    virtual void SwitchPlayer(int index, bool active) = 0;
    virtual void SetTimerPaused(bool) = 0;
    virtual ~ILevelController() = default;
};

// The running scene's level controller, or nullptr when the scene has none (menus, the
// endless scene).
ILevelController* findLevelController();

// Replaces the lookup; an empty function restores the default one.
void setLevelControllerFinder(std::function<ILevelController*()> finder);

} // namespace game
