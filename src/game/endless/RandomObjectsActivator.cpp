/*
 * Hides the listed objects and shows one at random, on each enable or when Shuffle() is called.
 */
#include "game/endless/RandomObjectsActivator.h"

#include "engine/core/Random.h"

namespace game {

RS_REGISTER_COMPONENT(RandomObjectsActivator)

void RandomObjectsActivator::reflect(eng::Reflector<RandomObjectsActivator>& r) {
    r.field("objects", &RandomObjectsActivator::objects);
    r.method("Shuffle", &RandomObjectsActivator::Shuffle);
}

void RandomObjectsActivator::Shuffle() {
    if (objects.empty()) return;
    for (auto& o : objects)
        if (o) o->setActive(false);
    // The upper bound is exclusive, so the index stays inside the list. If the drawn entry is
    // empty, nothing is shown.
    auto& pick = objects[static_cast<size_t>(eng::Random::range(0, static_cast<int>(objects.size())))];
    if (pick) pick->setActive(true);
}

} // namespace game
