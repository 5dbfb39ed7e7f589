#pragma once
// The player's forms behave a little differently while the tutorial runs (the tutorial keeps
// the transform buttons on screen and is told when the robot enters the water). The forms
// reach the tutorial controller through this link, which reads the controller's registered
// instance (`TutorialControllers::instance`); tests can put in a stand-in controller.
#include <functional>
#include <string_view>

namespace eng {
class Component;
}

namespace game {

// The live tutorial controller of the running scene (the registered instance, on an active
// object), or nullptr when no tutorial runs.
eng::Component* findTutorialController();
inline bool isTutorialRunning() { return findTutorialController() != nullptr; }
// Calls a step operation of the tutorial by name, if a tutorial runs; a step the player's own
// action starts only while its lesson's control is on screen (TutorialControllers::PlayerActionCounts).
void tellTutorial(std::string_view step);

// Replaces the lookup; an empty function restores the default one.
void setTutorialControllerFinder(std::function<eng::Component*()> finder);

} // namespace game
