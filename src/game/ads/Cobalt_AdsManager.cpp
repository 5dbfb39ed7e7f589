/*
 * Routes each ad request to one of two adapters, AdMob or the mediation manager, according to
 * flags read from the remote configuration. Show calls check connection and configuration, then
 * the flags, and pass the request to the adapter if its instance exists. Queries read the
 * adapters' view states or ask them directly, so hardly any state is kept here: two flags about
 * the adaptive banner around an interstitial, and the network check callback.
 */
#include "game/ads/Cobalt_AdsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/MaxMediationManager.h"
#include "game/ads/RemoteConfigManager.h"

namespace game {

namespace {

using P = AD_Placeholders;

RemoteConfigManager* config() { return RemoteConfigManager::Instance(); }
// Reads as false while the configuration is missing, which for HideAllAds would mean that ads are
// allowed. Callers that depend on that flag therefore test config() as well.
bool flag(P p) { return config() && config()->GetRemoteConfigBoolValue(p); }
// online, config and not HideAllAds: the gate of every banner and video offer.
bool offerGate() { return Cobalt_AdsManager::IsInternetAvailable() && config() && !flag(P::HideAllAds); }

} // namespace

bool Cobalt_AdsManager::IsInternetAvailable() {
    return eng::Reachability::online();
}

void Cobalt_AdsManager::ShowBanner() {
    if (!offerGate()) return;
    if (!flag(P::BannerShow)) return eng::Log::warning("No Banner Ads To Show");
    // One flag picks the network for showing, hiding and querying this banner, so the three must
    // keep reading the same one.
    if (flag(P::useAdomobBanner)) {
        if (AdmobAdsManager* a = AdmobAdsManager::Instance()) a->RequestAndShowAdmobBanner();
        else eng::Log::info("NO Banner Ads Or Instance Found");
    } else {
        if (MaxMediationManager* m = MaxMediationManager::Instance()) m->RequestAndShowBanner();
        else eng::Log::warning("NO Banner Ads Or Instance Found");
    }
}

// Checks neither the connection nor HideAllAds, so a banner already on screen can still be taken
// down after either has changed.
void Cobalt_AdsManager::HideBanner() {
    if (!config()) return;
    if (!flag(P::BannerShow)) return eng::Log::info("No Banner Ads to Hide");
    // The mediation manager is asked when the AdMob flag is off and also when AdMob has no
    // instance.
    if (AdmobAdsManager* a = AdmobAdsManager::Instance(); a && flag(P::useAdomobBanner)) a->HideAdmobBanner();
    else if (MaxMediationManager* m = MaxMediationManager::Instance()) m->HideBanner();
    else eng::Log::info("NO Banner Ads to Hide Or Instance Found");
}

// The same slot has two forms: an adaptive banner on AdMob and an MRec on the mediation network.
void Cobalt_AdsManager::ShowAdaptiveBanner() {
    if (!offerGate()) return;
    if (!flag(P::AdaptiveBanner)) return eng::Log::info("No Banner Ads To Show");
    if (flag(P::useAdmobAdaptive)) {
        if (AdmobAdsManager* a = AdmobAdsManager::Instance()) a->RequestAndShowAdaptiveBanner();
    } else if (MaxMediationManager* m = MaxMediationManager::Instance()) {
        m->ShowMRec();
    } else {
        eng::Log::info("NO Banner Ads Or Instance Found");
    }
}

void Cobalt_AdsManager::HideAdaptiveBanner() {
    if (!config()) return;
    if (!flag(P::AdaptiveBanner)) return eng::Log::info("No Banner Ads to Hide");
    if (flag(P::useAdmobAdaptive)) {
        if (AdmobAdsManager* a = AdmobAdsManager::Instance()) a->HideAdaptiveBanner();
    } else if (MaxMediationManager* m = MaxMediationManager::Instance()) {
        m->HideMRec();
    } else {
        eng::Log::info("NO Banner Ads to Hide Or Instance Found");
    }
}

// Has three results once online and configured. With the sequence flag on and an ad loaded, the
// interstitial is shown; with the flag on but nothing loaded, the adaptive banner may take its
// place; with the flag off, the ordinary banner is asked for.
void Cobalt_AdsManager::ShowInterstitial(AD_Placeholders sequenceID, bool showAdaptive) {
    if (!IsInternetAvailable() || !config()) return;
    if (flag(sequenceID)) {
        if (IsInterstitialLoaded()) {
            // Both flags are set before the show call, so code that runs inside it already sees
            // the values of this request.
            ShowAdaptiveAfterInter = showAdaptive;
            forceStopAdaptive = false;
            // No null test is needed: IsInterstitialLoaded() has just answered true, which
            // requires an instance.
            MaxMediationManager::Instance()->ShowInterstitialAd();
            return;
        }
        if (showAdaptive) {
            // The ordinary banner is hidden first, so that it does not share the screen with the
            // adaptive one.
            HideBanner();
            ShowAdaptiveBanner();
        }
        eng::Log::info("Ads Instance Not Found! Interstitial Not Available");
        return;
    }
    if (!flag(P::HideAllAds)) ShowBanner();
}

bool Cobalt_AdsManager::IsInterstitialLoaded() {
    MaxMediationManager* m = MaxMediationManager::Instance();
    return m && m->IsInterstitialLoaded();
}

// Beyond the gate and its own flag, this asks the adapter whether a video is ready, so a true
// answer means that an instance exists.
bool Cobalt_AdsManager::IsRewardedVideoAvailable() {
    if (!offerGate() || !flag(P::canShowRewarded)) return false;
    MaxMediationManager* m = MaxMediationManager::Instance();
    return m && m->IsRewardedVideoAvailable();
}

// Does not look at HideAllAds or at whether a video is loaded; IsRewardedVideoAvailable covers
// both and is the question to ask first. On an early return the callback is dropped without being
// called.
void Cobalt_AdsManager::ShowRewardedVideo(std::function<void()> rewardedFuction) {
    if (!IsInternetAvailable() || !config() || !flag(P::canShowRewarded)) return;
    if (MaxMediationManager* m = MaxMediationManager::Instance()) m->ShowRewardedVideo(std::move(rewardedFuction));
    else eng::Log::info("Ads Instance Not Found!");
}

bool Cobalt_AdsManager::IsRewardedInterstitialAvailable() {
    if (!offerGate() || !flag(P::RewardedInterstitial)) return false;
    AdmobAdsManager* a = AdmobAdsManager::Instance();
    // Only a loaded ad counts; one already on screen is in another state and gives false.
    return a && a->rewardedInterstitialViewState == AdsViewState::IsLoaded;
}

void Cobalt_AdsManager::ShowRewardedInterstitial(std::function<void()> rewardedFuction, std::function<void()> SkipFunction,
                                                 std::function<void()> claimBtnFunction) {
    if (!config()) return;
    AdmobAdsManager* a = AdmobAdsManager::Instance();
    if (!a) return eng::Log::warning("Ads Instance Not Found!");
    // All three callbacks move to the AdMob adapter, which decides when they run. Without an
    // instance none of them is called.
    a->startCountDown(std::move(rewardedFuction), std::move(SkipFunction), std::move(claimBtnFunction));
}

namespace {

// Whether the network the flags choose shows the banner of that kind: `show` allows it at all,
// `useAdmob` picks AdMob over the mediation network, and the two members are its view states.
bool bannerShowing(P show, P useAdmob, AdsViewState AdmobAdsManager::*admobState, AdViewState MaxMediationManager::*maxState) {
    // Offline or with HideAllAds set the answer is false, whatever view state the adapter holds.
    if (!offerGate()) return false;
    if (!flag(show)) {
        eng::Log::warning("No Banner Ads To Show");
        return false;
    }
    if (flag(useAdmob)) {
        // The caller passes pointers to members, so `->*` reads the state of the ordinary or the
        // adaptive banner and one function serves both.
        if (AdmobAdsManager* a = AdmobAdsManager::Instance()) return a->*admobState == AdsViewState::IsShowing;
        eng::Log::info("NO Banner Ads Or Instance Found");
        return false;
    }
    if (MaxMediationManager* m = MaxMediationManager::Instance()) return m->*maxState == AdViewState::IsShowing;
    eng::Log::warning("NO Banner Ads Or Instance Found");
    return false;
}

} // namespace

bool Cobalt_AdsManager::IsBannerShowing() {
    return bannerShowing(P::BannerShow, P::useAdomobBanner, &AdmobAdsManager::admobBannerViewState, &MaxMediationManager::BannerViewState);
}

bool Cobalt_AdsManager::IsAdaptiveShowing() {
    return bannerShowing(P::AdaptiveBanner, P::useAdmobAdaptive, &AdmobAdsManager::admobAdaptiveViewState, &MaxMediationManager::MRecViewState);
}

// Does not test canShowAppOpen; IsAppOpenReady does, so callers that must respect that flag ask it
// first.
void Cobalt_AdsManager::ShowAppOpen() {
    if (!IsInternetAvailable() || !config()) return;
    if (flag(P::useAdmobAppOpen)) {
        if (AdmobAdsManager* a = AdmobAdsManager::Instance()) a->ShowOpenAppAdIfAvailable();
    } else if (MaxMediationManager* m = MaxMediationManager::Instance()) {
        m->ShowAppOpenAdIfReady();
    }
}

bool Cobalt_AdsManager::IsAppOpenReady() {
    if (!IsInternetAvailable() || !config() || !flag(P::canShowAppOpen)) return false;
    AdmobAdsManager* a = AdmobAdsManager::Instance();
    if (a && flag(P::useAdmobAppOpen)) return a->admobOpenAppViewState == AdsViewState::IsLoaded;
    if (MaxMediationManager* m = MaxMediationManager::Instance()) return m->IsMaxAppopenReady();
    return false;
}

// Reads the view states without the connection or the flags, so an ad that is already up still
// counts when the connection drops.
bool Cobalt_AdsManager::IsFullScreenAdShowing() {
    const AdmobAdsManager* a = AdmobAdsManager::Instance();
    const MaxMediationManager* m = MaxMediationManager::Instance();
    if (a && (a->rewardedInterstitialViewState == AdsViewState::IsShowing || a->admobOpenAppViewState == AdsViewState::IsShowing)) return true;
    return m && (m->InterstitialViewState == AdViewState::IsShowing || m->RewardedViewState == AdViewState::IsShowing ||
                 m->AppOpenViewState == AdViewState::IsShowing);
}

void Cobalt_AdsManager::CheckNetworkConnection() {
    // Calling an empty std::function throws, so nothing happens until a check has been set.
    if (networkCheck) networkCheck();
}

// These members are static and would otherwise carry over from one test to the next.
void Cobalt_AdsManager::ResetForTests() {
    forceStopAdaptive = false;
    ShowAdaptiveAfterInter = false;
    networkCheck = {};
}

} // namespace game
