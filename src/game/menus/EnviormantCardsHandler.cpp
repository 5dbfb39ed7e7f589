/*
 * Works on two copies of the card locks: the component's own list, which the screen reads and
 * changes, and the one in SaveData. Enabling the screen loads the saved copy, redraws the overlays
 * and checks that the chosen environment is still open. A touch on an unlocked card goes to the
 * level selection, and one on a locked card asks for a rewarded video. The video's completion
 * unlocks the card and copies the list back to the save.
 */
#include "game/menus/EnviormantCardsHandler.h"

#include "engine/core/Log.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SceneStartup.h"
#include "game/menus/Cobalt_LevelSelection.h"
#include "game/menus/MenuUi.h"

namespace game {

RS_REGISTER_COMPONENT(EnviormantCardsHandler)

void EnviormantCardsHandler::reflect(eng::Reflector<EnviormantCardsHandler>& r) {
    using E = EnviormantCardsHandler;
    r.field("enviormantDataList", &E::enviormantDataList)
        .field("EnvironmentsLocks", &E::EnvironmentsLocks)
        .field("RewardPanel", &E::RewardPanel)
        .field("NoVideoPanel", &E::NoVideoPanel)
        .field("targetMode", &E::targetMode)
        .field("cardIndex", &E::cardIndex)
        .field("levelSelection", &E::levelSelection);
    r.method("UnlockByRewarded", &E::UnlockByRewarded)
        .method("RefreshCards", &E::RefreshCards)
        .method("DeleteData", &E::DeleteData)
        .method("Delay", &E::Delay)
        .method("ChooseCard", &E::ChooseCard);
}

void EnviormantCardsHandler::onEnable() {
    RunSceneStartupStep();
    // The mode and the list must both be in place before the next steps, which look up the cards
    // of targetMode.
    targetMode = GameManager::Instance().TransformMode;
    LoadData();
    RefreshCards();
    KeepChoiceOpen();
}

void EnviormantCardsHandler::KeepChoiceOpen() {
    const int chosen = GameManager::Instance().CurrentEnvironment;
    // City is accepted without looking at its card, as it is also the fallback.
    if (chosen == static_cast<int>(EnviormantType::City)) return;
    for (const EnviormantDataField& d : enviormantDataList) {
        if (d.refrenceMode != targetMode) continue;
        for (const EnviormentCardField& c : d.enviormentCards)
            if (static_cast<int>(c.enviormantType) == chosen && c.Unlocked) return;
        break; // the first entry of the mode is its card set, as for GetEnviormentCards
    }
    if (levelSelection) levelSelection->FallBackToCity();
}

void EnviormantCardsHandler::StoreList() {
    // Builds a new list instead of editing the saved one, so the save shares no card records with
    // the component.
    auto list = std::make_shared<EnviormantList>();
    for (const EnviormantDataField& d : enviormantDataList) {
        EnviormantData saved{d.refrenceMode, {}};
        for (const EnviormentCardField& c : d.enviormentCards) saved.enviormentCards.push_back(c.saved());
        list->push_back(std::move(saved));
    }
    SaveData::Instance->EnviormantDataList = std::move(list);
}

void EnviormantCardsHandler::LoadData() {
    SaveData& save = *SaveData::Instance;
    // On the first load the scene's list seeds the save. Later the saved list replaces the
    // scene's, so cards changed in the scene do not reach an existing save.
    if (!save.IsFirstEnviormentLoading) {
        save.IsFirstEnviormentLoading = true;
        StoreList();
        Cobalt_SaveLoad::SaveProgress();
        return;
    }
    enviormantDataList.clear();
    if (!save.EnviormantDataList) return;
    for (const EnviormantData& d : *save.EnviormantDataList) {
        EnviormantDataField f{d.refrenceMode, {}};
        for (const EnviormentCard& c : d.enviormentCards) f.enviormentCards.push_back(EnviormentCardField::from(c));
        enviormantDataList.push_back(std::move(f));
    }
}

// The result points into enviormantDataList, which LoadData clears, so it must not be kept across
// a load. Only the first entry of a mode counts; if that has no cards, the mode is treated as
// missing.
std::vector<EnviormentCardField>* EnviormantCardsHandler::GetEnviormentCards(ModeType mode) {
    for (EnviormantDataField& d : enviormantDataList)
        if (d.refrenceMode == mode) {
            if (d.enviormentCards.empty()) break;
            return &d.enviormentCards;
        }
    eng::Log::info("Given Mode Data Doesn't Exist in the Collection !!");
    return nullptr;
}

bool EnviormantCardsHandler::IsUnlocked(int index) {
    // A mode without cards and an index out of range both count as locked.
    const auto* cards = GetEnviormentCards(targetMode);
    return cards && index >= 0 && static_cast<size_t>(index) < cards->size() && (*cards)[index].Unlocked;
}

void EnviormantCardsHandler::ChooseCard(int index) {
    if (!IsUnlocked(index)) {
        UnlockByRewarded(index);
        return;
    }
    // IsUnlocked has already shown that the cards exist and that the index is in range.
    const auto& cards = *GetEnviormentCards(targetMode);
    if (levelSelection) levelSelection->EnvironmentSelection(static_cast<int>(cards[index].enviormantType));
}

void EnviormantCardsHandler::RefreshCards() {
    const auto* cards = GetEnviormentCards(targetMode);
    if (!cards) return; // the overlays stay as they are
    // An overlay without a card stays on: with four overlays and three cards, the fourth always
    // shows as locked.
    for (size_t i = 0; i < EnvironmentsLocks.size(); ++i) menu::setActive(EnvironmentsLocks[i], !(i < cards->size() && (*cards)[i].Unlocked));
}

void EnviormantCardsHandler::UnlockByRewarded(int index) {
    const auto* cards = GetEnviormentCards(targetMode);
    if (!cards || index < 0 || static_cast<size_t>(index) >= cards->size() || (*cards)[index].Unlocked) return;
    // Kept in a field because the video's completion takes no argument and reads the card from
    // here.
    cardIndex = index;
    ShowRewardedVideo();
}

void EnviormantCardsHandler::ShowRewardedVideo() {
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        menu::flashNotice(*this, NoVideoPanel);
        return;
    }
    // The video can end after this component is gone, so the callback tests the reference before
    // using it.
    eng::Ref<EnviormantCardsHandler> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->RewardVideoCompleted();
    });
}

void EnviormantCardsHandler::RewardVideoCompleted() {
    menu::setActive(RewardPanel, true);
    // Looked up afresh, since the list may have been reloaded while the video played. StoreList
    // must come before SaveProgress, or the old locks would be written.
    auto* cards = GetEnviormentCards(targetMode);
    if (cards && cardIndex >= 0 && static_cast<size_t>(cardIndex) < cards->size()) (*cards)[cardIndex].Unlocked = true;
    RefreshCards();
    StoreList();
    Cobalt_SaveLoad::SaveProgress();
}

void EnviormantCardsHandler::DeleteData() {
    SaveData& save = *SaveData::Instance;
    // With the flag down, the next LoadData stores the list the component then holds instead of
    // reading the empty one.
    save.IsFirstEnviormentLoading = false;
    save.EnviormantDataList = std::make_shared<EnviormantList>();
    Cobalt_SaveLoad::SaveProgress();
}

void EnviormantCardsHandler::Delay() { menu::setActive(NoVideoPanel, false); }

} // namespace game
