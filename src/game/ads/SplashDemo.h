#pragma once
// A test panel with one button per facade operation, for trying the ad networks by hand.
#include "engine/core/GameObject.h"

namespace game {

class SplashDemo : public eng::Behaviour {
    RS_COMPONENT(SplashDemo, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SplashDemo>& r);

    void ShowBanner();
    void HideBanner();
    void ShowAdaptiveBanner();
    void HideAdaptive();
    void ShowAppOpen();
    void ShowInterstitial();
    void ShowRewaredVideo();
    void ShowRewardedInterstitial();
};

} // namespace game
