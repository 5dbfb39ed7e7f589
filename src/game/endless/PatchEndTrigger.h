#pragma once
// The end of a road patch: the vehicle leaving it has the road recycled ahead.
#include "engine/core/GameObject.h"

namespace game {

class EnvironmentRegenerator;

class PatchEndTrigger : public eng::Behaviour {
    RS_COMPONENT(PatchEndTrigger, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PatchEndTrigger>&) {}

    void start() override;
    void onTriggerExit(eng::Collider& other) override;

private:
    eng::Ref<EnvironmentRegenerator> regenerator_;
};

} // namespace game
