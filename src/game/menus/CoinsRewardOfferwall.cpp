/*
 * Offers a rewarded video and pays coins when it has been watched. start hides the offer and
 * begins polling; CheckRewardedVideo opens the dialogue once a video is ready, ShowRewardedVideo
 * plays it, and RewardedVideoCompleted pays, saves and tells another object. The gameplay flag
 * picks between a fixed amount and one based on the level's earnings.
 */
#include "game/menus/CoinsRewardOfferwall.h"

#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/menus/MenuUi.h"
#include "game/player/ButtonPulse.h"
#include "game/player/Handler.h"
#include "game/core/Helper.h"

namespace game {

RS_REGISTER_COMPONENT(CoinsRewardOfferwall)

namespace {
void pulse(const eng::Ref<eng::Button>& b, bool on) {
    if (!b) return;
    if (auto* p = b->gameObject().getComponent<ButtonPulse>()) on ? p->Play() : p->Pause();
}
} // namespace

void CoinsRewardOfferwall::reflect(eng::Reflector<CoinsRewardOfferwall>& r) {
    using C = CoinsRewardOfferwall;
    r.field("OfferWallDialog", &C::OfferWallDialog)
        .field("watchAdButton", &C::watchAdButton)
        .field("infoText", &C::infoText)
        .field("RewardedPanel", &C::RewardedPanel)
        .field("showOneTime", &C::showOneTime)
        .field("coinsToGive", &C::coinsToGive)
        .field("objectToSendMessage", &C::objectToSendMessage)
        .field("messageMethodName", &C::messageMethodName)
        .field("gameplay", &C::gameplay)
        .field("earnedCoinsText", &C::earnedCoinsText)
        .field("coinsText", &C::coinsText);
    r.method("CheckRewardedVideo", &C::CheckRewardedVideo)
        .method("ShowRewardedVideo", &C::ShowRewardedVideo)
        .method("RewardedVideoCompleted", &C::RewardedVideoCompleted);
}

void CoinsRewardOfferwall::start() {
    menu::setActive(OfferWallDialog, false);
    if (watchAdButton) watchAdButton->interactable = false;
    pulse(watchAdButton, false);
    // A menu offer that has paid out is not made again in this run.
    if (!gameplay && showOneTime && GameManager::Instance().SessionAd) return;
    // Polls ten times a second because a video can become ready after the scene has started.
    invokeRepeating("CheckRewardedVideo", 0.0, 0.1);
}

void CoinsRewardOfferwall::CheckRewardedVideo() {
    // Losing the video disables the button but leaves an open dialogue where it is.
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        if (watchAdButton) watchAdButton->interactable = false;
        return;
    }
    menu::setActive(OfferWallDialog, true);
    if (watchAdButton) {
        watchAdButton->gameObject().setActive(true);
        watchAdButton->interactable = true;
    }
    pulse(watchAdButton, true);
}

void CoinsRewardOfferwall::ShowRewardedVideo() {
    if (Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        eng::Ref<CoinsRewardOfferwall> self(this);
        Cobalt_AdsManager::ShowRewardedVideo([self] {
            if (self) self->RewardedVideoCompleted();
        });
    }
    // Without this the next poll could reopen the dialogue that RewardedVideoCompleted closes.
    // With showOneTime off, polling goes on and the offer comes back when another video is ready.
    if (showOneTime && isInvoking("CheckRewardedVideo")) cancelInvoke("CheckRewardedVideo");
}

void CoinsRewardOfferwall::RewardedVideoCompleted() {
    menu::setActive(OfferWallDialog, false);
    if (watchAdButton) watchAdButton->interactable = false;
    pulse(watchAdButton, false);
    SaveData& save = *SaveData::Instance;
    if (!gameplay) {
        save.Coins = Helper::SaturatingAdd(save.Coins, coinsToGive);
        // Read by start, which then skips polling for one-time menu offers for the rest of the
        // run.
        GameManager::Instance().SessionAd = true;
        Cobalt_SaveLoad::SaveProgress();
    } else {
        const int earned = Handler::Instance ? Handler::Instance->LevelEarnedCoins : 0;
        // Without a Handler the earnings count as 0. The LL makes the doubling 64 bits wide, so it
        // cannot overflow before SaturatingAdd sees it; 150 earned adds 300.
        save.Coins = Helper::SaturatingAdd(save.Coins, 2LL * earned);
        Cobalt_SaveLoad::SaveProgress();
        menu::setText(earnedCoinsText, std::to_string(2 * earned));
        menu::setText(coinsText, std::to_string(save.Coins));
    }
    // Sent after the balance is changed and saved, so a receiver that reads it finds the new
    // amount.
    if (eng::GameObject* target = objectToSendMessage.get()) target->sendMessage(messageMethodName);
    menu::setActive(RewardedPanel, true);
}

} // namespace game
