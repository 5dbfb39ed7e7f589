#pragma once
// Switches the service objects of the first scene on one after another, each as a top-level
// object, so that each service wakes up on its own frame; then removes itself.
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class SDKsActivator : public eng::Behaviour {
    RS_COMPONENT(SDKsActivator, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SDKsActivator>& r);

    std::vector<eng::Ref<eng::GameObject>> Objects;
    float wait = 0.005f;

    void start() override;

private:
    eng::Routine Activate();
};

} // namespace game
