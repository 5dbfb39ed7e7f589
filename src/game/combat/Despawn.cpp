#include "game/combat/Despawn.h"

#include "engine/kit/ObjectPool.h"

namespace game {

RS_REGISTER_COMPONENT(Despawn)

void Despawn::reflect(eng::Reflector<Despawn>& r) {
    r.field("Time", &Despawn::Time);
    r.handler("OnSpawned", &Despawn::OnSpawned);
}

void Despawn::OnSpawned() {
    stopAllRoutines();
    startRoutine(Expire());
}

void Despawn::start() {
    if (!eng::ObjectPool::isSpawned(&gameObject())) startRoutine(Expire());
}

// Ends with the object's deactivation, so a timer never outlives the spawn it belongs to.
eng::Routine Despawn::Expire() {
    co_await eng::wait(Time);
    eng::ObjectPool::despawn(&gameObject());
}

} // namespace game
