#pragma once
// The level-selection screen: builds the level buttons of the map panel and the spaceship
// panel from the saved counters, unlocks the next level for a rewarded video, writes the
// chosen level into the session and loads the scene of the mode, the form or the robot with a
// loading bar. A scene that is not in the build yet leaves the player on the list with a short
// notice instead of a loading screen that never ends.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"

namespace game {

class Cobalt_LevelSelection : public eng::Behaviour {
    RS_COMPONENT(Cobalt_LevelSelection, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Cobalt_LevelSelection>& r);

    Scenes PreviousScene = Scenes::PlayerSelection;
    eng::Ref<eng::Text> coins;
    bool Locked = true;
    int PlayableLevels = 6;
    eng::Ref<eng::GameObject> LoadingScreen;
    eng::Ref<eng::GameObject> LevelsPanelCareerMode;
    eng::Ref<eng::GameObject> SpaceShipLevelsPanel;
    eng::Ref<eng::Image> FillBar;
    eng::Ref<eng::AudioSource> ButtonClick;
    eng::Ref<eng::GameObject> LoadingWarModeTips, LoadingCareerModeTips;
    std::vector<eng::Ref<eng::Button>> LevelButtonsCareerMode;
    std::vector<eng::Ref<eng::Button>> LevelButtonsSpaceshipMode;
    std::shared_ptr<eng::AsyncOperation> async;
    std::vector<eng::Ref<eng::Button>> lastModesBtn;
    eng::Ref<eng::GameObject> LevelScreen;
    eng::Ref<eng::GameObject> NoVideoPanel, RewardedPanel;
    // The notice shown when the chosen scene is not in this build, and its text.
    eng::Ref<eng::GameObject> SceneMissingNotice;
    eng::Ref<eng::Text> SceneMissingText;
    // Names the chosen environment.
    eng::Ref<eng::Text> EnvironmentLabel;
    // The scene of the load in flight, for the notice.
    std::string loadingScene;

    void start() override;
    void update() override;

    void ModeSelect(ModeType mode);
    void LevelsInitCareerMode(ModeType mode, int levelCount, bool isComplete);
    void LevelsInitSpaceshipMode();
    void PlayLevel(int level);
    void EndlessMode();
    void BackBtn();
    void EnvironmentSelection(int Env_Nbr);
    // A card set that finds the chosen world locked for the mode now shown calls this: the
    // level is then played in the city, which every mode has from the start, so a world opened
    // for one mode does not carry into another. No loading panel, no interstitial.
    void FallBackToCity();
    void DisableLoadingPanel();
    void OpenNoVideoPanel();
    void Delay();
    void HideSceneMissingNotice();

    enum class ButtonList { Career, Spaceship };
    void WatchVideo(ButtonList buttons, ModeType mode, int num);
    void UnlockLevelReawded(ButtonList buttons, ModeType mode, int num);

    // The scene a level of the current choice loads (what LevelStart loads), "" for none.
    static std::string SceneForCurrentChoice();

private:
    void CacheButtonsCareerMode();
    void CacheButtonsSpaceShipMode();
    void WireButton(eng::Button& button, int level);
    void SetButtonForVideo(ButtonList buttons, ModeType mode, int levelCount);
    std::vector<eng::Ref<eng::Button>>& list(ButtonList which);
    void LevelStart();
    // Starts an asynchronous load, or the not-in-this-build path when there is no such scene.
    void LoadAsync(const std::string& scene);
    void LoadFailed(const std::string& scene);
    // Names the chosen world on the list: the choice outlives the scene, the label does not.
    void ShowChosenEnvironment();
};

// The level counter and completion flag of a mode in the save; null for modes without one.
struct ModeProgress {
    int* counter = nullptr;
    bool* complete = nullptr;
};
ModeProgress progressOf(ModeType mode);

} // namespace game
