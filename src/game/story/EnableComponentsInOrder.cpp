/*
 * A single routine paces the whole list in real time, so it also runs while the game's time scale
 * is zero.
 */
#include "game/story/EnableComponentsInOrder.h"

#include "engine/core/World.h"

namespace game {

RS_REGISTER_COMPONENT(EnableComponentsInOrder)

void EnableComponentsInOrder::reflect(eng::Reflector<EnableComponentsInOrder>& r) {
    r.field("delayValue", &EnableComponentsInOrder::delayValue)
        .field("componentsToEnableWithDelay", &EnableComponentsInOrder::componentsToEnableWithDelay);
}

void EnableComponentsInOrder::start() { startRoutine(enableInOrder()); }

eng::Routine EnableComponentsInOrder::enableInOrder() {
    co_await eng::waitRealtime(delayValue);
    // An empty entry still takes its pause. Three objects at 0.02 s come on at 0.02, 0.04 and 0.06
    // s, and this object goes at 0.10 s.
    for (const auto& o : componentsToEnableWithDelay) {
        if (o) o->setActive(true);
        co_await eng::waitRealtime(delayValue);
    }
    co_await eng::waitRealtime(delayValue);
    eng::World::current().destroy(&gameObject());
}

} // namespace game
