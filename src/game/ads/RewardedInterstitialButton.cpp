/*
 * After each frame's updates, copies whether a rewarded interstitial is available into the
 * button's interactable flag, if there is a Button.
 */
#include "game/ads/RewardedInterstitialButton.h"

#include "engine/ui/Button.h"
#include "game/ads/Cobalt_AdsManager.h"

namespace game {

RS_REGISTER_COMPONENT(RewardedInterstitialButton)

void RewardedInterstitialButton::lateUpdate() {
    if (auto* button = gameObject().getComponent<eng::Button>()) button->interactable = Cobalt_AdsManager::IsRewardedInterstitialAvailable();
}

} // namespace game
