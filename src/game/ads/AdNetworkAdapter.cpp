/*
 * Joins an adapter to the network client it owns: SetNetwork, or EnsureNetwork when none is set,
 * wires the client's callbacks to the derived adapter's handlers, and update() ticks the client so
 * that they arrive.
 */
#include "game/ads/AdNetworkAdapter.h"

#include "engine/core/Time.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/ads/ServiceInstance.h"
#include "game/ads/SimulatedAdNetwork.h"

namespace game {

RS_REGISTER_COMPONENT(AdNetworkAdapter)

void AdNetworkAdapter::reflect(eng::Reflector<AdNetworkAdapter>& r) {
    r.field("autoStart", &AdNetworkAdapter::autoStart).field("networksDocument", &AdNetworkAdapter::networksDocument);
}

void AdNetworkAdapter::update() {
    if (network_) network_->Update(eng::Time::realtimeSinceStartup());
}

void AdNetworkAdapter::EnsureNetwork(const std::string& adapterName) {
    if (!network_) SetNetwork(std::make_unique<SimulatedAdNetwork>(loadNetworkConfig(networksDocument, adapterName)));
}

// Takes ownership and destroys the client held before; null just leaves the adapter without one.
// The callbacks can hold a bare this because the adapter owns the client that gets them.
void AdNetworkAdapter::SetNetwork(std::unique_ptr<AdNetwork> network) {
    network_ = std::move(network);
    if (!network_) return;
    AdNetworkCallbacks cb;
    cb.loaded = [this](AdFormat f) { OnLoaded(f); };
    cb.loadFailed = [this](AdFormat f, const std::string& e) { OnLoadFailed(f, e); };
    cb.displayed = [this](AdFormat f) { OnDisplayed(f); };
    cb.displayFailed = [this](AdFormat f, const std::string& e) { OnDisplayFailed(f, e); };
    cb.closed = [this](AdFormat f) { OnClosed(f); };
    cb.rewardEarned = [this](AdFormat f) { OnRewardEarned(f); };
    cb.revenuePaid = [this](const AdRevenue& r) { OnRevenuePaid(r); };
    network_->SetCallbacks(std::move(cb));
}

// No handle is kept, so a queued step can't be withdrawn: the action has to check the state it
// finds when it runs.
void AdNetworkAdapter::Later(double seconds, std::function<void()> action) {
    startRoutine(afterRealtime(seconds, std::move(action)));
}

// False also when there is no config instance: a HideAllAds check then lets ads through, while a
// canShow check blocks them.
bool AdNetworkAdapter::flag(AD_Placeholders placeholder) {
    const RemoteConfigManager* config = RemoteConfigManager::Instance();
    return config && config->GetRemoteConfigBoolValue(placeholder);
}

bool AdNetworkAdapter::online() { return Cobalt_AdsManager::IsInternetAvailable(); }

} // namespace game
