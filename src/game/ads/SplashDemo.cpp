/*
 * Forwards eight reflected methods to static calls on the ads manager. The component keeps no
 * state, so the methods can be called in whatever order the manager accepts.
 */
#include "game/ads/SplashDemo.h"

#include "engine/core/Log.h"
#include "game/ads/Cobalt_AdsManager.h"

namespace game {

RS_REGISTER_COMPONENT(SplashDemo)

void SplashDemo::reflect(eng::Reflector<SplashDemo>& r) {
    // Each string is the name a method is reached by through reflection, so "ShowRewaredVideo"
    // must keep this spelling for whatever refers to it.
    r.method("ShowBanner", &SplashDemo::ShowBanner)
        .method("HideBanner", &SplashDemo::HideBanner)
        .method("ShowAdaptiveBanner", &SplashDemo::ShowAdaptiveBanner)
        .method("HideAdaptive", &SplashDemo::HideAdaptive)
        .method("ShowAppOpen", &SplashDemo::ShowAppOpen)
        .method("ShowInterstitial", &SplashDemo::ShowInterstitial)
        .method("ShowRewaredVideo", &SplashDemo::ShowRewaredVideo)
        .method("ShowRewardedInterstitial", &SplashDemo::ShowRewardedInterstitial);
}

void SplashDemo::ShowBanner() { Cobalt_AdsManager::ShowBanner(); }
void SplashDemo::HideBanner() { Cobalt_AdsManager::HideBanner(); }
void SplashDemo::ShowAdaptiveBanner() { Cobalt_AdsManager::ShowAdaptiveBanner(); }
void SplashDemo::HideAdaptive() { Cobalt_AdsManager::HideAdaptiveBanner(); }
void SplashDemo::ShowAppOpen() { Cobalt_AdsManager::ShowAppOpen(); }
// The one call here that names a placement, MainMenu.
void SplashDemo::ShowInterstitial() { Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::MainMenu, false); }

void SplashDemo::ShowRewaredVideo() {
    // The reward callback only writes a log line; nothing is granted to the player.
    Cobalt_AdsManager::ShowRewardedVideo([] { eng::Log::info("RewardedVideoRewardGiven"); });
}

void SplashDemo::ShowRewardedInterstitial() {
    // Separate callbacks log the rewarded and the skipped outcome.
    Cobalt_AdsManager::ShowRewardedInterstitial([] { eng::Log::info("RewardedInterRewardGiven"); },
                                                [] { eng::Log::info("RewardedInterRewardSkip"); }, {});
}

} // namespace game
