/*
 * Drives a menu tile that shows one randomly drawn promotion after another. start() hides the
 * tile, makes sure that the save data exists and launches Display(), a routine that picks an
 * index, waits and calls Show() to fill the tile. The widgets are optional references, each tested
 * before use.
 */
#include "game/ads/CrossPromotionAdHandler.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Platform.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

namespace game {

RS_REGISTER_COMPONENT(CrossPromotionAdHandler)

void CrossPromotionAdHandler::reflect(eng::Reflector<CrossPromotionAdHandler>& r) {
    r.field("ads", &CrossPromotionAdHandler::ads)
        .field("adIndexToShow", &CrossPromotionAdHandler::adIndexToShow)
        .field("iconHolder", &CrossPromotionAdHandler::iconHolder)
        .field("titleText", &CrossPromotionAdHandler::titleText)
        .field("urlOpenerBtn", &CrossPromotionAdHandler::urlOpenerBtn)
        .field("tileGroup", &CrossPromotionAdHandler::tileGroup);
}

void CrossPromotionAdHandler::start() {
    SetTileShown(false);
    // Display() loops only while this instance exists, so it is created here if nothing else has
    // done so.
    if (!SaveData::Instance) {
        SaveData::Instance = std::make_shared<SaveData>();
        Cobalt_SaveLoad::LoadProgress();
    }
    startRoutine(Display());
}

eng::Routine CrossPromotionAdHandler::Display() {
    if (ads.empty()) {
        eng::Log::warning("CrossPromotionAdHandler on '" + gameObject().path() + "': no promotions configured");
        co_return;
    }
    while (SaveData::Instance) {
        adIndexToShow = eng::Random::range(0, static_cast<int>(ads.size()));
        // One second before and five after Show() make the 6 s cycle. The previous promotion stays
        // visible during this second, although adIndexToShow already names the next.
        co_await eng::waitRealtime(1.0);
        Show(ads[static_cast<size_t>(adIndexToShow)]);
        co_await eng::waitRealtime(5.0);
    }
}

void CrossPromotionAdHandler::SetTileShown(bool shown) {
    eng::CanvasGroup* group = tileGroup.get();
    if (!group) return;
    // Alpha alone would leave an invisible tile clickable, so input is switched together with it.
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void CrossPromotionAdHandler::Show(const CrossPromotionAd& ad) {
    SetTileShown(true);
    if (eng::Image* icon = iconHolder.get()) {
        icon->sprite = eng::Image::isKnownSprite(ad.icon) ? ad.icon : "Star";
        icon->color = ad.iconColor;
    }
    if (eng::Text* title = titleText.get()) title->setText(ad.title);
    if (eng::Button* button = urlOpenerBtn.get()) {
        // Without this, listeners would pile up and one click would open the earlier promotions
        // too.
        button->onClick.removeAllListeners();
        // The listener keeps its own copy of the address, because it runs long after this call has
        // returned.
        const std::string url = ad.url;
        button->onClick.addListener([url] { eng::UrlOpener::open(url); });
    }
}

} // namespace game
