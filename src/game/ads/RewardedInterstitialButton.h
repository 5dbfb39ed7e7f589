#pragma once
// A button that offers a rewarded interstitial (the won panel's double coins) can be touched
// only while one is loaded: offline or with no ad to hand, a tap would start a count-down that
// ends in nothing and leaves its panel up.
#include "engine/core/GameObject.h"

namespace game {

class RewardedInterstitialButton : public eng::Behaviour {
    RS_COMPONENT(RewardedInterstitialButton, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RewardedInterstitialButton>&) {}
    void lateUpdate() override;
};

} // namespace game
