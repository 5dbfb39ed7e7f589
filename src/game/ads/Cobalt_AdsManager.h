#pragma once
// The one entry point through which screens and gameplay ask for ads. It decides from the
// placement flags whether an ad may be shown and which adapter serves it. Every operation
// returns at once and does nothing (or answers false) while an adapter or the remote
// configuration is missing.
#include <functional>

#include "game/ads/AD_Placeholders.h"

namespace game {

class Cobalt_AdsManager {
public:
    static inline bool forceStopAdaptive = false;
    static inline bool ShowAdaptiveAfterInter = false;
    // Run by CheckNetworkConnection; the ad start-up component sets it.
    static inline std::function<void()> networkCheck;

    static bool IsInternetAvailable();
    static void ShowBanner();
    static void HideBanner();
    static void ShowAdaptiveBanner();
    static void HideAdaptiveBanner();
    static void ShowInterstitial(AD_Placeholders sequenceID, bool showAdaptive);
    static bool IsInterstitialLoaded();
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(std::function<void()> rewardedFuction);
    static bool IsRewardedInterstitialAvailable();
    static void ShowRewardedInterstitial(std::function<void()> rewardedFuction, std::function<void()> SkipFunction,
                                         std::function<void()> claimBtnFunction);
    static bool IsBannerShowing();
    static bool IsAdaptiveShowing();
    static void ShowAppOpen();
    static bool IsAppOpenReady();
    static void CheckNetworkConnection();
    // Whether an interstitial, a rewarded video, a rewarded interstitial or an app-open ad
    // covers the screen now (a game whose loop runs on under it can tell what is out of sight).
    static bool IsFullScreenAdShowing();

    static void ResetForTests();
};

} // namespace game
