/*
 * Drives the ad start-up from one object that survives scene changes. awake claims the single
 * instance and copies the configuration into both adapters, then start runs a timed routine that
 * fills the loading bar, loads the next scene, wires the panels and may show an app-open ad.
 * Separately, Cobalt_AdsManager::networkCheck leads to a routine that holds the game while offline
 * and then starts remote config and the two adapters in turn. Returns to the foreground pass
 * through a chain of checks before an app-open ad is shown. Remote flags gate most of these paths,
 * and the routines mainly wait in real time, so they go on while the game is paused.
 */
#include "game/ads/AdsConfigManager.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Platform.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/FirebaseAnalytics.h"
#include "game/ads/RemoteConfigManager.h"

namespace game {

RS_REGISTER_COMPONENT(AdsConfigManager)

namespace {

eng::Ref<AdsConfigManager> g_instance;

// Without a RemoteConfigManager each flag reads as false, so the features behind it stay off.
bool flag(AD_Placeholders p) {
    const RemoteConfigManager* config = RemoteConfigManager::Instance();
    return config && config->GetRemoteConfigBoolValue(p);
}

} // namespace

void AdsConfigManager::reflect(eng::Reflector<AdsConfigManager>& r) {
    using A = AdsConfigManager;
    r.field("adType", &A::adType)
        .field("AdmobTestAppId", &A::AdmobTestAppId)
        .field("MaxSDKId", &A::MaxSDKId)
        .field("AdmobAppId", &A::AdmobAppId)
        .field("useAppOpenAd", &A::useAppOpenAd)
        .field("showAppOpenOnStart", &A::showAppOpenOnStart)
        .field("showAppOpenOnResume", &A::showAppOpenOnResume)
        .field("maxAppOpenId", &A::maxAppOpenId)
        .field("admobAppOpenId", &A::admobAppOpenId)
        .field("appOpenForegroundLoadingScreen", &A::appOpenForegroundLoadingScreen)
        .field("useBannerAd", &A::useBannerAd)
        .field("bannerPosition", &A::bannerPosition)
        .field("maxBannerId", &A::maxBannerId)
        .field("admobBannerId", &A::admobBannerId)
        .field("bannerBg", &A::bannerBg)
        .field("useAdaptiveAd", &A::useAdaptiveAd)
        .field("adaptivePosition", &A::adaptivePosition)
        .field("maxAdaptiveId", &A::maxAdaptiveId)
        .field("admobAdaptiveId", &A::admobAdaptiveId)
        .field("useInterstitialAd", &A::useInterstitialAd)
        .field("maxInterstitialId", &A::maxInterstitialId)
        .field("useRewardedInterstitialAd", &A::useRewardedInterstitialAd)
        .field("admobRewardedInterstitialId", &A::admobRewardedInterstitialId)
        .field("timerPanel", &A::timerPanel)
        .field("rewardedGrantedPanel", &A::rewardedGrantedPanel)
        .field("timerTxt", &A::timerTxt)
        .field("skipRewardedInterBtn", &A::skipRewardedInterBtn)
        .field("claimRewardBtn", &A::claimRewardBtn)
        .field("useRewardedVideoAd", &A::useRewardedVideoAd)
        .field("maxRewardedVideoId", &A::maxRewardedVideoId)
        .field("useNativeAd", &A::useNativeAd)
        .field("AdmobNativeAdId", &A::AdmobNativeAdId)
        .field("useNoInternetPanel", &A::useNoInternetPanel)
        .field("noInternetPanel", &A::noInternetPanel)
        .field("isLoadNextScene", &A::isLoadNextScene)
        .field("SceneName", &A::SceneName)
        .field("waitTime", &A::waitTime)
        .field("loadingScreen", &A::loadingScreen)
        .field("loadingFillBar", &A::loadingFillBar)
        .field("admobAdsManager", &A::admobAdsManager)
        .field("maxMediationManager", &A::maxMediationManager);
    r.method("CheckNetworkConnection", &A::CheckNetworkConnection)
        .method("EnableDisableNoInternetPopup", &A::EnableDisableNoInternetPopup)
        .method("InitializedRemoteConfig", &A::InitializedRemoteConfig)
        .method("InitializedMaxMediation", &A::InitializedMaxMediation)
        .method("InitializedAdmobAds", &A::InitializedAdmobAds);
}

AdsConfigManager* AdsConfigManager::Instance() { return g_instance.get(); }

// The instance is settled first, because a duplicate must not push its own configuration into any
// adapter.
void AdsConfigManager::awake() {
    SetupInstance();
    if (duplicate_) return;
    SetupAdmobAdsManagerReference();
    SetupMaxMediationManagerReference();
}

void AdsConfigManager::SetupInstance() {
    // Calling this again on the registered instance is harmless. A second instance marks itself
    // before it is destroyed, and awake and start test that mark, so it does no start-up work.
    if (AdsConfigManager* existing = g_instance.get(); existing && existing != this) {
        duplicate_ = true;
        eng::destroy(this);
        return;
    }
    g_instance = eng::Ref<AdsConfigManager>(this);
    eng::dontDestroyOnLoad(&gameObject());
    // The hook looks the instance up when it is called instead of capturing this, so it holds no
    // pointer that could go stale.
    Cobalt_AdsManager::networkCheck = [] {
        if (AdsConfigManager* m = AdsConfigManager::Instance()) m->CheckNetworkConnection();
    };
}

void AdsConfigManager::SetupAdmobAdsManagerReference() {
    // An adapter assigned beforehand wins; otherwise the one on this game object is used. With
    // neither, the method returns and later code has to cope with a null reference.
    if (!admobAdsManager) admobAdsManager = eng::Ref<AdmobAdsManager>(getComponent<AdmobAdsManager>());
    AdmobAdsManager* a = admobAdsManager.get();
    if (!a) return;
    a->adType = adType;
    a->useAppOpenAd = useAppOpenAd;
    // The switch is copied in every case but the id only when the format is on, so a format that
    // is off leaves the adapter's own id as it was. The blocks below follow the same rule.
    if (useAppOpenAd) a->admobAppOpenId = admobAppOpenId;
    a->useBannerAd = useBannerAd;
    if (useBannerAd) {
        a->admobBannerId = admobBannerId;
        a->bannerPosition = bannerPosition;
    }
    a->useAdaptiveAd = useAdaptiveAd;
    if (useAdaptiveAd) {
        a->admobAdaptiveId = admobAdaptiveId;
        a->adaptiveBannerPosition = adaptivePosition;
    }
    a->useRewardedInterstitialAd = useRewardedInterstitialAd;
    if (useRewardedInterstitialAd) a->admobRewardedInterstitialId = admobRewardedInterstitialId;
}

void AdsConfigManager::SetupMaxMediationManagerReference() {
    if (!maxMediationManager) maxMediationManager = eng::Ref<MaxMediationManager>(getComponent<MaxMediationManager>());
    MaxMediationManager* m = maxMediationManager.get();
    if (!m) return;
    m->adType = adType;
    m->maxSdkKey = MaxSDKId;
    m->useAppOpenAd = useAppOpenAd;
    if (useAppOpenAd) m->appOpenId = maxAppOpenId;
    m->useBannerAd = useBannerAd;
    if (useBannerAd) {
        m->maxBannerId = maxBannerId;
        m->bannerPos = bannerPosition;
    }
    m->useAdaptiveAd = useAdaptiveAd;
    // The adaptive slot goes to the fields this adapter names mRec. Interstitial and rewarded
    // video are set up here only, and the rewarded interstitial only in the other adapter.
    if (useAdaptiveAd) {
        m->maxMRecId = maxAdaptiveId;
        m->mRecPos = adaptivePosition;
    }
    m->useInterstitialAd = useInterstitialAd;
    if (useInterstitialAd) m->maxInterstitialId = maxInterstitialId;
    m->useRewardedVideoAd = useRewardedVideoAd;
    if (useRewardedVideoAd) m->rewardedVideoId = maxRewardedVideoId;
}

void AdsConfigManager::start() {
    if (!duplicate_) startRoutine(StartUp());
}

void AdsConfigManager::update() {
    // The count-down label lives in the adapter; the panel's text shows it.
    if (eng::Text* label = timerTxt.get()) {
        if (AdmobAdsManager* a = admobAdsManager.get(); a && a->timerPanelShowing) label->setText(a->timerTxt);
    }
}

// Only the registered instance clears the shared pointer and the hook. Without the test, the end
// of a duplicate would unhook the instance that is still in use.
void AdsConfigManager::onDestroy() {
    subscribed_ = false;
    if (g_instance.get() == this) {
        g_instance.reset();
        Cobalt_AdsManager::networkCheck = {};
    }
}

// With the default waitTime of 5, normal time scale and an app-open ad at start, the bar begins at
// 1.2 s and runs 5 + 4.5 = 9.5 s, to 10.7 s. The ad is asked for at 1.2 + 2.0 + 4.5 = 7.7 s, or 3
// s later if Firebase was still undecided.
eng::Routine AdsConfigManager::StartUp() {
    if (eng::GameObject* screen = loadingScreen.get()) {
        if (eng::Image* bar = loadingFillBar.get()) bar->fillAmount = 0.0f;
        screen->setActive(true);
    }
    co_await eng::wait(0.6);
    co_await eng::wait(0.6);
    // Decided once, after the first 1.2 s. The result is written back to showAppOpenOnStart, which
    // the end of this routine tests without reading the flags again. waitTime must grow before it
    // is passed to LoadNextScene, which takes a copy.
    if (showAppOpenOnStart && RemoteConfigManager::Instance() && flag(AD_Placeholders::canShowAppOpen) &&
        flag(AD_Placeholders::canShowAppOpenOnStart))
        waitTime += 4.5f;
    else
        showAppOpenOnStart = false;
    if (isLoadNextScene && !SceneName.empty()) startRoutine(LoadNextScene(waitTime));
    co_await eng::waitRealtime(2.0);
    SetupAdsPlacementBGs();
    // A single extra wait, not a loop: start-up goes on after 3 s whether or not Firebase has
    // settled by then.
    if (!FirebaseAnalytics::isInitialized && !FirebaseAnalytics::resolutionFailed) co_await eng::waitRealtime(3.0);
    // Pause events that arrive before this point are ignored, so an early return to the foreground
    // shows no ad.
    if (showAppOpenOnResume) subscribed_ = true;
    if (showAppOpenOnStart) {
        co_await eng::waitRealtime(4.5);
        Cobalt_AdsManager::ShowAppOpen();
        eng::Log::info("AppOpenOnstart");
    }
}

eng::Routine AdsConfigManager::LoadNextScene(float seconds) {
    // A negative time counts as 0. The bar then jumps to full without a division by zero, and the
    // scene loads without waiting a frame.
    const double span = std::max(0.0f, seconds);
    const double from = eng::Time::realtimeSinceStartup();
    // The bar fills evenly while the services start behind it.
    while (true) {
        const double elapsed = eng::Time::realtimeSinceStartup() - from;
        // With a span of 9.5 s and 3.8 s elapsed the bar stands at 0.4. It is set before the exit
        // test, so the last pass leaves it at exactly 1.
        if (eng::Image* bar = loadingFillBar.get()) bar->fillAmount = span > 0 ? static_cast<float>(std::min(1.0, elapsed / span)) : 1.0f;
        if (elapsed >= span) break;
        co_await eng::nextFrame();
    }
    eng::SceneManager::loadSceneAsync(SceneName);
}

void AdsConfigManager::SetupAdsPlacementBGs() {
    AdmobAdsManager* a = admobAdsManager.get();
    MaxMediationManager* m = maxMediationManager.get();
    if (RemoteConfigManager::Instance() && flag(AD_Placeholders::BannerShow) && bannerBg) {
        // The banner background goes to one adapter only, chosen by the remote flag. The other
        // keeps whatever it had.
        if (flag(AD_Placeholders::useAdomobBanner)) {
            if (a) a->simpleBanner = bannerBg;
        } else if (m) {
            m->simpleBannerBG = bannerBg;
        }
    }
    if (!flag(AD_Placeholders::RewardedInterstitial) || !a) return;
    // Only panels that are set here are handed over, so an empty field does not wipe a panel the
    // adapter already has.
    if (timerPanel) a->timerPanel = timerPanel;
    if (rewardedGrantedPanel) a->rewardedGrantedPanel = rewardedGrantedPanel;
    eng::Ref<AdmobAdsManager> adapter(a);
    if (eng::Button* skip = skipRewardedInterBtn.get()) {
        // Clearing first keeps one press from firing twice if this method runs again. It also
        // drops listeners added elsewhere, so others must be added after this call.
        skip->onClick.removeAllListeners();
        // The listener captures a Ref and checks it at each press, so a press with no adapter left
        // does nothing.
        skip->onClick.addListener([adapter] {
            if (AdmobAdsManager* x = adapter.get()) x->PressSkip();
        });
    }
    if (eng::Button* claim = claimRewardBtn.get()) {
        claim->onClick.removeAllListeners();
        claim->onClick.addListener([adapter] {
            if (AdmobAdsManager* x = adapter.get()) x->PressClaim();
        });
    }
}

void AdsConfigManager::CheckNetworkConnection() {
    // Both the remote flag and the local switch must be on. With either off the routine does not
    // start, and neither do the three service start-ups at its end.
    if (!flag(AD_Placeholders::IsNoInternetPanel) || !useNoInternetPanel) return;
    // One check at a time: a second level start while the panel is up must not stack a
    // second loop that fights over the time scale.
    if (connectionCheckRunning()) return;
    connection_ = startRoutine(ConnectionRoutine());
}

eng::Routine AdsConfigManager::ConnectionRoutine() {
    // Real time throughout: the loop itself holds the game at time scale 0. It hands back the
    // time scale it took, and only when it took it: a level that opens paused behind its
    // briefing stays paused, online as well as once the network returns.
    co_await eng::waitRealtime(0.2);
    // Empty means the time scale has not been touched. If the first check finds the device online
    // it stays empty and nothing is restored.
    std::optional<float> held;
    while (true) {
        if (eng::Reachability::online()) {
            if (held) eng::Time::setTimeScale(*held);
            EnableDisableNoInternetPopup(false);
            co_await eng::waitRealtime(0.6);
            break;
        }
        EnableDisableNoInternetPopup(true);
        // Read once, before the scale is set to 0. On a second pass timeScale() would already
        // return 0, so a game that ran at 1 would be handed back 0 and stay frozen.
        if (!held) held = eng::Time::timeScale();
        eng::Time::setTimeScale(0.0f);
        co_await eng::waitRealtime(0.6);
    }
    // Reached only once the device is online. Remote config starts first and each adapter follows
    // 0.6 s after the step before it, which gives the flags a head start.
    InitializedRemoteConfig();
    co_await eng::waitRealtime(0.6);
    InitializedMaxMediation();
    co_await eng::waitRealtime(0.6);
    InitializedAdmobAds();
    connection_ = {};
}

// Switches the panel only. The time scale is up to the caller, so showing the panel by itself does
// not stop the game.
void AdsConfigManager::EnableDisableNoInternetPopup(bool status) {
    if (eng::GameObject* panel = noInternetPanel.get()) panel->setActive(status);
}

void AdsConfigManager::InitializedRemoteConfig() {
    // This guard and those in the next two methods make repeated calls harmless: a later network
    // check finds the services initialized and starts none of them twice.
    if (RemoteConfigManager* config = RemoteConfigManager::Instance(); config && !config->isInitialized) config->InitializeAfterInternet();
}

void AdsConfigManager::InitializedMaxMediation() {
    if (MaxMediationManager* m = maxMediationManager.get(); m && !m->isMaxSdkInitialized) m->Initialize();
}

void AdsConfigManager::InitializedAdmobAds() {
    if (AdmobAdsManager* a = admobAdsManager.get(); a && !a->isAdmobInitialized) a->Initialize();
}

void AdsConfigManager::onApplicationPause(bool paused) {
    if (subscribed_) OnAppStateChanged(paused ? AppState::Background : AppState::Foreground);
}

void AdsConfigManager::OnAppStateChanged(AppState state) {
    // Going to the background needs no action. The checks below each end the method without a
    // trace, so a missing ad on resume means one of them failed.
    if (state != AppState::Foreground) return;
    AdmobAdsManager* a = admobAdsManager.get();
    MaxMediationManager* m = maxMediationManager.get();
    // One initialized adapter is enough, and either may also supply the request flag tested
    // further down.
    const bool initialised = (a && a->isAdmobInitialized) || (m && m->isMaxSdkInitialized);
    if (!initialised) return;
    if (!RemoteConfigManager::Instance() || !flag(AD_Placeholders::canShowAppOpenOnResume)) return;
    if (!Cobalt_AdsManager::IsAppOpenReady()) return;
    const bool requested = (a && a->appOpenFlagAdmob) || (m && m->appOpenFlagMax);
    if (!requested) return;
    // An app-open ad must not cover another full-screen ad, for example when the player leaves the
    // app during a rewarded ad and comes back.
    const bool fullScreenShowing = (a && a->rewardedInterstitialViewState == AdsViewState::IsShowing) ||
                                   (m && (m->InterstitialViewState == AdViewState::IsShowing || m->RewardedViewState == AdViewState::IsShowing));
    if (fullScreenShowing) return;
    if (appOpenForegroundLoadingScreen) {
        // The old routine is stopped so that its timer cannot hide the new cover early. With
        // covers started at 0 s and 2 s, the first would otherwise switch it off at 3.5 s instead
        // of 5.5 s.
        if (cover_) stopRoutine(cover_);
        cover_ = startRoutine(ForegroundCover());
    }
    Cobalt_AdsManager::ShowAppOpen();
}

eng::Routine AdsConfigManager::ForegroundCover() {
    if (eng::GameObject* cover = appOpenForegroundLoadingScreen.get()) cover->setActive(true);
    co_await eng::waitRealtime(3.5);
    // The reference is read again after the wait, because the object may have gone in the
    // meantime. The cover lasts 3.5 s of real time whether or not an ad came up.
    if (eng::GameObject* cover = appOpenForegroundLoadingScreen.get()) cover->setActive(false);
    cover_ = {};
}

} // namespace game
