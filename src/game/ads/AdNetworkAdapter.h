#pragma once
// What the two ad network adapters share: the network client they drive (the simulated one
// from content unless another is set), its callbacks routed to the adapter's handlers, the
// per-frame tick of the client, and delayed steps in real time.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/ads/AD_Placeholders.h"
#include "game/ads/AdNetwork.h"

namespace game {

class AdNetworkAdapter : public eng::Behaviour {
    RS_COMPONENT(AdNetworkAdapter, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AdNetworkAdapter>& r);

    // Runs the start-up waits when the scene starts; off when something else initialises it.
    bool autoStart = true;
    std::string networksDocument = "ads/networks.json";

    void update() override;
    void SetNetwork(std::unique_ptr<AdNetwork> network);
    AdNetwork* Network() const { return network_.get(); }

protected:
    // The simulated network named after the adapter in the networks document, unless one is set.
    void EnsureNetwork(const std::string& adapterName);
    void Later(double seconds, std::function<void()> action);
    static bool flag(AD_Placeholders placeholder);
    static bool online();

    virtual void OnLoaded(AdFormat f) = 0;
    virtual void OnLoadFailed(AdFormat f, const std::string& error) = 0;
    virtual void OnDisplayed(AdFormat f) = 0;
    virtual void OnDisplayFailed(AdFormat f, const std::string& error) = 0;
    virtual void OnClosed(AdFormat f) = 0;
    virtual void OnRewardEarned(AdFormat f) = 0;
    virtual void OnRevenuePaid(const AdRevenue&) {}

    std::unique_ptr<AdNetwork> network_;
    bool duplicate_ = false;
};

} // namespace game
