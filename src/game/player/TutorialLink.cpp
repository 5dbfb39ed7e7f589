#include "game/player/TutorialLink.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

namespace game {

namespace {

constexpr std::string_view kTutorialType = "TutorialControllers";

eng::Component* findIn(eng::GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components())
        if (c->typeInfo().name == kTutorialType) return c.get();
    for (eng::GameObject* child : object.transform().children())
        if (eng::Component* found = findIn(*child)) return found;
    return nullptr;
}

eng::Component* defaultFinder() {
    if (!eng::World::exists()) return nullptr;
    // Asked every physics step by the robot's controls: a build without the tutorial's type has
    // no tutorial to find, and no walk through the whole scene is needed to say so.
    static const bool typeExists = eng::ComponentRegistry::find(kTutorialType) != nullptr;
    if (!typeExists) return nullptr;
    for (eng::GameObject* root : eng::World::current().allRoots())
        if (eng::Component* found = findIn(*root)) return found;
    return nullptr;
}

std::function<eng::Component*()>& currentFinder() {
    static std::function<eng::Component*()> finder = defaultFinder;
    return finder;
}

} // namespace

eng::Component* findTutorialController() { return currentFinder()(); }

void tellTutorial(std::string_view step) {
    if (eng::Component* tutorial = findTutorialController()) tutorial->callMethod(step);
}

void setTutorialControllerFinder(std::function<eng::Component*()> finder) {
    currentFinder() = finder ? std::move(finder) : std::function<eng::Component*()>(defaultFinder);
}

} // namespace game
