/*
 * Keeps a separate use switch, unit id and view state for each of four ad formats, so that one can
 * load while another shows. AdsConfigManager writes the public configuration fields in its awake
 * and calls Initialize later, from its connection routine, while isAdmobInitialized is still
 * false. The base class reports what happens to an ad through the On... overrides, which take the
 * format as a parameter.
 */
#pragma once
// The adapter of the first ad network: banner, adaptive slot (300 x 250), app-open ad and the
// rewarded interstitial with its count-down panel.
#include <functional>
#include <memory>
#include <string>

#include "game/ads/AdNetworkAdapter.h"
#include "game/ads/BannerPositions.h"
#include "game/ads/MaxMediationManager.h"

namespace game {

// A separate type from the AdViewState of the other adapter, though both have an IsShowing. As an
// enum class it does not compare with that one, so code that checks both adapters must use the
// matching type for each.
enum class AdsViewState : int { Idle = 0, IsLoading = 1, IsLoaded = 2, IsShowing = 3 };

class AdmobAdsManager : public AdNetworkAdapter {
    RS_COMPONENT(AdmobAdsManager, AdNetworkAdapter)
public:
    static void reflect(eng::Reflector<AdmobAdsManager>& r);
    static AdmobAdsManager* Instance();

    AdsViewState admobBannerViewState = AdsViewState::Idle;
    AdsViewState admobAdaptiveViewState = AdsViewState::Idle;
    AdsViewState admobOpenAppViewState = AdsViewState::Idle;
    AdsViewState rewardedInterstitialViewState = AdsViewState::Idle;

    AdsType adType = AdsType::TestAds;
    std::string admobBannerId, admobAdaptiveId, admobAppOpenId, admobRewardedInterstitialId;
    std::string bannerId, adaptiveId, openAppAdsId, rewardedInterstitialId;
    // AdsConfigManager copies a format's id and position only when its switch is on. With the
    // switch off, those fields keep the value they had here.
    bool useBannerAd = true, useAdaptiveAd = true, useAppOpenAd = true, useRewardedInterstitialAd = true;
    bool useAppOpenOnResume = false;
    BannerPositions bannerPosition = BannerPositions::BottomLeft;
    BannerPositions adaptiveBannerPosition = BannerPositions::BottomLeft;
    bool isAdmobInitialized = false;
    // Set by AdsConfigManager only when the remote flags BannerShow and useAdomobBanner are both
    // on, so it can stay null.
    eng::Ref<eng::GameObject> simpleBanner;
    bool showAdaptiveBannerAfterRewardedInter = false;
    // On return to the foreground AdsConfigManager shows no app-open ad unless this flag or its
    // counterpart in the other adapter is set.
    bool appOpenFlagAdmob = false;
    // The count-down panel. The label text is kept here for the UI to draw; the skip and claim
    // buttons call PressSkip and PressClaim.
    eng::Ref<eng::GameObject> timerPanel;
    eng::Ref<eng::GameObject> rewardedGrantedPanel;
    std::string timerTxt;
    std::function<void()> skipRewardedInterBtn;
    std::function<void()> claimRewardBtn;
    // While this is true AdsConfigManager copies timerTxt to the label in every update. Once it is
    // false the label keeps its last text.
    bool timerPanelShowing = false;
    bool rewardedGrantedPanelShowing = false;
    bool forceHideAdaptive = false;
    int appOpenFailedCount = 0;
    int rewardedInterFailedCount = 0;
    bool isRewardedInterstitialGranted = false;
    bool isAdSkiped = false;

    // Static, so shared by all instances and not cleared when a component dies. Whatever a
    // callback captures must still be alive when it is called.
    static inline std::function<void()> onRewardedInterstitialCompleteAction;
    static inline std::function<void()> onRewardedInterstitialSkipAction;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void SetAdIds();
    void Initialize();

    void RequestAndShowAdmobBanner();
    void LoadBannerAd();
    void ShowAdmobBanner();
    void HideAdmobBanner();
    void RequestAndShowAdaptiveBanner();
    void LoadAdaptiveBannerAd();
    void ShowAdaptiveBanner();
    void HideAdaptiveBanner();
    void RequestAdmobOpenAppAd();
    void LoadAppOpenAd();
    void ShowOpenAppAdIfAvailable();
    void RequestAdmobRewardedInterstitial();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    // True for IsLoaded alone: an ad that is still loading or already on screen does not count as
    // ready.
    bool IsRewardedInterstitialAdReady() const { return rewardedInterstitialViewState == AdsViewState::IsLoaded; }

    void startCountDown(std::function<void()> reward, std::function<void()> skip, std::function<void()> claim);
    void PressSkip();
    void PressClaim();

private:
    eng::Routine StartUp();
    eng::Routine AfterInitialize();
    // The callbacks are taken by value because a coroutine outlives the call that starts it. A
    // reference to a caller's temporary would dangle after the first suspension.
    eng::Routine CountDown(std::function<void()> reward, std::function<void()> skip, std::function<void()> claim);
    void ShowRewardedInterstitial(std::function<void()> reward, std::function<void()> skip);
    void SkipPathLater();
    void SetPanel(eng::Ref<eng::GameObject>& panel, bool& showing, bool on);
    void OnLoaded(AdFormat f) override;
    void OnLoadFailed(AdFormat f, const std::string& error) override;
    void OnDisplayed(AdFormat f) override;
    void OnDisplayFailed(AdFormat f, const std::string& error) override;
    void OnClosed(AdFormat f) override;
    void OnRewardEarned(AdFormat f) override;

    bool bannerViewCreated_ = false;
    bool adaptiveViewCreated_ = false;
    eng::RoutineHandle countDown_;
};

} // namespace game
