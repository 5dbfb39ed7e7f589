#pragma once
// The won panel's offer to double the level's coins by a rewarded interstitial. It can be
// touched only while one is loaded (offline or with no ad to hand, a tap would start a
// count-down that ends in nothing and leaves its panel up), and it goes once the level's coins
// have been doubled: the offer is made once.
#include "engine/core/GameObject.h"

namespace game {

class DoubleCoinsOffer : public eng::Behaviour {
    RS_COMPONENT(DoubleCoinsOffer, eng::Behaviour)
public:
    static void reflect(eng::Reflector<DoubleCoinsOffer>&) {}
    void lateUpdate() override;
};

} // namespace game
