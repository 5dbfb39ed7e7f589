#pragma once
// Switches on a list of objects one after another, a short real-time pause apart (so a heavy
// cutscene does not build everything in one frame), then removes itself.
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class EnableComponentsInOrder : public eng::Behaviour {
    RS_COMPONENT(EnableComponentsInOrder, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnableComponentsInOrder>& r);

    float delayValue = 0.02f;
    std::vector<eng::Ref<eng::GameObject>> componentsToEnableWithDelay;

    void start() override;

private:
    eng::Routine enableInOrder();
};

} // namespace game
