#include "game/core/LevelControllerLink.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

namespace {

// The level controller is whichever component of the object tagged "GameController" plays
// that part; menus and the endless scene have none.
ILevelController* defaultFinder() {
    if (!eng::World::exists()) return nullptr;
    eng::GameObject* holder = eng::GameObject::findWithTag("GameController");
    if (!holder) return nullptr;
    for (const auto& c : holder->components())
        if (auto* controller = dynamic_cast<ILevelController*>(c.get())) return controller;
    return nullptr;
}

std::function<ILevelController*()>& currentFinder() {
    static std::function<ILevelController*()> finder = defaultFinder;
    return finder;
}

} // namespace

ILevelController* findLevelController() { return currentFinder()(); }

void setLevelControllerFinder(std::function<ILevelController*()> finder) {
    currentFinder() = finder ? std::move(finder) : std::function<ILevelController*()>(defaultFinder);
}

} // namespace game
