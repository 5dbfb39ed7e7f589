#pragma once
// The endless road is a few patches laid end to end; when the vehicle leaves a patch's end
// trigger, the rearmost patch moves in front of the frontmost one. Nothing is built or freed.
// With `reshuffle`, a moved patch's random look (its RandomObjectsActivator objects) is
// picked anew, so the scenery changes as the run goes on.
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class RandomObjectsActivator;

class EnvironmentRegenerator : public eng::Behaviour {
    RS_COMPONENT(EnvironmentRegenerator, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnvironmentRegenerator>& r);

    std::vector<eng::Ref<eng::GameObject>> patches;
    float patchLengthZ = 100.0f;
    bool reshuffle = false;

    void Regenerate();
    void start() override;

private:
    struct Looks {
        eng::Ref<eng::GameObject> patch;
        std::vector<eng::Ref<RandomObjectsActivator>> activators;
    };
    std::vector<Looks> looks_;
};

} // namespace game
