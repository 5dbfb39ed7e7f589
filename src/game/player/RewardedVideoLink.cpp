/*
 * Both calls forward to one shared provider, which starts as the ads facade and can be swapped at
 * run time.
 */
#include "game/player/RewardedVideoLink.h"

#include <utility>

#include "game/ads/Cobalt_AdsManager.h"

namespace game {

namespace {

RewardedVideoProvider adsFacade() {
    return RewardedVideoProvider{[] { return Cobalt_AdsManager::IsRewardedVideoAvailable(); },
                                 [](std::function<void()> action) { Cobalt_AdsManager::ShowRewardedVideo(std::move(action)); }};
}

RewardedVideoProvider& current() {
    // Built on first use, so a call made during static initialisation still finds a provider.
    static RewardedVideoProvider provider = adsFacade();
    return provider;
}

} // namespace

bool IsRewardedVideoAvailable() { return current().isAvailable(); }

void ShowRewardedVideo(std::function<void()> rewardAction) { current().show(std::move(rewardAction)); }

void setRewardedVideoProvider(RewardedVideoProvider provider) {
    // Both members are required because calling an empty std::function throws.
    current() = provider.isAvailable && provider.show ? std::move(provider) : adsFacade();
}

} // namespace game
