#include "game/ads/SDKsActivator.h"

#include "engine/core/Log.h"

namespace game {

RS_REGISTER_COMPONENT(SDKsActivator)

void SDKsActivator::reflect(eng::Reflector<SDKsActivator>& r) {
    r.field("Objects", &SDKsActivator::Objects).field("wait", &SDKsActivator::wait);
}

void SDKsActivator::start() { startRoutine(Activate()); }

eng::Routine SDKsActivator::Activate() {
    // Copied first: the list is this object's, and the objects leave it as they go.
    const std::vector<eng::Ref<eng::GameObject>> objects = Objects;
    for (const auto& ref : objects) {
        if (eng::GameObject* o = ref.get()) {
            o->transform().setParent(nullptr);
            o->setActive(true);
        }
        co_await eng::wait(wait);
    }
    co_await eng::wait(wait);
    eng::destroy(&gameObject());
}

} // namespace game
