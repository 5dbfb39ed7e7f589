#pragma once
// An ad network client as the adapters see it: initialise, then load, show and hide per
// format, with the callbacks the adapter registers. Callbacks arrive on the main loop from
// Update(), never inside the call that caused them, as a real client's do.
#include <functional>
#include <string>
#include <string_view>

namespace game {

enum class AdFormat : int { Banner = 0, MRec = 1, Interstitial = 2, Rewarded = 3, RewardedInterstitial = 4, AppOpen = 5 };
inline constexpr int kAdFormatCount = 6;

// The format as the network reports it: "BANNER", "MREC", "INTER", "REWARDED",
// "REWARDED_INTER", "APPOPEN".
std::string_view adFormatLabel(AdFormat format);
bool isFullScreen(AdFormat format);

struct AdRevenue {
    std::string network; // the network that served the ad
    std::string unit;
    std::string format;  // adFormatLabel
    double value = 0.0;  // USD
};

struct AdNetworkCallbacks {
    std::function<void(AdFormat)> loaded;
    std::function<void(AdFormat, const std::string& error)> loadFailed;
    std::function<void(AdFormat)> displayed;
    std::function<void(AdFormat, const std::string& error)> displayFailed;
    std::function<void(AdFormat)> closed; // full-screen ad closed, or banner hidden
    std::function<void(AdFormat)> rewardEarned;
    std::function<void(const AdRevenue&)> revenuePaid;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetCallbacks(AdNetworkCallbacks callbacks) = 0;
    virtual void Load(AdFormat format, const std::string& unit) = 0;
    virtual bool IsReady(AdFormat format) const = 0;
    virtual void Show(AdFormat format) = 0;
    virtual void Hide(AdFormat format) = 0;
    // Main loop, once a frame, with the unscaled clock (ads run while the game is paused).
    virtual void Update(double realtimeNow) = 0;
};

} // namespace game
