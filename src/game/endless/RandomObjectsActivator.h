#pragma once
// Shows one of its objects, chosen at random, each time it is activated: a road patch that
// comes round again looks different (other buildings, other props).
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class RandomObjectsActivator : public eng::Behaviour {
    RS_COMPONENT(RandomObjectsActivator, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RandomObjectsActivator>& r);
    std::vector<eng::Ref<eng::GameObject>> objects;
    // Hides every object and shows one of them, chosen uniformly.
    void Shuffle();
    void onEnable() override { Shuffle(); }
};

} // namespace game
