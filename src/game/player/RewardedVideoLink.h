#pragma once
// How the player's screens ask for a rewarded video. Normally this is the ads facade
// (Cobalt_AdsManager); the two calls sit behind a replaceable provider so that a level can be
// played through in tests with a video that is, or is not, available and pays out on demand.
#include <functional>

namespace game {

struct RewardedVideoProvider {
    std::function<bool()> isAvailable;
    std::function<void(std::function<void()>)> show;
};

bool IsRewardedVideoAvailable();
// The reward action runs once, when the network has paid out (never inside this call).
void ShowRewardedVideo(std::function<void()> rewardAction);

// Replaces the provider; an empty one (either member empty) restores the ads facade.
void setRewardedVideoProvider(RewardedVideoProvider provider);

} // namespace game
