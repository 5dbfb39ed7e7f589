/*
 * The public fields are settings that awake copies into the two adapters, so a later change
 * reaches them only if the matching Setup method runs again. start then launches the timed
 * start-up, and update only mirrors the count-down text. Two entry points act after that:
 * CheckNetworkConnection, which ends in the Initialized calls, and onApplicationPause, which leads
 * to OnAppStateChanged once start-up has set subscribed_.
 */
#pragma once
// The ad start-up of the first scene: holds the whole ad configuration and hands it to both
// adapters, shows the start-up loading bar and moves on to the next scene, shows the
// app-open ad at start and on return to the foreground, and blocks the game with the
// no-internet panel while the device is offline.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/BannerPositions.h"
#include "game/ads/MaxMediationManager.h"

namespace game {

enum class AppState : int { Background = 0, Foreground = 1 };

class AdsConfigManager : public eng::Behaviour {
    RS_COMPONENT(AdsConfigManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AdsConfigManager>& r);
    static AdsConfigManager* Instance();

    AdsType adType = AdsType::TestAds;
    std::string AdmobTestAppId = "test-admob-app";
    std::string MaxSDKId;
    std::string AdmobAppId;

    // showAppOpenOnStart is also run-time state: the start-up routine sets it to false when the
    // remote flags do not allow the ad.
    bool useAppOpenAd = true, showAppOpenOnStart = true, showAppOpenOnResume = true;
    std::string maxAppOpenId, admobAppOpenId;
    eng::Ref<eng::GameObject> appOpenForegroundLoadingScreen;

    bool useBannerAd = true;
    BannerPositions bannerPosition = BannerPositions::TopCenter;
    std::string maxBannerId, admobBannerId;
    eng::Ref<eng::GameObject> bannerBg;

    bool useAdaptiveAd = true;
    BannerPositions adaptivePosition = BannerPositions::BottomLeft;
    std::string maxAdaptiveId, admobAdaptiveId;

    bool useInterstitialAd = true;
    std::string maxInterstitialId;

    bool useRewardedInterstitialAd = true;
    std::string admobRewardedInterstitialId;
    eng::Ref<eng::GameObject> timerPanel, rewardedGrantedPanel;
    eng::Ref<eng::Text> timerTxt;
    eng::Ref<eng::Button> skipRewardedInterBtn, claimRewardBtn;

    bool useRewardedVideoAd = true;
    std::string maxRewardedVideoId;

    bool useNativeAd = false;
    std::string AdmobNativeAdId;

    bool useNoInternetPanel = true;
    eng::Ref<eng::GameObject> noInternetPanel;

    bool isLoadNextScene = true;
    std::string SceneName;
    // Seconds the loading bar takes. Start-up adds 4.5 to this field itself when an app-open ad is
    // due at start, so 5 becomes 9.5.
    float waitTime = 5.0f;
    eng::Ref<eng::GameObject> loadingScreen;
    eng::Ref<eng::Image> loadingFillBar;

    eng::Ref<AdmobAdsManager> admobAdsManager;
    eng::Ref<MaxMediationManager> maxMediationManager;

    // Looks at the local switches only; the remote flags and the state of the ad are not
    // considered.
    bool showAppLoading() const { return useAppOpenAd && showAppOpenOnResume; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    void SetupInstance();
    void SetupAdmobAdsManagerReference();
    void SetupMaxMediationManagerReference();
    void SetupAdsPlacementBGs();
    void CheckNetworkConnection();
    void EnableDisableNoInternetPopup(bool status);
    void InitializedRemoteConfig();
    void InitializedMaxMediation();
    void InitializedAdmobAds();
    void OnAppStateChanged(AppState state);

    bool subscribedToAppState() const { return subscribed_; }
    // Tests the handle first and then the routine, so a routine that was stopped before it could
    // clear its handle does not block the next check.
    bool connectionCheckRunning() const { return connection_ && isRoutineRunning(connection_); }

private:
    eng::Routine StartUp();
    eng::Routine LoadNextScene(float seconds);
    eng::Routine ConnectionRoutine();
    eng::Routine ForegroundCover();

    // Set in awake on a second instance, which then skips the adapter set-up and the start-up
    // routine.
    bool duplicate_ = false;
    bool subscribed_ = false;
    eng::RoutineHandle connection_;
    // Kept so that a new return to the foreground can stop the cover that is still running.
    eng::RoutineHandle cover_;
};

} // namespace game
