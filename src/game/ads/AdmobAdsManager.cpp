/*
 * Drives four ad formats through the network client: a banner, an adaptive slot in the MRec
 * format, an app-open ad and a rewarded interstitial. Each has a view state that runs from Idle
 * through IsLoading and IsLoaded to IsShowing; requests read it to decide between loading and
 * showing, and the network callbacks at the end move it on. StartUp waits for the other services,
 * then Initialize and AfterInitialize request the full-screen ads. For the rewarded interstitial,
 * CountDown leads to the show, and the stored reward and skip actions are settled by short delayed
 * steps whose order matters.
 */
#include "game/ads/AdmobAdsManager.h"

#include "engine/core/Log.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/FirebaseAnalytics.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/ads/ServiceInstance.h"
#include "game/ads/SimulatedAdNetwork.h"

namespace game {

RS_REGISTER_COMPONENT(AdmobAdsManager)

namespace {

eng::Ref<AdmobAdsManager> g_instance;

void info(const std::string& text) { eng::Log::info(text); }

constexpr const char* kTimerPrefix = "GET 2X REWARD IN ";

} // namespace

void AdmobAdsManager::reflect(eng::Reflector<AdmobAdsManager>& r) {
    r.field("adType", &AdmobAdsManager::adType)
        .field("admobBannerId", &AdmobAdsManager::admobBannerId)
        .field("admobAdaptiveId", &AdmobAdsManager::admobAdaptiveId)
        .field("admobAppOpenId", &AdmobAdsManager::admobAppOpenId)
        .field("admobRewardedInterstitialId", &AdmobAdsManager::admobRewardedInterstitialId)
        .field("useBannerAd", &AdmobAdsManager::useBannerAd)
        .field("useAdaptiveAd", &AdmobAdsManager::useAdaptiveAd)
        .field("useAppOpenAd", &AdmobAdsManager::useAppOpenAd)
        .field("useRewardedInterstitialAd", &AdmobAdsManager::useRewardedInterstitialAd)
        .field("simpleBanner", &AdmobAdsManager::simpleBanner)
        .field("timerPanel", &AdmobAdsManager::timerPanel)
        .field("rewardedGrantedPanel", &AdmobAdsManager::rewardedGrantedPanel)
        .field("bannerPosition", &AdmobAdsManager::bannerPosition)
        .field("adaptiveBannerPosition", &AdmobAdsManager::adaptiveBannerPosition)
;
    r.method("PressSkip", &AdmobAdsManager::PressSkip).method("PressClaim", &AdmobAdsManager::PressClaim);
}

AdmobAdsManager* AdmobAdsManager::Instance() { return g_instance.get(); }

void AdmobAdsManager::awake() {
    if (!claimServiceInstance(g_instance, this)) {
        duplicate_ = true;
        return;
    }
    // These actions are shared by the class, not held per object, so ones left by an earlier
    // instance are dropped here.
    onRewardedInterstitialCompleteAction = {};
    onRewardedInterstitialSkipAction = {};
    EnsureNetwork("AdmobAdsManager");
}

void AdmobAdsManager::start() {
    if (!duplicate_ && autoStart) startRoutine(StartUp());
}

void AdmobAdsManager::onDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

// Outside LiveAds the ids from content are ignored, and the banner and the adaptive slot share one
// test id.
void AdmobAdsManager::SetAdIds() {
    if (adType == AdsType::LiveAds) {
        bannerId = admobBannerId;
        adaptiveId = admobAdaptiveId;
        openAppAdsId = admobAppOpenId;
        rewardedInterstitialId = admobRewardedInterstitialId;
    } else {
        bannerId = adaptiveId = "test-admob-banner";
        openAppAdsId = "test-admob-appopen";
        rewardedInterstitialId = "test-admob-rewarded-interstitial";
    }
}

// Initialize runs 3 to 9 seconds in: 3 at once, 3 more while Firebase has neither started nor
// failed, and 3 more if the remote config exists but isn't ready. With Firebase ready and the
// config late, that is 3 + 3 = 6 seconds.
eng::Routine AdmobAdsManager::StartUp() {
    SetAdIds();
    co_await eng::waitRealtime(3.0);
    if (!FirebaseAnalytics::isInitialized && !FirebaseAnalytics::resolutionFailed) co_await eng::waitRealtime(3.0);
    if (RemoteConfigManager* config = RemoteConfigManager::Instance(); config && !config->isInitialized) {
        co_await eng::waitRealtime(3.0);
        // The instance is looked up again because it may have changed during the wait; a config
        // that is still not ready is started from here.
        if (RemoteConfigManager* again = RemoteConfigManager::Instance(); again && !again->isInitialized) again->StartUp();
    }
    Initialize();
}

void AdmobAdsManager::Initialize() {
    if (isAdmobInitialized || !network_ || !online() || flag(AD_Placeholders::HideAllAds)) return;
    // The ids are still empty when Initialize is called without StartUp, as with autoStart off.
    if (bannerId.empty() && adaptiveId.empty() && rewardedInterstitialId.empty()) SetAdIds();
    // The callback comes on a later frame, when this object may be gone, so it holds a Ref and
    // tests it instead of using this.
    eng::Ref<AdmobAdsManager> self(this);
    network_->Initialize([self] {
        AdmobAdsManager* m = self.get();
        if (!m) return;
        info("Admob_Initialized");
        m->isAdmobInitialized = true;
        m->startRoutine(m->AfterInitialize());
    });
}

// The two loads are spaced out: app-open at 0.6 seconds, rewarded interstitial at 1.2. The flags
// for app-open on resume are read at this point and their result is stored for OnClosed.
eng::Routine AdmobAdsManager::AfterInitialize() {
    co_await eng::waitRealtime(0.6);
    RequestAdmobOpenAppAd();
    co_await eng::waitRealtime(0.6);
    RequestAdmobRewardedInterstitial();
    useAppOpenOnResume = flag(AD_Placeholders::canShowAppOpenOnResume) && flag(AD_Placeholders::useAdmobAppOpen) &&
                         flag(AD_Placeholders::canShowAppOpen);
}

// --- banner --------------------------------------------------------------------------------
void AdmobAdsManager::RequestAndShowAdmobBanner() {
    if (!online()) return;
    if (bannerId.empty()) return info("Admob_banner_Id_Not_Found");
    if (!useBannerAd) return info("Not_Use_banner_Ad");
    if (admobBannerViewState == AdsViewState::Idle) LoadBannerAd();
    else if (admobBannerViewState == AdsViewState::IsLoaded) ShowAdmobBanner();
}

void AdmobAdsManager::LoadBannerAd() {
    admobBannerViewState = AdsViewState::IsLoading;
    // The view is made once; a banner whose only load failed stays away for the run.
    if (bannerViewCreated_ || !network_) return;
    bannerViewCreated_ = true;
    network_->Load(AdFormat::Banner, bannerId);
}

void AdmobAdsManager::ShowAdmobBanner() {
    admobBannerViewState = AdsViewState::IsShowing;
    if (network_) network_->Show(AdFormat::Banner);
    if (simpleBanner) simpleBanner->setActive(true);
    info("admobBannerShowing");
}

void AdmobAdsManager::HideAdmobBanner() {
    if (simpleBanner) simpleBanner->setActive(false);
    if (admobBannerViewState != AdsViewState::Idle) {
        if (network_) network_->Hide(AdFormat::Banner);
        // Back to IsLoaded, not Idle, so the next request shows the same view without another
        // load.
        admobBannerViewState = AdsViewState::IsLoaded;
    }
}

// --- adaptive slot -------------------------------------------------------------------------
void AdmobAdsManager::RequestAndShowAdaptiveBanner() {
    if (!online()) return;
    if (adaptiveId.empty()) return info("Admob_admobAdaptive_Id_Not_Found");
    if (!useAdaptiveAd) return info("Not_Use_useAdaptive_Ad");
    if (admobAdaptiveViewState == AdsViewState::Idle) LoadAdaptiveBannerAd();
    else if (admobAdaptiveViewState == AdsViewState::IsLoaded) ShowAdaptiveBanner();
}

void AdmobAdsManager::LoadAdaptiveBannerAd() {
    if (adaptiveViewCreated_ || !network_) return;
    info("new Adaptive");
    adaptiveViewCreated_ = true;
    admobAdaptiveViewState = AdsViewState::IsLoading;
    network_->Load(AdFormat::MRec, adaptiveId);
}

void AdmobAdsManager::ShowAdaptiveBanner() {
    info("ShowAdaptive");
    // Cancels a hide asked for during the load, so OnLoaded keeps the slot up.
    forceHideAdaptive = false;
    if (admobBannerViewState == AdsViewState::IsShowing) HideAdmobBanner();
    if (!adaptiveViewCreated_) return LoadAdaptiveBannerAd();
    admobAdaptiveViewState = AdsViewState::IsShowing;
    if (network_) network_->Show(AdFormat::MRec);
    info("admobAdaptiveShowing");
}

void AdmobAdsManager::HideAdaptiveBanner() {
    info("HideAdaptive");
    if (admobAdaptiveViewState == AdsViewState::IsShowing) {
        if (network_) network_->Hide(AdFormat::MRec);
        admobAdaptiveViewState = AdsViewState::IsLoaded;
    } else if (admobAdaptiveViewState == AdsViewState::IsLoading) {
        // There is nothing to hide yet: the flag makes OnLoaded hide the slot as soon as it has
        // arrived.
        forceHideAdaptive = true;
    }
}

// --- app-open ad ---------------------------------------------------------------------------
void AdmobAdsManager::RequestAdmobOpenAppAd() {
    if (!online()) return;
    if (openAppAdsId.empty()) return info("Admob_AppOpen_Id_Not_Found");
    if (!useAppOpenAd) return info("Not_Use_AppOpenAd_Ad");
    // flag() is false without a remote config, so this requests no app-open ad until a config
    // exists and allows it.
    if (flag(AD_Placeholders::canShowAppOpen) && flag(AD_Placeholders::useAdmobAppOpen) && !flag(AD_Placeholders::HideAllAds))
        LoadAppOpenAd();
}

void AdmobAdsManager::LoadAppOpenAd() {
    // Only from Idle, so an ad that is loading, loaded or on screen isn't requested twice.
    if (admobOpenAppViewState != AdsViewState::Idle || !network_) return;
    appOpenFlagAdmob = true;
    admobOpenAppViewState = AdsViewState::IsLoading;
    info("Loading the app open ad.");
    network_->Load(AdFormat::AppOpen, openAppAdsId);
}

// The state is left alone here and turns to IsShowing in OnDisplayed. With no ad ready the call
// shows nothing and tries to load one for a later call.
void AdmobAdsManager::ShowOpenAppAdIfAvailable() {
    if (admobOpenAppViewState == AdsViewState::IsLoaded && network_) {
        Cobalt_AdsManager::HideBanner();
        Cobalt_AdsManager::HideAdaptiveBanner();
        network_->Show(AdFormat::AppOpen);
    } else {
        Later(0.2, [this] { LoadAppOpenAd(); });
    }
}

// --- rewarded interstitial -----------------------------------------------------------------
void AdmobAdsManager::RequestAdmobRewardedInterstitial() {
    if (!online()) return;
    if (rewardedInterstitialId.empty()) return info("Admob_rewardedInterstitial_Id_Not_Found");
    if (!useRewardedInterstitialAd) return info("Not_Use_RewardedInterstitial_Ad");
    if (rewardedInterstitialViewState == AdsViewState::Idle) LoadRewardedInterstitialAd();
}

void AdmobAdsManager::LoadRewardedInterstitialAd() {
    if (!network_) return;
    rewardedInterstitialViewState = AdsViewState::IsLoading;
    network_->Load(AdFormat::RewardedInterstitial, rewardedInterstitialId);
}

void AdmobAdsManager::ShowRewardedInterstitialAd() {
    if (!online()) return;
    if (rewardedInterstitialViewState == AdsViewState::IsLoaded) ShowRewardedInterstitial({}, {});
    else RequestAdmobRewardedInterstitial();
}

void AdmobAdsManager::SetPanel(eng::Ref<eng::GameObject>& panel, bool& showing, bool on) {
    showing = on;
    if (panel) panel->setActive(on);
}

void AdmobAdsManager::startCountDown(std::function<void()> reward, std::function<void()> skip, std::function<void()> claim) {
    if (countDown_) stopRoutine(countDown_);
    countDown_ = startRoutine(CountDown(std::move(reward), std::move(skip), std::move(claim)));
}

eng::Routine AdmobAdsManager::CountDown(std::function<void()> reward, std::function<void()> skip, std::function<void()> claim) {
    isAdSkiped = false;
    SetPanel(timerPanel, timerPanelShowing, true);
    timerTxt = std::string(kTimerPrefix) + "5";
    skipRewardedInterBtn = [this, skip] {
        // Cleared first, so a second press finds no step to run.
        skipRewardedInterBtn = {};
        isAdSkiped = true;
        if (skip) skip();
        SetPanel(timerPanel, timerPanelShowing, false);
        if (countDown_) stopRoutine(countDown_); // last: this may end the routine that set the button
        countDown_ = {};
    };
    // The label starts at 5 and after each second shows the counter: 3, 2, 1, 0. The counter is
    // then -1, so the fifth wait breaks the loop and the ad is asked for about 5 seconds after the
    // start.
    int counter = 3;
    while (true) {
        co_await eng::waitRealtime(1.0);
        if (counter < 0) break;
        timerTxt = std::string(kTimerPrefix) + std::to_string(counter);
        --counter;
    }
    if (isAdSkiped) co_return;
    // With the handle gone, the skip step run below can't stop the routine it is running in, and
    // the last line still hides the panel.
    countDown_ = {};
    if (online()) {
        // Set before the show: the granted panel opens only after the reward, and its claim button
        // has to work by then.
        claimRewardBtn = [this, claim] {
            SetPanel(rewardedGrantedPanel, rewardedGrantedPanelShowing, false);
            if (claim) claim();
            claimRewardBtn = {};
        };
        ShowRewardedInterstitial(reward, skip);
    } else if (skipRewardedInterBtn) {
        // Runs from a copy because the step empties skipRewardedInterBtn, which would destroy the
        // closure while it executes. PressSkip and PressClaim copy for the same reason.
        std::function<void()> skipStep = skipRewardedInterBtn;
        skipStep();
    }
    SetPanel(timerPanel, timerPanelShowing, false);
}

void AdmobAdsManager::PressSkip() {
    if (std::function<void()> step = skipRewardedInterBtn) step();
}

void AdmobAdsManager::PressClaim() {
    if (std::function<void()> step = claimRewardBtn) step();
}

void AdmobAdsManager::ShowRewardedInterstitial(std::function<void()> reward, std::function<void()> skip) {
    if (!online()) return;
    if (rewardedInterstitialViewState != AdsViewState::IsLoaded || !network_) {
        // The player sat through the count-down: without an ad the caller still gets its skip
        // action, so its panel goes on.
        onRewardedInterstitialCompleteAction = std::move(reward);
        onRewardedInterstitialSkipAction = std::move(skip);
        Later(0.2, [this] { RequestAdmobRewardedInterstitial(); });
        SkipPathLater();
        return;
    }
    onRewardedInterstitialCompleteAction = std::move(reward);
    onRewardedInterstitialSkipAction = std::move(skip);
    isRewardedInterstitialGranted = false;
    rewardedInterstitialViewState = AdsViewState::IsShowing;
    network_->Show(AdFormat::RewardedInterstitial);
}

void AdmobAdsManager::SkipPathLater() {
    // Whether to skip is decided when the step runs. If a reward was handed out in the meantime,
    // its step has emptied the skip action and nothing happens here.
    Later(0.2, [this] {
        if (!onRewardedInterstitialSkipAction) return;
        // Both actions are emptied before skip() runs, so the caller is answered once and may set
        // new ones from inside it.
        std::function<void()> skip = std::move(onRewardedInterstitialSkipAction);
        onRewardedInterstitialSkipAction = {};
        onRewardedInterstitialCompleteAction = {};
        SetPanel(timerPanel, timerPanelShowing, false);
        skip();
    });
}

// --- network callbacks ---------------------------------------------------------------------
void AdmobAdsManager::OnLoaded(AdFormat f) {
    // The banner and the adaptive slot go on screen as soon as they load; the full-screen formats
    // only become ready and wait for a show call.
    switch (f) {
    case AdFormat::Banner:
        admobBannerViewState = AdsViewState::IsShowing;
        network_->Show(AdFormat::Banner);
        if (simpleBanner) simpleBanner->setActive(true);
        break;
    case AdFormat::MRec:
        admobAdaptiveViewState = AdsViewState::IsShowing;
        Cobalt_AdsManager::HideBanner();
        network_->Show(AdFormat::MRec);
        // HideAdaptiveBanner was called during the load: the slot ends hidden but loaded, and
        // ShowAdaptiveBanner can bring it up without a new load.
        if (forceHideAdaptive) {
            network_->Hide(AdFormat::MRec);
            admobAdaptiveViewState = AdsViewState::IsLoaded;
        }
        break;
    case AdFormat::AppOpen: admobOpenAppViewState = AdsViewState::IsLoaded; break;
    case AdFormat::RewardedInterstitial: rewardedInterstitialViewState = AdsViewState::IsLoaded; break;
    default: break;
    }
}

void AdmobAdsManager::OnLoadFailed(AdFormat f, const std::string& error) {
    info("Admob " + std::string(adFormatLabel(f)) + " failed to load: " + error);
    switch (f) {
    case AdFormat::Banner:
        admobBannerViewState = AdsViewState::Idle;
        if (simpleBanner) simpleBanner->setActive(false);
        break;
    case AdFormat::MRec: admobAdaptiveViewState = AdsViewState::Idle; break;
    case AdFormat::AppOpen:
        admobOpenAppViewState = AdsViewState::Idle;
        if (++appOpenFailedCount > 3) info("admobAppOpenFailedToloadThreeTimes");
        break;
    case AdFormat::RewardedInterstitial:
        rewardedInterstitialViewState = AdsViewState::Idle;
        if (++rewardedInterFailedCount > 3) info("admobRewardedInterFailedToloadThreeTimes");
        // Settles a caller whose actions are still waiting; with none stored, as after the load at
        // start-up, the step does nothing.
        SkipPathLater();
        break;
    default: break;
    }
}

void AdmobAdsManager::OnDisplayed(AdFormat f) {
    if (f == AdFormat::AppOpen) {
        admobOpenAppViewState = AdsViewState::IsShowing;
    } else if (f == AdFormat::RewardedInterstitial) {
        Cobalt_AdsManager::HideBanner();
        Cobalt_AdsManager::HideAdaptiveBanner();
    }
}

void AdmobAdsManager::OnDisplayFailed(AdFormat f, const std::string& error) {
    info("Admob " + std::string(adFormatLabel(f)) + " failed to display: " + error);
    if (f == AdFormat::AppOpen) {
        admobOpenAppViewState = AdsViewState::IsLoaded;
    } else if (f == AdFormat::RewardedInterstitial) {
        rewardedInterstitialViewState = AdsViewState::IsLoaded;
        SkipPathLater();
    }
}

void AdmobAdsManager::OnClosed(AdFormat f) {
    if (f == AdFormat::AppOpen) {
        admobOpenAppViewState = AdsViewState::Idle;
        // A new app-open ad is fetched here, and the banner brought back, only when the flags read
        // in AfterInitialize allowed app-open on resume.
        if (useAppOpenOnResume) {
            Later(2.0, [this] { LoadAppOpenAd(); });
            Cobalt_AdsManager::ShowBanner();
        }
    } else if (f == AdFormat::RewardedInterstitial) {
        if (showAdaptiveBannerAfterRewardedInter) {
            showAdaptiveBannerAfterRewardedInter = false;
            Cobalt_AdsManager::ShowAdaptiveBanner();
        } else {
            Cobalt_AdsManager::ShowBanner();
        }
        // A skip action still stored means no reward has been handed out yet. If one was earned at
        // time 0 and the ad closes at 0.05, the reward step empties the action at 0.1 and the skip
        // step at 0.25 finds nothing.
        if (onRewardedInterstitialSkipAction) {
            rewardedInterstitialViewState = AdsViewState::Idle;
            SkipPathLater();
        }
    }
}

void AdmobAdsManager::OnRewardEarned(AdFormat f) {
    if (f != AdFormat::RewardedInterstitial || !onRewardedInterstitialCompleteAction) return;
    isRewardedInterstitialGranted = true;
    Later(0.1, [this] {
        // Moved out and emptied before the call, so the pending skip step can't follow the reward.
        std::function<void()> reward = std::move(onRewardedInterstitialCompleteAction);
        onRewardedInterstitialCompleteAction = {};
        onRewardedInterstitialSkipAction = {};
        if (reward) reward();
        SetPanel(rewardedGrantedPanel, rewardedGrantedPanelShowing, true);
    });
    // Idle at once, because the request 0.5 seconds later loads only from that state.
    rewardedInterstitialViewState = AdsViewState::Idle;
    Later(0.5, [this] { RequestAdmobRewardedInterstitial(); });
    Later(0.3, [] {
        onRewardedInterstitialCompleteAction = {};
        onRewardedInterstitialSkipAction = {};
    });
}

} // namespace game
