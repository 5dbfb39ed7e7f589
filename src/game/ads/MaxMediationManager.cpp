/*
 * Drives the ads of one mediation network and keeps one AdViewState per format. With autoStart
 * set, start() runs StartUp, which gives analytics and remote configuration time to come up and
 * then calls Initialize; its completion sets the event flags and begins the first loads. From then
 * on, request and show calls ask the network for work, and the network's callbacks move the states
 * on. A callback for a format whose event flag is off leaves that state alone, so the flags must
 * be set before loading begins. Reloads after a show run through Later with short waits.
 */
#include "game/ads/MaxMediationManager.h"

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/FirebaseAnalytics.h"
#include "game/ads/LogEvents.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/ads/ServiceInstance.h"
#include "game/ads/SimulatedAdNetwork.h"

namespace game {

RS_REGISTER_COMPONENT(MaxMediationManager)

namespace {

eng::Ref<MaxMediationManager> g_instance;

void info(const std::string& text) { eng::Log::info(text); }

} // namespace

// A number outside AdViewState still gives text for the log: 1 gives "IsLoading", 7 gives "?".
const char* adViewStateName(int state) {
    switch (state) {
    case 0: return "Idle";
    case 1: return "IsLoading";
    case 2: return "IsLoaded";
    case 3: return "IsShowing";
    default: return "?";
    }
}

void MaxMediationManager::reflect(eng::Reflector<MaxMediationManager>& r) {
    r.field("adType", &MaxMediationManager::adType)
        .field("appOpenId", &MaxMediationManager::appOpenId)
        .field("maxBannerId", &MaxMediationManager::maxBannerId)
        .field("maxInterstitialId", &MaxMediationManager::maxInterstitialId)
        .field("rewardedVideoId", &MaxMediationManager::rewardedVideoId)
        .field("maxMRecId", &MaxMediationManager::maxMRecId)
        .field("maxSdkKey", &MaxMediationManager::maxSdkKey)
        .field("simpleBannerBG", &MaxMediationManager::simpleBannerBG)
        .field("useBannerAd", &MaxMediationManager::useBannerAd)
        .field("useAdaptiveAd", &MaxMediationManager::useAdaptiveAd)
        .field("useAppOpenAd", &MaxMediationManager::useAppOpenAd)
        .field("useInterstitialAd", &MaxMediationManager::useInterstitialAd)
        .field("useRewardedVideoAd", &MaxMediationManager::useRewardedVideoAd)
        .field("bannerPos", &MaxMediationManager::bannerPos)
        .field("mRecPos", &MaxMediationManager::mRecPos)
;
}

MaxMediationManager* MaxMediationManager::Instance() { return g_instance.get(); }

void MaxMediationManager::awake() {
    // Only the component that claims the instance goes on. A duplicate gets no network here, and
    // start() skips its StartUp.
    if (!claimServiceInstance(g_instance, this)) {
        duplicate_ = true;
        return;
    }
    // The action is static and outlives a manager, so one left by an earlier instance is cleared
    // before it could be run for a new reward.
    onRewardedVideoAdsCompleteAction = {};
    EnsureNetwork("MaxMediationManager");
}

void MaxMediationManager::start() {
    if (!duplicate_ && autoStart) startRoutine(StartUp());
}

void MaxMediationManager::onDestroy() {
    // A duplicate that is destroyed must not clear the reference to the live manager.
    if (g_instance.get() == this) g_instance.reset();
}

bool MaxMediationManager::IsInternetAvailable() const { return online(); }

void MaxMediationManager::OnRevenuePaid(const AdRevenue& r) { LogEvents::AdImpression(r.network, r.unit, r.format, r.value); }

// Copies the configured units into the ones the load calls use, or sets test units for any type
// but LiveAds. This must run before the first load, since an empty unit stops the request.
void MaxMediationManager::SetAdIds() {
    if (adType == AdsType::LiveAds) {
        AppOpenId = appOpenId;
        BannerId = maxBannerId;
        RewardedId = rewardedVideoId;
        InterstitialId = maxInterstitialId;
        mrecAdUnitId = maxMRecId;
    } else {
        AppOpenId = "test-max-appopen";
        // Banner and medium rectangle share one test unit.
        BannerId = mrecAdUnitId = "test-max-banner";
        RewardedId = "test-max-rewarded";
        InterstitialId = "test-max-interstitial";
    }
}

// Waits 2 seconds, 3 more if analytics has neither started nor failed, and 2 more if the
// configuration had to be started: about 7 seconds at most. The waits are not repeated, so
// Initialize runs even if those services are still not ready.
eng::Routine MaxMediationManager::StartUp() {
    SetAdIds();
    co_await eng::waitRealtime(2.0);
    if (!FirebaseAnalytics::isInitialized && !FirebaseAnalytics::resolutionFailed) co_await eng::waitRealtime(3.0);
    if (RemoteConfigManager* config = RemoteConfigManager::Instance(); config && !config->isInitialized) {
        config->StartUp();
        co_await eng::waitRealtime(2.0);
    }
    Initialize();
}

void MaxMediationManager::Initialize() {
    // A second call after success does nothing. A call turned away here, for example while
    // offline, leaves isMaxSdkInitialized false, so Initialize can be called again later.
    if (isMaxSdkInitialized || !network_ || !IsInternetAvailable() || flag(AD_Placeholders::HideAllAds)) return;
    if (maxSdkKey.empty()) {
        info("MaxSDK_ID_Not_Found");
        return;
    }
    // Covers a call to Initialize that did not come through StartUp, where the units would still
    // be empty.
    if (BannerId.empty() && InterstitialId.empty() && RewardedId.empty()) SetAdIds();
    // The completion may arrive after this component is gone, so it holds a Ref and checks it
    // instead of using a plain this.
    eng::Ref<MaxMediationManager> self(this);
    network_->Initialize([self] {
        MaxMediationManager* m = self.get();
        if (!m) return;
        m->isMaxSdkInitialized = true;
        // Comes before the loads: an answer that arrives while its event flag is false is ignored,
        // and the state would stay at IsLoading.
        m->RegisterEvents();
        m->startRoutine(m->AfterInitialize());
    });
}

// Spreads the first loads out: app-open at once, interstitial after 0.2 seconds, rewarded video
// after 0.8 and medium rectangle after 1.4. The banner is not loaded here; it waits for
// RequestAndShowBanner.
eng::Routine MaxMediationManager::AfterInitialize() {
    LoadMaxAppOpen();
    co_await eng::waitRealtime(0.2);
    RequestInterstitial();
    co_await eng::waitRealtime(0.6);
    RequestRewardedVideo();
    co_await eng::waitRealtime(0.6);
    LoadMRecAd();
    // Decided once, after the loads. OnClosed reads it to choose whether a closed app-open ad is
    // followed by a reload and the banner.
    useAppOpenOnResume = flag(AD_Placeholders::canShowAppOpenOnResume) && flag(AD_Placeholders::canShowAppOpen) &&
                         !flag(AD_Placeholders::useAdmobAppOpen);
}

// Sets the flags that the callbacks test. The switches are read once, at this moment, so a
// configuration value that changes later does not alter which callbacks are heard.
void MaxMediationManager::RegisterEvents() {
    const auto skip = [](bool on, const char* name) {
        if (!on) info(std::string("Max ") + name + " events not registered: switched off");
        return on;
    };
    bannerEvents_ = skip(useBannerAd && flag(AD_Placeholders::BannerShow) && !flag(AD_Placeholders::useAdomobBanner), "banner");
    mrecEvents_ = skip(useAdaptiveAd && flag(AD_Placeholders::AdaptiveBanner) && !flag(AD_Placeholders::useAdmobAdaptive), "medium rectangle");
    interstitialEvents_ = skip(useInterstitialAd, "interstitial");
    // Without a configuration manager CappingTime keeps its value, 0 by default, and
    // OnInterstitialHidden then starts no cap.
    if (interstitialEvents_ && RemoteConfigManager::Instance())
        CappingTime = RemoteConfigManager::Instance()->GetRemoteConfigIntegerValue(AD_Placeholders::interstitialCapTime);
    rewardedEvents_ = skip(useRewardedVideoAd, "rewarded video");
    appOpenEvents_ = skip(useAppOpenAd && flag(AD_Placeholders::canShowAppOpen) && !flag(AD_Placeholders::useAdmobAppOpen), "app-open");
}

// --- banner ------------------------------------------------------------------------------
void MaxMediationManager::RequestAndShowBanner() {
    // What happens depends on the state: a loaded, hidden banner is shown at once, an idle one is
    // loaded and then shown by OnLoaded, and one that is loading or showing only gets a log line.
    if (!IsInternetAvailable()) return;
    if (BannerId.empty()) return info("Max_Banner_Id_Not_Found");
    if (!useBannerAd) return info("Not_Use_Banner_Ad");
    if (BannerViewState == AdViewState::IsLoaded) return ShowBanner();
    info(std::string("MaxBannerHideCall ") + adViewStateName(static_cast<int>(BannerViewState)));
    if (BannerViewState == AdViewState::Idle && network_) {
        BannerViewState = AdViewState::IsLoading;
        info("LoadMaxBanner");
        network_->Load(AdFormat::Banner, BannerId);
        bannerCreated_ = true;
    }
}

void MaxMediationManager::ShowBanner() {
    BannerViewState = AdViewState::IsShowing;
    if (network_) network_->Show(AdFormat::Banner);
    if (simpleBannerBG) simpleBannerBG->setActive(true);
    info("MaxBannerShowing");
}

void MaxMediationManager::HideBanner() {
    if (simpleBannerBG) simpleBannerBG->setActive(false);
    info(std::string("MaxHideCall ") + adViewStateName(static_cast<int>(BannerViewState)));
    if (BannerViewState != AdViewState::Idle) {
        // A hidden banner counts as loaded, not idle, so the next RequestAndShowBanner shows it
        // again without a new load.
        BannerViewState = AdViewState::IsLoaded;
        if (network_) network_->Hide(AdFormat::Banner);
    }
}

// --- medium rectangle ----------------------------------------------------------------------
void MaxMediationManager::ShowMRec() {
    Cobalt_AdsManager::HideBanner();
    // Cancels a hide that HideMRec noted during loading; otherwise OnLoaded would still hide the
    // rectangle that is now wanted.
    forceHideAdp = false;
    if (MRecViewState == AdViewState::Idle) return RequestMRecAds();
    if (MRecViewState == AdViewState::IsLoaded) {
        MRecViewState = AdViewState::IsShowing;
        if (network_) network_->Show(AdFormat::MRec);
        info("MaxAdaptiveShowing");
    }
}

void MaxMediationManager::RequestMRecAds() {
    if (!IsInternetAvailable()) return;
    if (mrecAdUnitId.empty()) return info("Max_MRecAdUnit_Id_Not_Found");
    if (!useAdaptiveAd) return info("Not_Use_Adaptive_Ad");
    if (MRecViewState == AdViewState::Idle) LoadMRecAd();
}

void MaxMediationManager::LoadMRecAd() {
    // AfterInitialize calls this directly, so the checks of RequestMRecAds on unit and switch are
    // repeated here.
    if (!network_ || MRecViewState != AdViewState::Idle || mrecAdUnitId.empty() || !useAdaptiveAd) return;
    // The same two configuration flags that RegisterEvents tests for mrecEvents_. Loading under
    // other conditions would bring answers that nobody handles.
    if (!flag(AD_Placeholders::AdaptiveBanner) || flag(AD_Placeholders::useAdmobAdaptive)) return;
    // The state changes before the call to the network, so a callback that came during Load would
    // not be overwritten afterwards.
    MRecViewState = AdViewState::IsLoading;
    info("LoadMerc");
    network_->Load(AdFormat::MRec, mrecAdUnitId);
}

void MaxMediationManager::HideMRec() {
    info(std::string("MaxHideAdaptive ") + adViewStateName(static_cast<int>(MRecViewState)));
    if (MRecViewState == AdViewState::IsLoaded || MRecViewState == AdViewState::IsShowing) {
        MRecViewState = AdViewState::IsLoaded;
        if (network_) network_->Hide(AdFormat::MRec);
    } else if (MRecViewState == AdViewState::IsLoading) {
        // Nothing can be hidden before the ad arrives, so the wish is noted and OnLoaded carries
        // it out.
        forceHideAdp = true;
    }
}

// --- interstitial --------------------------------------------------------------------------
void MaxMediationManager::RequestInterstitial() {
    if (!IsInternetAvailable()) return;
    if (InterstitialId.empty()) return info("Max_Interstitial_Id_Not_Found");
    if (!useInterstitialAd) return info("Not_Use_Interstitial_Ad");
    // Unlike the rewarded request, this resets the state first, so the Idle test in
    // LoadInterstitial passes whatever the state was before.
    InterstitialViewState = AdViewState::Idle;
    LoadInterstitial();
}

void MaxMediationManager::LoadInterstitial() {
    // The Idle test drops extra calls: if two delayed loads are pending, the first sets IsLoading
    // and the second returns here.
    if (!network_ || !IsInternetAvailable() || InterstitialViewState != AdViewState::Idle) return;
    InterstitialViewState = AdViewState::IsLoading;
    network_->Load(AdFormat::Interstitial, InterstitialId);
}

void MaxMediationManager::ShowInterstitialAd() {
    // While the cap runs the call is dropped, not delayed; the caller has to ask again later.
    if (!isInterstitialShow) return;
    if (InterstitialViewState == AdViewState::Idle) {
        // Nothing to show yet, so this only prepares an ad for a later call; the load does not
        // lead to a show by itself.
        Later(0.2, [this] { LoadInterstitial(); });
    } else if (InterstitialViewState == AdViewState::IsLoaded) {
        InterstitialViewState = AdViewState::IsShowing;
        if (network_ && network_->IsReady(AdFormat::Interstitial)) network_->Show(AdFormat::Interstitial);
    }
}

bool MaxMediationManager::IsInterstitialLoaded() const {
    // Also false during the cap time, even when an ad is loaded, so it answers whether a show
    // would be accepted now.
    return network_ && network_->IsReady(AdFormat::Interstitial) && isInterstitialShow &&
           InterstitialViewState == AdViewState::IsLoaded;
}

// Blocks showing for CappingTime seconds of real time. Loading goes on meanwhile: with a cap of
// 30, the next ad is requested 0.2 seconds after closing but cannot be shown before second 30.
eng::Routine MaxMediationManager::CapTime() {
    isInterstitialShow = false;
    co_await eng::waitRealtime(CappingTime);
    isInterstitialShow = true;
}

void MaxMediationManager::OnInterstitialHidden() {
    // Must be Idle before the delayed load below runs, or LoadInterstitial would return without
    // asking for the next ad.
    InterstitialViewState = AdViewState::Idle;
    // Brings one banner kind back: the adaptive one if it is wanted after interstitials, not
    // stopped, and no banner is showing; otherwise the plain one, unless the adaptive one is
    // already visible.
    if (Cobalt_AdsManager::ShowAdaptiveAfterInter && !Cobalt_AdsManager::forceStopAdaptive && !Cobalt_AdsManager::IsBannerShowing())
        Cobalt_AdsManager::ShowAdaptiveBanner();
    else if (!Cobalt_AdsManager::IsAdaptiveShowing())
        Cobalt_AdsManager::ShowBanner();
    if (CappingTime > 0) startRoutine(CapTime());
    Later(0.2, [this] { LoadInterstitial(); });
}

// --- rewarded video ------------------------------------------------------------------------
void MaxMediationManager::RequestRewardedVideo() {
    if (!IsInternetAvailable()) return;
    if (RewardedId.empty()) return info("Max_RewardedVideo_Id_Not_Found");
    if (!useRewardedVideoAd) return info("Not_Use_RewardedVideo_Ad");
    // An ad that is loading, loaded or showing is kept; only an idle slot asks for a new one.
    if (RewardedViewState == AdViewState::Idle) LoadRewardedAd();
}

void MaxMediationManager::LoadRewardedAd() {
    // The configuration flags are read again at each load, so switching rewarded video off stops
    // the next load even after the events were registered.
    if (!network_ || !IsInternetAvailable() || !flag(AD_Placeholders::canShowRewarded) || flag(AD_Placeholders::HideAllAds) ||
        RewardedViewState != AdViewState::Idle)
        return;
    RewardedViewState = AdViewState::IsLoading;
    info("LoadMaxVideo");
    network_->Load(AdFormat::Rewarded, RewardedId);
}

void MaxMediationManager::ShowRewardedVideo(std::function<void()> action) {
    if (!IsInternetAvailable()) return;
    // Replaces any action still pending, and the new generation number tells a delayed clean-up
    // that the old show is over. When offline, the earlier return leaves both as they were.
    onRewardedVideoAdsCompleteAction = std::move(action);
    ++rewardGeneration_;
    ShowRewarded();
}

void MaxMediationManager::ShowRewarded() {
    // A true answer also proves that network_ is not null. Otherwise a load is scheduled, and the
    // video needs another call to be shown.
    if (IsRewardedVideoAvailable()) {
        network_->Show(AdFormat::Rewarded);
    } else {
        Later(0.3, [this] { LoadRewardedAd(); });
    }
}

bool MaxMediationManager::IsRewardedVideoAvailable() const {
    // Both must agree: our state says loaded, and the network still has the ad ready.
    return RewardedViewState == AdViewState::IsLoaded && network_ && network_->IsReady(AdFormat::Rewarded);
}

// --- app-open ad ---------------------------------------------------------------------------
void MaxMediationManager::LoadMaxAppOpen() {
    // The first load, with all checks on unit, switch and configuration. LoadAppOpenAD is the
    // shorter path for later reloads.
    if (!IsInternetAvailable()) return;
    if (AppOpenId.empty()) return info("Max_AppOpen_Id_Not_Found");
    if (!useAppOpenAd) return info("Not_Use_AppOpen_Ad");
    if (AppOpenViewState != AdViewState::Idle || !flag(AD_Placeholders::canShowAppOpen) ||
        flag(AD_Placeholders::useAdmobAppOpen) || flag(AD_Placeholders::HideAllAds))
        return;
    appOpenFlagMax = true;
    info("LoadMaxAPPOpn");
    AppOpenViewState = AdViewState::IsLoading;
    if (network_) network_->Load(AdFormat::AppOpen, AppOpenId);
}

void MaxMediationManager::LoadAppOpenAD() {
    // Delayed calls can overlap, for example one from a close and one from a failed show; the Idle
    // test lets only the first one load.
    if (AppOpenViewState != AdViewState::Idle || !network_) return;
    info("LoadMaxApppOpen");
    AppOpenViewState = AdViewState::IsLoading;
    network_->Load(AdFormat::AppOpen, AppOpenId);
}

void MaxMediationManager::ShowAppOpenAdIfReady() {
    // Readiness is asked of the network alone, not of AppOpenViewState. A true answer means
    // network_ is set.
    if (IsMaxAppopenReady()) network_->Show(AdFormat::AppOpen);
    else Later(0.2, [this] { LoadAppOpenAD(); });
}

bool MaxMediationManager::IsMaxAppopenReady() const { return network_ && network_->IsReady(AdFormat::AppOpen); }

// --- network callbacks ---------------------------------------------------------------------
void MaxMediationManager::OnLoaded(AdFormat f) {
    // Only the banner is put on screen as soon as it loads. The other formats become IsLoaded and
    // wait for a show call.
    switch (f) {
    case AdFormat::Banner:
        if (!bannerEvents_) return;
        BannerViewState = AdViewState::IsShowing;
        network_->Show(AdFormat::Banner);
        if (simpleBannerBG) simpleBannerBG->setActive(true);
        break;
    case AdFormat::MRec:
        if (!mrecEvents_) return;
        MRecViewState = AdViewState::IsLoaded;
        // HideMRec ran while the ad was loading. The state stays IsLoaded, so a later ShowMRec can
        // show it without a new load.
        if (forceHideAdp) {
            network_->Hide(AdFormat::MRec);
            info("forceHideAdp_OnMRecAdLoadedEvent");
        }
        break;
    case AdFormat::Interstitial:
        if (interstitialEvents_) InterstitialViewState = AdViewState::IsLoaded;
        break;
    case AdFormat::Rewarded:
        if (rewardedEvents_) RewardedViewState = AdViewState::IsLoaded;
        break;
    case AdFormat::AppOpen:
        if (!appOpenEvents_) return;
        AppOpenViewState = AdViewState::IsLoaded;
        info("MaxAppOpenLoaded");
        break;
    default: break;
    }
}

void MaxMediationManager::OnLoadFailed(AdFormat f, const std::string& error) {
    // Going back to Idle is what allows a later request to load again; no retry is scheduled here.
    switch (f) {
    case AdFormat::Banner:
        if (!bannerEvents_) return;
        BannerViewState = AdViewState::Idle;
        if (simpleBannerBG) simpleBannerBG->setActive(false);
        break;
    case AdFormat::MRec:
        if (mrecEvents_) MRecViewState = AdViewState::Idle;
        break;
    case AdFormat::Interstitial:
        if (interstitialEvents_) InterstitialViewState = AdViewState::Idle;
        break;
    case AdFormat::Rewarded:
        if (!rewardedEvents_) return;
        RewardedViewState = AdViewState::Idle;
        if (++rewardedVideoFailedCount > 3) info("MaxRewardedAdLoadedFailedThreeTimes");
        break;
    case AdFormat::AppOpen:
        if (!appOpenEvents_) return;
        AppOpenViewState = AdViewState::Idle;
        info("MaxAppOpenLoadFailed");
        if (++appOpenFailedCount > 3) info("MaxAppOpenLoadedFailedThreeTimes");
        break;
    default: break;
    }
    info("Max " + std::string(adFormatLabel(f)) + " failed to load: " + error);
}

void MaxMediationManager::OnDisplayed(AdFormat f) {
    // An interstitial clears away the plain banner only, while a rewarded video clears the
    // adaptive one too. OnClosed brings banners back.
    if (f == AdFormat::Interstitial && interstitialEvents_) {
        InterstitialViewState = AdViewState::IsShowing;
        Cobalt_AdsManager::HideBanner();
    } else if (f == AdFormat::Rewarded && rewardedEvents_) {
        RewardedViewState = AdViewState::IsShowing;
        Cobalt_AdsManager::HideBanner();
        Cobalt_AdsManager::HideAdaptiveBanner();
    } else if (f == AdFormat::AppOpen && appOpenEvents_) {
        AppOpenViewState = AdViewState::IsShowing;
    }
}

void MaxMediationManager::OnDisplayFailed(AdFormat f, const std::string& error) {
    info("Max " + std::string(adFormatLabel(f)) + " failed to display: " + error);
    if (f == AdFormat::Interstitial && interstitialEvents_) {
        // The ad was not used up by the failed show, so it counts as loaded and can be tried again
        // while the network reports it ready.
        InterstitialViewState = AdViewState::IsLoaded;
    } else if (f == AdFormat::Rewarded && rewardedEvents_) {
        RewardedViewState = AdViewState::IsLoaded;
        // Only the action of this show goes: a newer request within the wait keeps its own.
        const unsigned generation = rewardGeneration_;
        // Example: the failed show has generation 1. If ShowRewardedVideo is called within the
        // half second the number becomes 2, the test fails and the new action stays.
        Later(0.5, [this, generation] {
            if (generation == rewardGeneration_) onRewardedVideoAdsCompleteAction = {};
        });
    } else if (f == AdFormat::AppOpen && appOpenEvents_) {
        AppOpenViewState = AdViewState::IsLoaded;
    }
}

void MaxMediationManager::OnClosed(AdFormat f) {
    if (f == AdFormat::Interstitial && interstitialEvents_) {
        OnInterstitialHidden();
    } else if (f == AdFormat::Rewarded && rewardedEvents_) {
        // Closing does not pay the reward; OnRewardEarned does that on its own. Idle is needed for
        // the reload one second later.
        RewardedViewState = AdViewState::Idle;
        Cobalt_AdsManager::ShowBanner();
        Later(1.0, [this] { LoadRewardedAd(); });
    } else if (f == AdFormat::AppOpen && appOpenEvents_) {
        AppOpenViewState = AdViewState::Idle;
        // Without this flag the slot stays Idle, and the next ShowAppOpenAdIfReady that finds no
        // ad starts the load.
        if (useAppOpenOnResume) {
            Later(2.0, [this] { LoadAppOpenAD(); });
            Cobalt_AdsManager::ShowBanner();
        }
    }
}

void MaxMediationManager::OnRewardEarned(AdFormat f) {
    if (f != AdFormat::Rewarded || !rewardedEvents_) return;
    Later(0.2, [] {
        // The action is moved out and the static cleared before the call, so it runs once per
        // request, and an action that asks for another video can store a new one without losing
        // it.
        std::function<void()> action = std::move(onRewardedVideoAdsCompleteAction);
        onRewardedVideoAdsCompleteAction = {};
        if (action) action();
    });
}

} // namespace game
