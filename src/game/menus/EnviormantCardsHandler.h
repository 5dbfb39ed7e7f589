#pragma once
// The environment cards of each mode: each card is unlocked by one rewarded video, and the
// lock state of every mode's cards is kept in the saved progress.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/SaveData.h"

namespace game {

// Saved records, reflected so that the scene can give the initial list.
struct EnviormentCardField {
    EnviormantType enviormantType = EnviormantType::City;
    bool Unlocked = false;
    EnviormentCard saved() const { return {enviormantType, Unlocked}; }
    static EnviormentCardField from(const EnviormentCard& c) { return {c.enviormantType, c.Unlocked}; }
    static void reflect(eng::RecordReflector<EnviormentCardField>& r) {
        r.field("enviormantType", &EnviormentCardField::enviormantType).field("Unlocked", &EnviormentCardField::Unlocked);
    }
};
struct EnviormantDataField {
    ModeType refrenceMode = ModeType::CareerMode;
    std::vector<EnviormentCardField> enviormentCards;
    static void reflect(eng::RecordReflector<EnviormantDataField>& r) {
        r.field("refrenceMode", &EnviormantDataField::refrenceMode).field("enviormentCards", &EnviormantDataField::enviormentCards);
    }
};

class Cobalt_LevelSelection;

class EnviormantCardsHandler : public eng::Behaviour {
    RS_COMPONENT(EnviormantCardsHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnviormantCardsHandler>& r);

    std::vector<EnviormantDataField> enviormantDataList;
    std::vector<eng::Ref<eng::GameObject>> EnvironmentsLocks;
    eng::Ref<eng::GameObject> RewardPanel, NoVideoPanel;
    ModeType targetMode = ModeType::WarMode;
    int cardIndex = 0;
    // The screen that stores a chosen environment.
    eng::Ref<Cobalt_LevelSelection> levelSelection;

    void onEnable() override;
    void LoadData();
    // The cards of a mode, or null (with the debug message) when the list has none.
    std::vector<EnviormentCardField>* GetEnviormentCards(ModeType mode);
    void RefreshCards();
    void UnlockByRewarded(int index);
    void ShowRewardedVideo();
    void RewardVideoCompleted();
    void DeleteData();
    void Delay();
    // Whether card `index` of the current mode may be chosen.
    bool IsUnlocked(int index);
    // A card's touch: an unlocked card chooses its environment, a locked one offers its video.
    void ChooseCard(int index);

private:
    void StoreList();
    // The world chosen before (for another mode, say) may be locked in this mode's cards.
    void KeepChoiceOpen();
};

} // namespace game
