#pragma once
// The working local ad network: fills, latencies and failures from a content document
// (content/ads/networks.json), every chance drawn from the run's seeded generator so that a
// seed replays the same ads. Full-screen ads raise an overlay that stays until its close
// button is pressed (close()), which the UI draws and the runner can press; a rewarded format
// pays out only when watched to its end.
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/ads/AdNetwork.h"

namespace game {

struct SimulatedNetworkConfig {
    std::string source = "RoboShift House Ads"; // reported as the serving network
    double initLatency = 0.1;                  // seconds
    double fillRate = 1.0;                     // chance a load fills, 0..1
    double loadLatency = 0.5;                  // seconds from a load to its answer
    // Load attempts (numbered from 1 per format) that fail whatever the fill rate.
    std::array<std::vector<int>, kAdFormatCount> failedLoads{};
    double adLength = 5.0;        // seconds a full-screen ad plays
    double closeButtonWait = 0.0; // seconds before the close button appears
    double autoCloseAfter = -1.0; // seconds after the ad ends that a simulated player closes it; < 0: never
    std::array<double, kAdFormatCount> revenuePerImpression{};
};

// {"networks": {"<adapter name>": {...}}}; throws eng::ContentError naming the member.
SimulatedNetworkConfig parseNetworkConfig(const eng::json& doc, const std::string& networkName);
// From content; a broken document is one error and a network that never fills.
SimulatedNetworkConfig loadNetworkConfig(const std::string& contentRelativePath, const std::string& networkName);

class SimulatedAdNetwork final : public AdNetwork {
public:
    explicit SimulatedAdNetwork(SimulatedNetworkConfig config) : config_(std::move(config)) {}

    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return initialized_; }
    void SetCallbacks(AdNetworkCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void Load(AdFormat format, const std::string& unit) override;
    bool IsReady(AdFormat format) const override { return slot(format).ready; }
    void Show(AdFormat format) override;
    void Hide(AdFormat format) override;
    void Update(double realtimeNow) override;

    // The full-screen overlay.
    bool overlayShowing() const { return overlay_.showing; }
    AdFormat overlayFormat() const { return overlay_.format; }
    bool closeButtonShowing() const { return overlay_.showing && now_ >= overlay_.closeReadyAt; }
    bool overlayWatchedToEnd() const { return overlay_.showing && now_ >= overlay_.endsAt; }
    // Presses the close button; false (nothing happens) while it is not yet showing.
    bool close();
    // Banners and the 300 x 250 slot on screen.
    bool visible(AdFormat format) const { return slot(format).visible; }
    int loadAttempts(AdFormat format) const { return slot(format).attempts; }
    const SimulatedNetworkConfig& config() const { return config_; }

private:
    struct Slot {
        std::string unit;
        bool loading = false;
        double loadDue = 0;
        bool ready = false;
        bool visible = false;
        int attempts = 0;
    };
    struct Overlay {
        bool showing = false;
        AdFormat format = AdFormat::Interstitial;
        double endsAt = 0;
        double closeReadyAt = 0;
        bool rewarded = false;
    };
    Slot& slot(AdFormat f) { return slots_[static_cast<size_t>(f)]; }
    const Slot& slot(AdFormat f) const { return slots_[static_cast<size_t>(f)]; }
    void post(std::function<void()> event) { events_.push_back(std::move(event)); }
    void impression(AdFormat format);

    SimulatedNetworkConfig config_;
    AdNetworkCallbacks callbacks_;
    std::array<Slot, kAdFormatCount> slots_{};
    Overlay overlay_;
    bool initialized_ = false;
    bool initializing_ = false;
    double initDue_ = 0;
    std::function<void()> initDone_;
    double now_ = 0;
    std::deque<std::function<void()>> events_;
};

} // namespace game
