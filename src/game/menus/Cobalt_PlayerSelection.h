#pragma once
// The player-selection screen: pages through the robots on their stage with their bars, buys a
// locked robot with coins, unlocks the second robot with rewarded videos, and picks, buys or
// unlocks body colours. Then loads the level selection with a loading bar.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "game/core/Enums.h"
#include "game/menus/PlayerAttributes.h"

namespace game {

class PlayerCustomizer;

class Cobalt_PlayerSelection : public eng::Behaviour {
    RS_COMPONENT(Cobalt_PlayerSelection, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Cobalt_PlayerSelection>& r);
    // The selection screen of the running scene, if any.
    static Cobalt_PlayerSelection* Instance();

    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::LevelSelection;
    Selection_Elements Selection_UI;
    std::vector<PlayerAttributes> Players;
    std::shared_ptr<eng::AsyncOperation> async;
    int current = 0;
    eng::Ref<eng::GameObject> NotEnoughCoins, CongratsText, confetti;
    static inline glm::vec4 playerColor{1.0f};
    int currentColor = 0;
    int TotalVideoCount = 3;
    eng::Ref<eng::Text> CountText;
    eng::Ref<eng::GameObject> UnlockPlayerBtn;
    eng::Ref<eng::GameObject> NoVideoPanel;
    std::vector<ColorPallet_Data> palletUI_Data;
    // The shown robot's name, and the price of the locked colour on the buy panel.
    eng::Ref<eng::Text> NameText, ColorPriceText;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void CheckSaveDataPlayers();
    void GetPlayerInfo();
    void Previous();
    void Next();
    void PlayLevel();
    void BackBtn();
    void EnableSecondPlayerTab();
    void CheckForRewardedVideos();
    void UnlockSecondPlayer();
    void RewardedVideoCompleted();
    void SetColor(int index);
    void UnlockColor(int index);
    void UnlockByRewarded(int index);
    void ClaimColorPallet();
    void SetColorPalletState();
    void LoadLocalSavedCustomizationData();
    void LocalSaveCustomizationData();
    void OpenNoVideoPanel();
    void Delay();
    void PurchaseWithCoins();
    // The colour panel's video button: the colour being looked at.
    void UnlockCurrentByRewarded() { UnlockByRewarded(currentColor); }

    PlayerCustomizer* customizer(int robot) const;

private:
    eng::Routine MessageRoutine();
    eng::Routine ColorMessageRoutine();
    void LoadNext();
};

} // namespace game
