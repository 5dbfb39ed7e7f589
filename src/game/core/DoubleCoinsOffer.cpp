/*
 * Polls the level controller on each late update, so the offer withdraws itself or locks its
 * button with the ad's availability without being told of a change.
 */
#include "game/core/DoubleCoinsOffer.h"

#include "engine/ui/Button.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/Cobalt_GameController.h"

namespace game {

RS_REGISTER_COMPONENT(DoubleCoinsOffer)

void DoubleCoinsOffer::lateUpdate() {
    const Cobalt_GameController* level = Cobalt_GameController::instance.get();
    if (level && level->rewardedInterShown) {
        gameObject().setActive(false);
        return;
    }
    if (auto* button = gameObject().getComponent<eng::Button>()) button->interactable = Cobalt_AdsManager::IsRewardedInterstitialAvailable();
}

} // namespace game
