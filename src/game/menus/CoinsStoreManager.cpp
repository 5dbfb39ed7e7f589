/*
 * Sells coin packs for watched videos and keeps the balance label current. AddRewardCoins notes
 * the pack and shows a video; RewardVideoCompleted raises that pack's counter and calls PayPack
 * when the total is reached. The counters live in GameManager, so they do not depend on this
 * component's lifetime. PayPack changes and saves the balance first, then starts the count-up and
 * the particle burst.
 */
#include "game/menus/CoinsStoreManager.h"

#include "engine/scene3d/ParticleBurst.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/menus/CoinsCounter.h"
#include "game/menus/MenuUi.h"
#include "game/core/Helper.h"

namespace game {

RS_REGISTER_COMPONENT(CoinsStoreManager)

namespace {
// Returns the address of the counter so callers can change it in place, or null for a pack number
// outside 0 to 2.
int* packCounter(int p) {
    GameManager& gm = GameManager::Instance();
    switch (p) {
    case 0: return &gm._videosCount1;
    case 1: return &gm._videosCount2;
    case 2: return &gm._videosCount3;
    default: return nullptr;
    }
}
} // namespace

void CoinsStoreManager::reflect(eng::Reflector<CoinsStoreManager>& r) {
    using C = CoinsStoreManager;
    r.field("CoinsText", &C::CoinsText)
        .field("VideoCountText", &C::VideoCountText)
        .field("TotalVideos", &C::TotalVideos)
        .field("PackPrice", &C::PackPrice)
        .field("NoVideoPanel", &C::NoVideoPanel)
        .field("Congratulation", &C::Congratulation)
        .field("CoinPopPosition", &C::CoinPopPosition)
        .field("RewardedPanel", &C::RewardedPanel)
        .field("_quantity", &C::_quantity)
        .field("CoinPackNbr", &C::CoinPackNbr);
    r.method("AddRewardCoins", &C::AddRewardCoins).method("RewardVideoCompleted", &C::RewardVideoCompleted).method("Delay", &C::Delay);
}

void CoinsStoreManager::start() {
    // The limit of 3 matches packCounter, whose result is used here without a null test.
    for (int i = 0; i < 3 && static_cast<size_t>(i) < VideoCountText.size(); ++i) menu::setText(VideoCountText[i], std::to_string(*packCounter(i)));
    if (SaveData::Instance) menu::setText(CoinsText, std::to_string(SaveData::Instance->Coins));
}

// The balance moves while the store is open (a wheel prize, a pack), so the label follows it,
// except while a paid pack counts up in that same label: the counter shows the balance itself
// when it is done, and writing it meanwhile would flicker between the two every frame.
void CoinsStoreManager::update() {
    if (!SaveData::Instance) return;
    if (const CoinsCounter* counter = CoinsCounter::instance(); counter && counter->IsCountingIn(CoinsText.get())) return;
    menu::setText(CoinsText, std::to_string(SaveData::Instance->Coins));
}

void CoinsStoreManager::AddRewardCoins(int PackNbr) {
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        menu::flashNotice(*this, NoVideoPanel);
        return;
    }
    // The video callback passes no argument, so the pack number waits in this field.
    CoinPackNbr = PackNbr;
    eng::Ref<CoinsStoreManager> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->RewardVideoCompleted();
    });
}

void CoinsStoreManager::RewardVideoCompleted() {
    const int p = CoinPackNbr;
    // The null test comes first and also rules out a negative p, which makes the cast to size_t
    // sound.
    if (int* count = packCounter(p); count && static_cast<size_t>(p) < TotalVideos.size()) {
        *count += 1;
        // With a total of 3, the first two videos show 1 and 2; the third pays the pack and puts
        // the counter back to 0 for the next round.
        if (*count == TotalVideos[p]) {
            PayPack(p);
            *count = 0;
        } else if (static_cast<size_t>(p) < VideoCountText.size()) {
            menu::setText(VideoCountText[p], std::to_string(*count));
        }
    }
    // Shown after a video whether or not it completed a pack.
    menu::setActive(RewardedPanel, true);
}

void CoinsStoreManager::PayPack(int p) {
    // PackPrice is what the player receives, not a cost. A pack without an entry pays 0.
    const int price = static_cast<size_t>(p) < PackPrice.size() ? PackPrice[p] : 0;
    menu::setActive(CoinPopPosition, true);
    SaveData::Instance->Coins = Helper::SaturatingAdd(SaveData::Instance->Coins, price);
    Cobalt_SaveLoad::SaveProgress();
    menu::setActive(Congratulation, true);
    // Gets the award rather than the new balance. From here update leaves CoinsText alone if it is
    // one of the counter's labels.
    if (CoinsCounter* counter = CoinsCounter::instance()) counter->StartCounting(price);
    if (eng::GameObject* pop = CoinPopPosition.get())
        if (auto* burst = pop->getComponentInChildren<eng::ParticleBurst>(true)) {
            // Set before play so that this burst uses the configured quantity.
            burst->count = _quantity;
            burst->play();
        }
    // Matches the counter, which the caller resets right after this method returns.
    if (static_cast<size_t>(p) < VideoCountText.size()) menu::setText(VideoCountText[p], "0");
}

void CoinsStoreManager::Delay() { menu::setActive(NoVideoPanel, false); }

} // namespace game
