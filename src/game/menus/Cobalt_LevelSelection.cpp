/*
 * Drives a level list from saved progress to a running scene load. Buttons are collected and wired
 * once in start, then opened, locked or turned into video offers by the two LevelsInit methods. A
 * press on an open level goes through PlayLevel, LevelStart and LoadAsync, after which update
 * follows the shared async handle; a press on a video offer goes through WatchVideo and
 * UnlockLevelReawded, which raises the saved counter and rebuilds the list. The choice itself
 * lives in GameManager, so it must be written there before LevelStart picks a scene.
 */
#include "game/menus/Cobalt_LevelSelection.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/SettingsStore.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/LogEvents.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/SceneStartup.h"
#include "game/menus/MenuUi.h"
#include "game/player/ButtonPulse.h"

namespace game {

RS_REGISTER_COMPONENT(Cobalt_LevelSelection)

namespace {

// The video offer stops at the twentieth level, whatever the panel holds.
constexpr int kVideoLevelLimit = 20;

// A missing setting reads as 0, so a fresh install counts as not having done the tutorial.
bool tutorialDone() { return eng::SettingsStore::getInt("Tutorial", 0) != 0; }

// A level button's two faces: the playable face and the video badge.
eng::GameObject* face(eng::Button& button, size_t index) {
    // Child order is the contract with the scene: child 0 is the playable face, child 1 the video
    // badge. A button with fewer children gives null, and showFace then does nothing.
    const auto& children = button.gameObject().transform().children();
    return index < children.size() ? children[index] : nullptr;
}
void showFace(eng::Button& button, size_t index, bool on) {
    if (eng::GameObject* f = face(button, index)) f->setActive(on);
}

// The buttons below a panel ordered by the number in their names; a button whose name is no
// number is left out with a warning naming it (it could only be wired to a wrong level).
std::vector<eng::Ref<eng::Button>> levelButtons(eng::GameObject* panel) {
    std::vector<std::pair<int, eng::Button*>> numbered;
    if (!panel) return {};
    for (eng::Button* b : panel->getComponentsInChildren<eng::Button>(true)) {
        const std::string& name = b->gameObject().name();
        int n = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
        // The whole name has to be consumed: "12" passes, "12a" stops at the letter and "Level 3"
        // never starts, so both are left out. A number too large for an int fails through ec.
        if (ec != std::errc() || end != name.data() + name.size()) {
            eng::Log::warning("Level button '" + b->gameObject().path() + "' has no level number as its name; it is left out");
            continue;
        }
        numbered.emplace_back(n, b);
    }
    // Sorting by value puts "2" before "10", and equal numbers keep the order in which they were
    // found. The number decides only the order: callers derive the level from the position, so
    // names 1, 2 and 4 become levels 1, 2 and 3.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<eng::Ref<eng::Button>> out;
    for (auto& [n, b] : numbered) out.emplace_back(b);
    return out;
}

} // namespace

// The pointers lead straight into the current SaveData, so a caller's write changes the live save;
// do not keep them after that object is replaced. Both are set or both are null, and they are also
// null while no save exists. Career and war mode share one counter.
ModeProgress progressOf(ModeType mode) {
    SaveData* s = SaveData::Instance.get();
    if (!s) return {};
    switch (mode) {
    case ModeType::CareerMode:
    case ModeType::WarMode: return {&s->WarModeLevel, &s->warModeComplete};
    case ModeType::CarMode: return {&s->CarModeLevel, &s->carModeComplete};
    case ModeType::BikeMode: return {&s->BikeModeLevel, &s->bikeModeComplete};
    case ModeType::DolphinMode: return {&s->DolphinModeLevel, &s->dolphinModeComplete};
    case ModeType::DroneMode: return {&s->DroneModeLevel, &s->droneModeComplete};
    case ModeType::CrocodileMode: return {&s->CrocodileModeLevel, &s->crocodileModeComplete};
    case ModeType::Shark: return {&s->SharkModeLevel, &s->sharkModeComplete};
    case ModeType::SpaceShipMode: return {&s->SpaceshipModeLevel, &s->spaceModeComplete};
    default: return {};
    }
}

void Cobalt_LevelSelection::reflect(eng::Reflector<Cobalt_LevelSelection>& r) {
    using L = Cobalt_LevelSelection;
    r.field("PreviousScene", &L::PreviousScene)
        .field("coins", &L::coins)
        .field("Locked", &L::Locked)
        .field("PlayableLevels", &L::PlayableLevels)
        .field("LoadingScreen", &L::LoadingScreen)
        .field("LevelsPanelCareerMode", &L::LevelsPanelCareerMode)
        .field("SpaceShipLevelsPanel", &L::SpaceShipLevelsPanel)
        .field("FillBar", &L::FillBar)
        .field("ButtonClick", &L::ButtonClick)
        .field("LoadingWarModeTips", &L::LoadingWarModeTips)
        .field("LoadingCareerModeTips", &L::LoadingCareerModeTips)
        .field("lastModesBtn", &L::lastModesBtn)
        .field("LevelScreen", &L::LevelScreen)
        .field("NoVideoPanel", &L::NoVideoPanel)
        .field("RewardedPanel", &L::RewardedPanel)
        .field("SceneMissingNotice", &L::SceneMissingNotice)
        .field("SceneMissingText", &L::SceneMissingText)
        .field("EnvironmentLabel", &L::EnvironmentLabel)
        .field("loadingScene", &L::loadingScene);
    // DisableLoadingPanel and HideSceneMissingNotice are also passed to invoke as strings, so
    // renaming either means changing the text in both places.
    r.method("PlayLevel", &L::PlayLevel)
        .method("EndlessMode", &L::EndlessMode)
        .method("BackBtn", &L::BackBtn)
        .method("EnvironmentSelection", &L::EnvironmentSelection)
        .method("FallBackToCity", &L::FallBackToCity)
        .method("DisableLoadingPanel", &L::DisableLoadingPanel)
        .method("OpenNoVideoPanel", &L::OpenNoVideoPanel)
        .method("Delay", &L::Delay)
        .method("HideSceneMissingNotice", &L::HideSceneMissingNotice)
        .method("LevelsInitSpaceshipMode", &L::LevelsInitSpaceshipMode);
}

void Cobalt_LevelSelection::start() {
    menu::setActive(LevelScreen, false);
    eng::AudioListener::setPause(!GameManager::Instance().Sound);
    menu::setFill(FillBar, 0.0f);
    eng::Time::setTimeScale(1.0f);
    menu::setActive(LoadingScreen, false);
    menu::setActive(SceneMissingNotice, false);
    RunSceneStartupStep();
    menu::repairCoinBalance();
    // Both lists have to be filled before any LevelsInit call, which only walks the cached buttons
    // and would find nothing to open or lock.
    CacheButtonsCareerMode();
    CacheButtonsSpaceShipMode();
    ShowChosenEnvironment();
    if (!tutorialDone()) {
        // Before the tutorial only the first card (career) leads anywhere.
        for (size_t i = 0; i < lastModesBtn.size(); ++i) {
            eng::Button* b = lastModesBtn[i].get();
            if (!b) continue;
            if (i == 0) {
                if (auto* pulse = b->gameObject().getComponent<ButtonPulse>()) pulse->Play();
            } else {
                b->interactable = false;
            }
        }
    }
    Cobalt_AdsManager::ShowBanner();
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::ModeSelection, false);
    LogEvents::Screen("level_selection_started", "started");
}

void Cobalt_LevelSelection::update() {
    if (SaveData::Instance) menu::setText(coins, std::to_string(SaveData::Instance->Coins));
    // The back key is ignored while a load is in flight, so it cannot start a second scene change
    // on top of the first.
    if (eng::Input::getButtonDown("Pause") && !async) BackBtn();
    if (async) {
        if (async->failed()) {
            LoadFailed(loadingScene);
            // LoadFailed has just reset async, so going on to the fill bar would dereference a
            // null pointer.
            return;
        }
        menu::setFill(FillBar, menu::loadingFill(*async));
    }
}

std::vector<eng::Ref<eng::Button>>& Cobalt_LevelSelection::list(ButtonList which) {
    return which == ButtonList::Career ? LevelButtonsCareerMode : LevelButtonsSpaceshipMode;
}

// Makes a button play one level, with a click sound. The levels are counted from 1 while the lists
// are indexed from 0, so callers pass index + 1.
void Cobalt_LevelSelection::WireButton(eng::Button& button, int level) {
    // Buttons are wired again on each rebuild. Without clearing both sets first, one press would
    // run PlayLevel several times, and a former video offer would still open its video.
    button.onClick.calls().clear();
    button.onClick.removeAllListeners();
    // The listener holds a checked reference instead of a bare this, so a press that comes after
    // the component is gone does nothing.
    eng::Ref<Cobalt_LevelSelection> self(this);
    button.onClick.addListener([self, level] {
        if (self) self->PlayLevel(level);
    });
    eng::Ref<eng::AudioSource> click = ButtonClick;
    button.onClick.addListener([click] {
        if (click) click->play();
    });
}

void Cobalt_LevelSelection::CacheButtonsCareerMode() {
    LevelButtonsCareerMode = levelButtons(LevelsPanelCareerMode.get());
    for (size_t i = 0; i < LevelButtonsCareerMode.size(); ++i) WireButton(*LevelButtonsCareerMode[i], static_cast<int>(i) + 1);
}

void Cobalt_LevelSelection::CacheButtonsSpaceShipMode() {
    LevelButtonsSpaceshipMode = levelButtons(SpaceShipLevelsPanel.get());
    for (size_t i = 0; i < LevelButtonsSpaceshipMode.size(); ++i) WireButton(*LevelButtonsSpaceshipMode[i], static_cast<int>(i) + 1);
}

// Only the spaceship list is rebuilt here; for other modes this just stores the choice. The
// loading panel covers the rebuilt list for one second, until DisableLoadingPanel takes it away.
void Cobalt_LevelSelection::ModeSelect(ModeType mode) {
    GameManager::Instance().CurrentMode = mode;
    if (mode == ModeType::SpaceShipMode) {
        LevelsInitSpaceshipMode();
        menu::setActive(LoadingScreen, true);
        invoke("DisableLoadingPanel", 1.0);
    }
}

// Here levelCount is both the number of open levels and the index of the next locked one. With
// levelCount 3 and PlayableLevels 6, indices 0 to 2 (levels 1 to 3) open, and index 3 (level 4)
// becomes the video offer, or opens outright when isComplete is set. All buttons are rewired
// first, because an earlier video offer replaced its button's listeners.
void Cobalt_LevelSelection::LevelsInitCareerMode(ModeType mode, int levelCount, bool isComplete) {
    auto& buttons = LevelButtonsCareerMode;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        WireButton(*buttons[i], static_cast<int>(i) + 1);
        if (i > 0) showFace(*buttons[i], 1, false);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        const int n = static_cast<int>(i);
        const bool playable = n < levelCount && n < PlayableLevels;
        buttons[i]->interactable = playable;
        showFace(*buttons[i], 0, playable);
    }
    if (!isComplete) {
        SetButtonForVideo(ButtonList::Career, mode, levelCount);
    } else if (levelCount >= 0 && levelCount < PlayableLevels && static_cast<size_t>(levelCount) < buttons.size() && buttons[levelCount]) {
        buttons[levelCount]->interactable = true;
        showFace(*buttons[levelCount], 0, true);
    }
}

// Turns the next locked level into a video offer. The index is zero-based, so the limit of 20
// admits indices 0 to 19, the last being level 20. It must run after the rewiring, since it
// replaces the PlayLevel listener, and the click sound with it.
void Cobalt_LevelSelection::SetButtonForVideo(ButtonList which, ModeType mode, int levelCount) {
    auto& buttons = list(which);
    // Only a level that can be played is offered: past the playable ones a video would raise
    // the counter and open nothing, and the badge would only move on to the next button.
    if (levelCount < 0 || levelCount >= kVideoLevelLimit || levelCount >= PlayableLevels ||
        static_cast<size_t>(levelCount) >= buttons.size())
        return;
    eng::Button* b = buttons[levelCount].get();
    if (!b) return;
    b->interactable = true;
    showFace(*b, 1, true);
    b->onClick.calls().clear();
    b->onClick.removeAllListeners();
    eng::Ref<Cobalt_LevelSelection> self(this);
    b->onClick.addListener([self, which, mode, levelCount] {
        if (self) self->WatchVideo(which, mode, levelCount);
    });
}

void Cobalt_LevelSelection::LevelsInitSpaceshipMode() {
    auto& buttons = LevelButtonsSpaceshipMode;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        WireButton(*buttons[i], static_cast<int>(i) + 1);
        if (i > 0) showFace(*buttons[i], 1, false);
    }
    // With locking off the save is not consulted: levels open up to PlayableLevels, and no video
    // is offered.
    if (!Locked) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]) buttons[i]->interactable = static_cast<int>(i) < PlayableLevels;
        return;
    }
    SaveData* save = SaveData::Instance.get();
    // Without a save the counter falls back to 1, so level 1 is open and level 2 is the one
    // offered for a video.
    const int counter = save ? save->SpaceshipModeLevel : 1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        const bool playable = static_cast<int>(i) < counter && static_cast<int>(i) < PlayableLevels;
        buttons[i]->interactable = playable;
        showFace(*buttons[i], 0, playable);
    }
    eng::Log::info("Level For Watch Video SpaceShip >> " + std::to_string(counter));
    if (save && save->spaceModeComplete) {
        if (counter >= 0 && static_cast<size_t>(counter) < buttons.size() && buttons[counter]) {
            buttons[counter]->interactable = true;
            showFace(*buttons[counter], 0, true);
        }
    } else {
        SetButtonForVideo(ButtonList::Spaceship, ModeType::SpaceShipMode, counter);
    }
}

void Cobalt_LevelSelection::WatchVideo(ButtonList buttons, ModeType mode, int num) {
    // Availability is checked at the press, not when the badge is shown, so an offer can still end
    // in the no-video notice. Progress changes only once the reward callback runs.
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        OpenNoVideoPanel();
        return;
    }
    eng::Ref<Cobalt_LevelSelection> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self, buttons, mode, num] {
        if (self) self->UnlockLevelReawded(buttons, mode, num);
    });
}

// Applies the reward. The argument num serves only to hide the watched badge; the counter goes up
// by one from its saved value, whatever num is. The rebuild at the end moves the offer to the next
// level.
void Cobalt_LevelSelection::UnlockLevelReawded(ButtonList which, ModeType mode, int num) {
    menu::setActive(RewardedPanel, true);
    auto& buttons = list(which);
    if (num >= 0 && static_cast<size_t>(num) < buttons.size() && buttons[num]) showFace(*buttons[num], 1, false);
    const ModeProgress p = progressOf(mode);
    if (!p.counter) return; // modes without a counter unlock nothing
    const int last = static_cast<int>(buttons.size()) - 1;
    *p.counter += 1;
    // The counter is kept within the list. With 6 buttons last is 5, so a counter raised from 5 to
    // 6 marks the mode complete and returns to 5; the rebuild then opens index 5 through its
    // completed branch. With no buttons last is -1, and the counter becomes 0.
    if (*p.counter > last) {
        *p.complete = true;
        *p.counter = std::max(last, 0);
    }
    // Saved before the rebuild, so the paid-for level is stored even if the list is never shown
    // again.
    Cobalt_SaveLoad::SaveProgress();
    if (mode == ModeType::SpaceShipMode) {
        LevelsInitSpaceshipMode();
    } else {
        // War and career mode resolve to the same counter in progressOf, so the next video offer
        // raises the same progress under either name.
        const ModeType shown = mode == ModeType::WarMode ? ModeType::CareerMode : mode;
        LevelsInitCareerMode(shown, *p.counter, *p.complete);
    }
}

void Cobalt_LevelSelection::PlayLevel(int level) {
    if (async) return; // one load at a time: a second touch while loading changes nothing
    // The session values come first because the scene choice reads them, and the panels go up
    // before LevelStart because a load that fails at once takes them down again inside that call.
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = level;
    gm.SessionStatus = 1;
    gm.levelselectionPanel = false;
    if (gm.CurrentMode == ModeType::WarMode) menu::setActive(LoadingWarModeTips, true);
    if (gm.CurrentMode == ModeType::CareerMode) menu::setActive(LoadingCareerModeTips, true);
    menu::setActive(LoadingScreen, true);
    LevelStart();
    LogEvents::Screen("level_selection_completed", "completed");
}

// The checks run from the most specific to the least. Spaceship mode has its own two scenes, and
// any other mode except WarMode yields none. In war mode the unfinished tutorial wins, then the
// transformed shape, then the robot number: TransformMode Shark gives "GamePlayShark" even when
// CurrentPlayer is 3.
std::string Cobalt_LevelSelection::SceneForCurrentChoice() {
    const GameManager& gm = GameManager::Instance();
    if (gm.CurrentMode == ModeType::SpaceShipMode)
        return gm.isSpaceshipFirstSession ? "GameplaySpaceshipCutscene" : "GameplaySpaceship";
    if (gm.CurrentMode != ModeType::WarMode) return "";
    if (!tutorialDone() && gm.TransformMode == ModeType::WarMode) return "CutSceneUpdate";
    switch (gm.TransformMode) {
    case ModeType::DolphinMode:
    case ModeType::CrocodileMode: return "GamePlayDolphin";
    case ModeType::JetSkeeMode: return "GamePlayJetSki";
    case ModeType::SubmarineMode: return "GamePlaySubmrine";
    case ModeType::Shark: return "GamePlayShark";
    default: break;
    }
    // Reached when the shape names no scene of its own. With TransformMode WarMode, the tutorial
    // done and CurrentPlayer 2, the result is "GamePlaySubmrine".
    switch (gm.CurrentPlayer) {
    case 0: return "GamePlayDolphin";
    case 1: return "GamePlayShark";
    case 2: return "GamePlaySubmrine";
    case 3: return "GamePlayJetSki";
    default: return "";
    }
}

void Cobalt_LevelSelection::LevelStart() {
    Cobalt_AdsManager::HideBanner();
    const std::string scene = SceneForCurrentChoice();
    if (scene.empty()) {
        // A mode of no level family, or a robot number the game does not have.
        eng::Log::warning("No scene to load for mode " + std::to_string(static_cast<int>(GameManager::Instance().TransformMode)) +
                          " and player " + std::to_string(GameManager::Instance().CurrentPlayer));
        // Uses the common failure path, so the loading screen opened by PlayLevel does not stay
        // up.
        LoadFailed("");
        return;
    }
    // The frame update follows the load on the loading bar until the new scene replaces this one.
    LoadAsync(scene);
}

void Cobalt_LevelSelection::LoadAsync(const std::string& scene) {
    loadingScene = scene;
    // While this handle is set, PlayLevel and the back key do nothing. Only LoadFailed clears it,
    // so after a successful start the screen stays blocked until the scene is replaced.
    async = eng::SceneManager::loadSceneAsync(scene);
    // A scene missing from the build fails at once, and the engine has logged it.
    if (async->failed()) LoadFailed(scene);
}

void Cobalt_LevelSelection::LoadFailed(const std::string& scene) {
    // Dropping the handle is what lets the player choose again; the rest puts the screen back to
    // how it looked before the press.
    async.reset();
    loadingScene.clear();
    menu::setActive(LoadingScreen, false);
    menu::setActive(LoadingWarModeTips, false);
    menu::setActive(LoadingCareerModeTips, false);
    menu::setFill(FillBar, 0.0f);
    menu::setText(SceneMissingText, scene.empty() ? std::string("This level cannot be played yet") : "\"" + scene + "\" is not in this build yet");
    menu::setActive(SceneMissingNotice, true);
    // A second failure restarts the countdown. With failures at 0 and 2 seconds the notice goes at
    // 5 seconds, not at 3 when the first call was due.
    cancelInvoke("HideSceneMissingNotice");
    invoke("HideSceneMissingNotice", 3.0);
}

void Cobalt_LevelSelection::HideSceneMissingNotice() { menu::setActive(SceneMissingNotice, false); }

// Skips the scene choice and loads a fixed scene, leaving the stored mode and level as they were.
// The bar and the failure notice work as for a level, since both follow from LoadAsync.
void Cobalt_LevelSelection::EndlessMode() {
    Cobalt_AdsManager::HideBanner();
    menu::setActive(LoadingScreen, true);
    LoadAsync("Endless Mode");
}

void Cobalt_LevelSelection::BackBtn() {
    Cobalt_AdsManager::HideBanner();
    menu::setActive(LoadingScreen, true);
    GameManager::Instance().OnLevelComplete = false;
    // This load does not pass through LoadAsync, so async stays empty and update does not move the
    // bar.
    eng::SceneManager::loadScene(toString(PreviousScene));
    LogEvents::Screen("level_selection_to_player_selection", "completed");
}

// Only stores the world and updates the label; no scene is loaded here. The panel goes away after
// one second through DisableLoadingPanel, which also asks for an interstitial.
void Cobalt_LevelSelection::EnvironmentSelection(int Env_Nbr) {
    menu::setActive(LoadingScreen, true);
    GameManager::Instance().CurrentEnvironment = Env_Nbr;
    ShowChosenEnvironment();
    invoke("DisableLoadingPanel", 1.0);
}

void Cobalt_LevelSelection::FallBackToCity() {
    constexpr int city = static_cast<int>(EnviormantType::City);
    if (GameManager::Instance().CurrentEnvironment == city) return;
    GameManager::Instance().CurrentEnvironment = city;
    ShowChosenEnvironment();
}

void Cobalt_LevelSelection::ShowChosenEnvironment() {
    // The empty first entry lines the names up with environment numbers that start at 1, so 3
    // gives "WORLD: NIGHT". A number outside 1 to 4 leaves the label as it was. A new world needs
    // both a name and a wider range check.
    static const char* const names[] = {"", "CITY", "MOUNTAINS", "NIGHT", "RAIN"};
    const int chosen = GameManager::Instance().CurrentEnvironment;
    if (chosen >= 1 && chosen <= 4) menu::setText(EnvironmentLabel, std::string("WORLD: ") + names[chosen]);
}

// Ends the short loading display of ModeSelect and EnvironmentSelection. Because it also requests
// an interstitial, it is not a plain way to hide the panel.
void Cobalt_LevelSelection::DisableLoadingPanel() {
    menu::setActive(LoadingScreen, false);
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::LevelSelection, false);
}

void Cobalt_LevelSelection::OpenNoVideoPanel() { menu::flashNotice(*this, NoVideoPanel); }

void Cobalt_LevelSelection::Delay() { menu::setActive(NoVideoPanel, false); }

} // namespace game
