#pragma once
// The main menu: coin balance, sound switch, play, the exit dialogue, links to the store,
// the privacy policy and other games of the maker, and a reset of the saved progress.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"

namespace game {

class Cobalt_MainMenu : public eng::Behaviour {
    RS_COMPONENT(Cobalt_MainMenu, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Cobalt_MainMenu>& r);
    // The first main menu created in the run (kept while it lives).
    static Cobalt_MainMenu* instance();

    Scenes NextScene = Scenes::PlayerSelection;
    eng::Ref<eng::GameObject> ExitDialogue;
    // The dialogues the back key closes, bottom first: it closes the top one that is open,
    // and opens the exit dialogue when none is.
    std::vector<eng::Ref<eng::GameObject>> Dialogues;
    int SequenceID = 0;
    eng::Ref<eng::GameObject> SoundOn, SoundOff;
    eng::Ref<eng::Text> Coinstext, Coinstext2;
    std::string PrivacyPolicyLink;
    // Configuration: the store's details page (followed by the app's package identifier) and
    // another game of the maker.
    std::string StorePagePrefix = "https://play.google.com/store/apps/details?id=";
    std::string OtherGameStoreLink;

    void start() override;
    void update() override;
    void onDestroy() override;

    void PlayBtn();
    void OnSoundOn();
    void OnSoundOff();
    void Exit();
    void ShowRateUs();
    void openPrivacyPolicy();
    void MoreFunBtn(std::string GameURl);
    void OtherGameLink();
    void ResetSaveData();
    void updateCoins();

private:
    void WriteCoins(eng::Text* label) const;
};

} // namespace game
