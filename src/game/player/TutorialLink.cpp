#include "game/player/TutorialLink.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "game/story/TutorialControllers.h"

namespace game {

namespace {

// The controller registers itself when it is created, so the robot's controls, which ask
// every physics step, read one handle instead of walking the scene. A controller on an
// object that is switched off is not running.
eng::Component* defaultFinder() {
    TutorialControllers* tutorial = TutorialControllers::instance.get();
    if (!tutorial || !tutorial->gameObject().activeInHierarchy()) return nullptr;
    return tutorial;
}

std::function<eng::Component*()>& currentFinder() {
    static std::function<eng::Component*()> finder = defaultFinder;
    return finder;
}

} // namespace

eng::Component* findTutorialController() { return currentFinder()(); }

void tellTutorial(std::string_view step) {
    eng::Component* tutorial = findTutorialController();
    if (!tutorial) return;
    if (const auto* script = dynamic_cast<const TutorialControllers*>(tutorial); script && !script->PlayerActionCounts(step)) return;
    tutorial->callMethod(step);
}

void setTutorialControllerFinder(std::function<eng::Component*()> finder) {
    currentFinder() = finder ? std::move(finder) : std::function<eng::Component*()>(defaultFinder);
}

} // namespace game
