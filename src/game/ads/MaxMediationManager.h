#pragma once
// The adapter of the mediation network: banner, medium rectangle (the adaptive slot),
// interstitial, rewarded video and app-open ad, each with its own state machine. Every
// interstitial and rewarded video of the game goes through here.
#include <functional>
#include <memory>
#include <string>

#include "game/ads/AdNetworkAdapter.h"
#include "game/ads/BannerPositions.h"

namespace game {

enum class AdViewState : int { Idle = 0, IsLoading = 1, IsLoaded = 2, IsShowing = 3 };
enum class AdsType : int { TestAds = 0, LiveAds = 1 };
const char* adViewStateName(int state); // "Idle", "IsLoading", "IsLoaded", "IsShowing"

class MaxMediationManager : public AdNetworkAdapter {
    RS_COMPONENT(MaxMediationManager, AdNetworkAdapter)
public:
    static void reflect(eng::Reflector<MaxMediationManager>& r);
    static MaxMediationManager* Instance();

    AdViewState BannerViewState = AdViewState::Idle;
    AdViewState RewardedViewState = AdViewState::Idle;
    AdViewState InterstitialViewState = AdViewState::Idle;
    AdViewState MRecViewState = AdViewState::Idle;
    AdViewState AppOpenViewState = AdViewState::Idle;

    AdsType adType = AdsType::TestAds;
    // Configured units (LiveAds) and the units in use.
    std::string appOpenId, maxBannerId, maxInterstitialId, rewardedVideoId, maxMRecId;
    std::string AppOpenId, BannerId, RewardedId, InterstitialId, mrecAdUnitId;
    // The account key comes from configuration, never from the code.
    std::string maxSdkKey;
    bool isMaxSdkInitialized = false;
    eng::Ref<eng::GameObject> simpleBannerBG;
    bool useBannerAd = true, useAdaptiveAd = true, useAppOpenAd = true, useInterstitialAd = true, useRewardedVideoAd = true;
    bool useAppOpenOnResume = false;
    BannerPositions bannerPos = BannerPositions::TopCenter;
    BannerPositions mRecPos = BannerPositions::BottomLeft;
    bool isInterstitialShow = true; // false while the cap time runs
    int CappingTime = 0;
    bool appOpenFlagMax = false;
    bool forceHideAdp = false;
    int rewardedVideoFailedCount = 0;
    int appOpenFailedCount = 0;
    static inline std::function<void()> onRewardedVideoAdsCompleteAction;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void SetAdIds();
    void Initialize();
    bool IsInternetAvailable() const;

    // Banner
    void RequestAndShowBanner();
    void ShowBanner();
    void HideBanner();
    // Medium rectangle
    void ShowMRec();
    void RequestMRecAds();
    void LoadMRecAd();
    void HideMRec();
    // Interstitial
    void RequestInterstitial();
    void LoadInterstitial();
    void ShowInterstitialAd();
    bool IsInterstitialLoaded() const;
    // Rewarded video
    void RequestRewardedVideo();
    void LoadRewardedAd();
    void ShowRewardedVideo(std::function<void()> action);
    void ShowRewarded();
    bool IsRewardedVideoAvailable() const;
    // App-open ad
    void LoadMaxAppOpen();
    void LoadAppOpenAD();
    void ShowAppOpenAdIfReady();
    bool IsMaxAppopenReady() const;

private:
    eng::Routine StartUp();
    eng::Routine AfterInitialize();
    eng::Routine CapTime();
    void RegisterEvents();
    void OnLoaded(AdFormat f) override;
    void OnLoadFailed(AdFormat f, const std::string& error) override;
    void OnDisplayed(AdFormat f) override;
    void OnDisplayFailed(AdFormat f, const std::string& error) override;
    void OnClosed(AdFormat f) override;
    void OnRewardEarned(AdFormat f) override;
    void OnRevenuePaid(const AdRevenue& revenue) override;
    void OnInterstitialHidden();

    bool bannerEvents_ = false, mrecEvents_ = false, interstitialEvents_ = false, rewardedEvents_ = false, appOpenEvents_ = false;
    bool bannerCreated_ = false;
    unsigned rewardGeneration_ = 0; // changes whenever the pending reward action is replaced
};

} // namespace game
