/*
 * Decides what a touch on a mode card does. An open card switches the mode through the selection
 * handler; a locked one plays a rewarded video, whose callback stores the unlock that Unlocked()
 * reads back later.
 */
#include "game/menus/ModeSelectionButton.h"

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/menus/MenuUi.h"
#include "game/menus/SelectionHandler.h"

namespace game {

RS_REGISTER_COMPONENT(ModeSelectionButton)

void ModeSelectionButton::reflect(eng::Reflector<ModeSelectionButton>& r) {
    using B = ModeSelectionButton;
    r.field("selectionHandler", &B::selectionHandler)
        .field("selectMode", &B::selectMode)
        .field("adImage", &B::adImage)
        .field("RewardedPanel", &B::RewardedPanel);
    r.method("CheckStatus", &B::CheckStatus).method("SelectMode", &B::SelectMode).method("RewardedVideoCompleted", &B::RewardedVideoCompleted);
}

int ModeSelectionButton::Unlocked() const {
    const std::string& key = gameObject().name();
    if (!eng::SettingsStore::hasKey(key)) return 0;
    // The store answers the default to an int read of a text or a fraction: tell them apart
    // from a stored 0 by asking twice with different defaults.
    const int a = eng::SettingsStore::getInt(key, 0), b = eng::SettingsStore::getInt(key, 1);
    // A stored text gives 0 and then 1, so the answers differ and the card stays locked. A stored
    // 0 gives 0 both times and is returned as it is.
    if (a != b) {
        eng::Log::warning("The setting \"" + key + "\" is not a whole number; the card stays locked");
        return 0;
    }
    return a;
}

void ModeSelectionButton::setUnlocked(int value) { eng::SettingsStore::setInt(gameObject().name(), value); }

void ModeSelectionButton::CheckStatus() {
    if (selectMode == ModeType::CareerMode) return; // the career badge is the scene's
    // Only exactly 1 hides the video mark; 0, 2 or a missing key leave it showing.
    menu::setActive(adImage, Unlocked() != 1);
}

void ModeSelectionButton::SelectMode() {
    // Career passes without reading the settings, so it needs no stored unlock.
    if (selectMode == ModeType::CareerMode || Unlocked() == 1) {
        if (selectionHandler) selectionHandler->SwitchMode(selectMode);
        return;
    }
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        if (selectionHandler) selectionHandler->OpenNoVideoPanel();
        return;
    }
    // The card may be destroyed while the video plays; the callback then finds an empty reference
    // and stores nothing.
    eng::Ref<ModeSelectionButton> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->RewardedVideoCompleted();
    });
}

// Stores the unlock but does not switch the mode: the player touches the card again, and
// SelectMode then finds it open.
void ModeSelectionButton::RewardedVideoCompleted() {
    menu::setActive(RewardedPanel, true);
    setUnlocked(1);
    menu::setActive(adImage, false);
}

} // namespace game
