#include "game/core/LevelControllerLink.h"

#include <utility>

namespace game {

namespace {

// Until the object model offers tag lookups there is no scene to search, so no controller.
ILevelController* defaultFinder() { return nullptr; }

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
