// The level selection and the mode cards on a small fixture: a map panel of numbered level
// buttons with their two faces, a spaceship panel, the mode cards and their handler.
#include "game/menus/Cobalt_LevelSelection.h"
#include "game/menus/ModeSelectionButton.h"
#include "game/menus/SelectionHandler.h"

#include "engine/core/Project.h"
#include "engine/services/SettingsStore.h"
#include "MenuRig.h"

namespace game::test {
namespace {

// Builds a small level-selection scene by hand and checks which levels play, which are offered for
// a video, and which scene a choice loads. A touched mode card goes through SelectionHandler,
// which switches the mode and has Cobalt_LevelSelection redraw its buttons from a counter, the
// playable limit and a completion flag. GameManager carries the choice, SaveData the counters and
// SettingsStore the card unlocks and the tutorial state, so tests write these before the call that
// reads them. The world is stepped once before the button lists are used.
class LevelSelectionTest : public MenuRig {
protected:
    void SetUp() override {
        MenuRig::SetUp();
        auto* root = eng::GameObject::create("LevelSelection");
        levels = root->addComponent<Cobalt_LevelSelection>();
        handler = root->addComponent<SelectionHandler>();
        handler->levelSelection = eng::Ref<Cobalt_LevelSelection>(levels);
        map = eng::GameObject::create("MapPanel", root);
        // Created out of order: the list follows the numbers in the names, not the hierarchy.
        for (int n : {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) levelButton(map, n);
        space = eng::GameObject::create("SpacePanel", root);
        for (int n = 1; n <= 6; ++n) levelButton(space, n);
        loading = eng::GameObject::create("Loading", root);
        notice = eng::GameObject::create("Missing", root);
        noVideo = eng::GameObject::create("NoVideo", root);
        rewarded = eng::GameObject::create("Rewarded", root);
        rewarded->setActive(false);
        noVideo->setActive(false);
        levels->LevelsPanelCareerMode = eng::Ref<eng::GameObject>(map);
        levels->SpaceShipLevelsPanel = eng::Ref<eng::GameObject>(space);
        levels->LoadingScreen = eng::Ref<eng::GameObject>(loading);
        levels->SceneMissingNotice = eng::Ref<eng::GameObject>(notice);
        levels->NoVideoPanel = eng::Ref<eng::GameObject>(noVideo);
        levels->RewardedPanel = eng::Ref<eng::GameObject>(rewarded);
        // The handler and the level selection point at the same panel objects, so a panel switched
        // by one is what the other sees.
        handler->mapPanel = eng::Ref<eng::GameObject>(map);
        handler->spaceShipPanel = eng::Ref<eng::GameObject>(space);
        handler->NoVideoPanel = eng::Ref<eng::GameObject>(noVideo);
    }
    // The order of the children matters: faces() reads child 0 as the playable face and child 1 as
    // the video badge. The object's name is the level number by which the list is sorted.
    void levelButton(eng::GameObject* panel, int n) {
        auto* b = eng::GameObject::create(std::to_string(n), panel);
        b->addComponent<eng::Button>();
        eng::GameObject::create("Face", b);
        eng::GameObject::create("Video", b)->setActive(false);
    }
    // The object's name is also the settings key of the unlock, so two cards with one name share
    // it. CheckStatus comes last, once the badge is wired, and makes the badge match the stored
    // setting without waiting for a frame.
    ModeSelectionButton* card(const std::string& name, ModeType mode) {
        auto* go = eng::GameObject::create(name);
        auto* badge = eng::GameObject::create("Badge", go);
        auto* c = go->addComponent<ModeSelectionButton>();
        c->selectionHandler = eng::Ref<SelectionHandler>(handler);
        c->selectMode = mode;
        c->adImage = eng::Ref<eng::GameObject>(badge);
        c->RewardedPanel = eng::Ref<eng::GameObject>(rewarded);
        c->CheckStatus();
        return c;
    }
    // Levels count from 1 and the list from 0. at() throws if the list has not been filled yet or
    // the level is past its end.
    eng::Button* button(int level) { return levels->LevelButtonsCareerMode.at(static_cast<size_t>(level - 1)).get(); }
    // "P" playable, "V" offered for a video, "-" locked, one letter a level.
    std::string faces(const std::vector<eng::Ref<eng::Button>>& list) {
        std::string out;
        for (const auto& b : list) {
            const auto& kids = b->gameObject().transform().children();
            const bool face = kids[0]->activeSelf(), video = kids[1]->activeSelf();
            // The badge is tested first, so an offered level reads V whether or not its face is on
            // too. A dash needs both children off and the button dead; any other mix gives a
            // question mark, which no expected string contains, so a half-updated button fails the
            // test.
            out += video && b->interactable ? 'V' : face && b->interactable ? 'P' : !face && !video && !b->interactable ? '-' : '?';
        }
        return out;
    }

    Cobalt_LevelSelection* levels = nullptr;
    SelectionHandler* handler = nullptr;
    eng::GameObject *map = nullptr, *space = nullptr, *loading = nullptr, *notice = nullptr, *noVideo = nullptr, *rewarded = nullptr;
};

TEST_F(LevelSelectionTest, TheLevelListFollowsTheCounterThePlayableLimitAndTheCompletionFlag) {
    world.step(1.0f / 60);
    ASSERT_EQ(levels->LevelButtonsCareerMode.size(), 20u);
    // Button 2 was created first, so a list in hierarchy order would have 1 at this index.
    EXPECT_EQ(levels->LevelButtonsCareerMode[1]->gameObject().name(), "2");
    // The counter is the highest level opened and playable caps it. With 20 and 3, levels 1 to 3
    // play and 4 gets the video; with 6 and 7, the cap stops play at 6 and level 8 gets no video
    // because it lies past the cap.
    struct Case {
        const char* what;
        int playable, counter;
        bool complete;
        const char* expected;
    } cases[] = {
        {"car counter 3 of 20 playable: 1-3 play, 4 on video", 20, 3, false, "PPPV----------------"},
        {"6 playable, counter 5: 6 on video", 6, 5, false, "PPPPPV--------------"},
        {"6 playable, counter 7 once the sixth is won: nothing past 6 on video", 6, 7, false, "PPPPPP--------------"},
        {"6 playable and counter 8: 7 and 8 locked, no video for a level that cannot be played", 6, 8, false, "PPPPPP--------------"},
        {"6 playable, counter 19 complete: the last button stays locked", 6, 19, true, "PPPPPP--------------"},
        {"counter 20 not complete: no video badge at all", 20, 20, false, "PPPPPPPPPPPPPPPPPPPP"},
        {"counter 19 complete: the last level plays", 20, 19, true, "PPPPPPPPPPPPPPPPPPPP"},
        {"counter 1: only the first level and the second on video", 6, 1, false, "PV------------------"},
    };
    // The same twenty buttons are reused, so each call has to reset what the previous one drew:
    // the last case follows a fully open list and must lock eighteen buttons again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levels->PlayableLevels = c.playable;
        levels->LevelsInitCareerMode(ModeType::CarMode, c.counter, c.complete);
        EXPECT_EQ(faces(levels->LevelButtonsCareerMode), c.expected);
    }
}

TEST_F(LevelSelectionTest, AModeWithoutACounterOpensEveryPlayableLevelWhateverTheListShowedBefore) {
    world.step(1.0f / 60);
    levels->PlayableLevels = 6;
    for (ModeType mode : {ModeType::JetSkeeMode, ModeType::FlyMode, ModeType::SubmarineMode}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SaveData::Instance->WarModeLevel = 3;
        // Career is shown first to leave a video badge on 4 and locks on 5 and 6. The next switch
        // has to clear these, not just add to them.
        handler->SwitchMode(ModeType::CareerMode);
        ASSERT_EQ(faces(levels->LevelButtonsCareerMode), "PPPV----------------");
        handler->SwitchMode(mode);
        EXPECT_EQ(faces(levels->LevelButtonsCareerMode), "PPPPPP--------------");
        EXPECT_EQ(GameManager::Instance().TransformMode, mode);
    }
}

TEST_F(LevelSelectionTest, AVideoUnlocksTheNextLevelSavesItAndStopsAtTheLastButton) {
    startAds();
    levels->PlayableLevels = 20;
    // The save and the call below both get 3: the call draws the list, while the video raises the
    // counter in the save.
    SaveData::Instance->CarModeLevel = 3;
    world.step(1.0f / 60);
    levels->LevelsInitCareerMode(ModeType::CarMode, 3, false);
    button(4)->Click();
    watchToTheEnd();
    EXPECT_TRUE(rewarded->activeSelf());
    EXPECT_EQ(SaveData::Instance->CarModeLevel, 4);
    EXPECT_EQ(reloaded().CarModeLevel, 4) << "the unlock is in the file at once";
    EXPECT_EQ(faces(levels->LevelButtonsCareerMode), "PPPPV---------------");
    // Counter 19 of 20 buttons: the video opens the last level through the completion flag.
    SaveData::Instance->CarModeLevel = 19;
    levels->LevelsInitCareerMode(ModeType::CarMode, 19, false);
    button(20)->Click();
    watchToTheEnd();
    // There is no button 21 to offer next, so the counter stays at 19 and the flag alone opens the
    // last level.
    EXPECT_EQ(SaveData::Instance->CarModeLevel, 19);
    EXPECT_TRUE(SaveData::Instance->carModeComplete);
    EXPECT_EQ(faces(levels->LevelButtonsCareerMode), "PPPPPPPPPPPPPPPPPPPP");
}

TEST_F(LevelSelectionTest, WithoutAVideoTheNoticeShowsForTwoSecondsAndAnotherTouchRestartsThem) {
    world.step(1.0f / 60);
    levels->LevelsInitCareerMode(ModeType::CarMode, 1, false);
    // startAds() has not been called in this test, so the touch finds no video to play.
    button(2)->Click();
    EXPECT_TRUE(noVideo->activeSelf());
    stepFor(world, 1.5);
    button(2)->Click();
    // Now 2.5 s after the first touch but only 1.0 s after the second. A timer left over from the
    // first would have closed the panel at 2.0 s.
    stepFor(world, 1.0);
    EXPECT_TRUE(noVideo->activeSelf()) << "2 s from the second touch";
    // 2.1 s after the second touch, just past its two seconds.
    stepFor(world, 1.1);
    EXPECT_FALSE(noVideo->activeSelf());
    EXPECT_EQ(SaveData::Instance->CarModeLevel, 1);
}

TEST_F(LevelSelectionTest, EachChoiceLoadsTheSceneOfItsModeFormOrRobot) {
    // Without this, the rows with WarMode in both fields would give the new player's cutscene
    // instead of the robot's scene.
    eng::SettingsStore::setInt("Tutorial", 1);
    GameManager& gm = GameManager::Instance();
    // A form with a scene of its own wins over the robot: JetSkeeMode with player 0 gives the jet
    // ski scene, though player 0 alone gives the dolphin. Car and drone have none, so the player
    // number decides: 2 gives the submarine and 3 the jet ski.
    struct Case {
        ModeType current, transform;
        int player;
        bool firstSpaceship;
        const char* scene;
    } cases[] = {
        {ModeType::WarMode, ModeType::WarMode, 0, true, "GamePlayDolphin"},
        {ModeType::WarMode, ModeType::WarMode, 1, true, "GamePlayShark"},
        {ModeType::WarMode, ModeType::CarMode, 2, true, "GamePlaySubmrine"},
        {ModeType::WarMode, ModeType::DroneMode, 3, true, "GamePlayJetSki"},
        {ModeType::WarMode, ModeType::CrocodileMode, 3, true, "GamePlayDolphin"},
        {ModeType::WarMode, ModeType::JetSkeeMode, 0, true, "GamePlayJetSki"},
        {ModeType::WarMode, ModeType::SubmarineMode, 0, true, "GamePlaySubmrine"},
        {ModeType::WarMode, ModeType::Shark, 0, true, "GamePlayShark"},
        {ModeType::WarMode, ModeType::WarMode, 4, true, ""},
        {ModeType::SpaceShipMode, ModeType::SpaceShipMode, 0, true, "GameplaySpaceshipCutscene"},
        {ModeType::SpaceShipMode, ModeType::SpaceShipMode, 0, false, "GameplaySpaceship"},
    };
    for (const Case& c : cases) {
        gm.CurrentMode = c.current;
        gm.TransformMode = c.transform;
        gm.CurrentPlayer = c.player;
        gm.isSpaceshipFirstSession = c.firstSpaceship;
        EXPECT_EQ(Cobalt_LevelSelection::SceneForCurrentChoice(), c.scene)
            << "mode " << static_cast<int>(c.transform) << ", player " << c.player;
    }
    // Before the tutorial, the career card's levels begin with the new player's cutscene; the
    // other modes are not affected.
    eng::SettingsStore::setInt("Tutorial", 0);
    gm.CurrentMode = ModeType::WarMode;
    gm.TransformMode = ModeType::WarMode;
    // Player 2 would otherwise lead to the submarine scene, so the cutscene below shows that the
    // tutorial is checked before the robot.
    gm.CurrentPlayer = 2;
    EXPECT_EQ(Cobalt_LevelSelection::SceneForCurrentChoice(), "CutSceneUpdate");
    gm.TransformMode = ModeType::CarMode;
    EXPECT_EQ(Cobalt_LevelSelection::SceneForCurrentChoice(), "GamePlaySubmrine");
}

TEST_F(LevelSelectionTest, AChoiceWhoseSceneIsNotInTheBuildLeavesThePlayerOnTheListWithANotice) {
    eng::SettingsStore::setInt("Tutorial", 1);
    world.step(1.0f / 60);
    GameManager& gm = GameManager::Instance();
    gm.CurrentMode = ModeType::WarMode;
    gm.TransformMode = ModeType::WarMode;
    gm.CurrentPlayer = 1; // the second robot's scene
    // A build whose list does not hold the second robot's scene yet.
    if (!eng::Project::loaded()) eng::Project::load();
    // Read after the project is loaded, so that what is put back later is the project's own list.
    const std::vector<std::string> shipped = eng::Project::buildList();
    eng::Project::setBuildList({"MainMenu", "PlayerSelection", "LevelSelection"});
    // The build list is shared by the whole process. A destructor puts it back however the test
    // ends; otherwise later tests would find only three scenes in it.
    struct Restore {
        std::vector<std::string> list;
        ~Restore() { eng::Project::setBuildList(list); }
    } restore{shipped};
    eng::LogCapture log;
    levels->PlayLevel(2);
    world.step(1.0f / 60);
    // The chosen level is recorded even though its scene cannot be loaded.
    EXPECT_EQ(gm.CurrentLevel, 2);
    EXPECT_FALSE(loading->activeSelf()) << "no loading screen that never ends";
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1) << "the missing scene is logged once";
    stepFor(world, 3.1);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(eng::GameObject::find("LevelSelection/MapPanel/1")) << "still on the list: no scene replaced it";
    // The list still works: another touch tries again and fails the same way.
    levels->PlayLevel(1);
    world.step(1.0f / 60);
    EXPECT_TRUE(notice->activeSelf());
    // The capture counts from its creation, so the second failed try brings the total to two.
    EXPECT_EQ(log.count(eng::LogLevel::Error), 2);
}

TEST_F(LevelSelectionTest, ModeCardsAreLockedButCareerAndAVideoUnlocksACardForGood) {
    auto* career = card("CareerCard", ModeType::CareerMode);
    auto* car = card("CarCard", ModeType::CarMode);
    auto* drone = card("DroneCard", ModeType::DroneMode);
    career->adImage->setActive(false);
    world.step(1.0f / 60);
    EXPECT_TRUE(car->adImage->activeSelf());
    EXPECT_TRUE(drone->adImage->activeSelf());
    // Career starts without a video, on the war counter.
    SaveData::Instance->WarModeLevel = 3;
    levels->PlayableLevels = 20;
    career->SelectMode();
    // The career card does not store its own mode: both fields become WarMode.
    EXPECT_EQ(GameManager::Instance().TransformMode, ModeType::WarMode);
    EXPECT_EQ(GameManager::Instance().CurrentMode, ModeType::WarMode);
    EXPECT_TRUE(map->activeSelf());
    EXPECT_EQ(faces(levels->LevelButtonsCareerMode).substr(0, 5), "PPPV-");
    // No video: the card stays locked and the notice shows.
    car->SelectMode();
    EXPECT_TRUE(noVideo->activeSelf());
    EXPECT_EQ(car->Unlocked(), 0);
    // Ads start only now, so the touch above had no video and the next one does.
    startAds();
    // Puts a known mode in place, so the check after the video can tell whether the car mode
    // started by itself.
    GameManager::Instance().TransformMode = ModeType::WarMode;
    car->SelectMode();
    watchToTheEnd();
    EXPECT_TRUE(rewarded->activeSelf());
    EXPECT_FALSE(car->adImage->activeSelf());
    EXPECT_EQ(eng::SettingsStore::getInt("CarCard"), 1);
    EXPECT_EQ(GameManager::Instance().TransformMode, ModeType::WarMode) << "the mode starts at the next touch, not by itself";
    EXPECT_TRUE(drone->adImage->activeSelf()) << "another card stays locked";
    car->SelectMode();
    EXPECT_EQ(GameManager::Instance().TransformMode, ModeType::CarMode);
    // A card of the same object name shares the unlock; a reset of the progress keeps it.
    SaveData::Instance = std::make_shared<SaveData>();
    auto* twin = card("CarCard", ModeType::CarMode);
    EXPECT_FALSE(twin->adImage->activeSelf());
}

TEST_F(LevelSelectionTest, AnUnlockKeyThatIsNotAWholeNumberLeavesTheCardLockedWithAWarning) {
    eng::SettingsStore::setString("BikeCard", "yes");
    // The stored type decides, not the value: 1.0 kept as a float does not count as the whole
    // number 1 that an unlock writes.
    eng::SettingsStore::setFloat("DroneCard", 1.0f);
    // Has to exist before the cards are made, since card() calls CheckStatus, which reads the key
    // and logs the warning.
    eng::LogCapture log;
    auto* bike = card("BikeCard", ModeType::BikeMode);
    auto* drone = card("DroneCard", ModeType::DroneMode);
    EXPECT_TRUE(bike->adImage->activeSelf());
    EXPECT_TRUE(drone->adImage->activeSelf());
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "The setting \"BikeCard\" is not a whole number; the card stays locked"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "The setting \"DroneCard\" is not a whole number; the card stays locked"));
    bike->SelectMode();
    EXPECT_EQ(GameManager::Instance().TransformMode, ModeType::WarMode) << "nothing started";
}

TEST_F(LevelSelectionTest, BeforeTheTutorialOnlyTheFirstModeCardCanBeTouched) {
    for (const char* name : {"Career", "Car", "Bike"}) {
        auto* go = eng::GameObject::create(name);
        // Added before the first frame, which is when the restriction is applied.
        levels->lastModesBtn.emplace_back(go->addComponent<eng::Button>());
    }
    world.step(1.0f / 60);
    EXPECT_TRUE(levels->lastModesBtn[0]->interactable);
    EXPECT_FALSE(levels->lastModesBtn[1]->interactable);
    EXPECT_FALSE(levels->lastModesBtn[2]->interactable);
}

TEST_F(LevelSelectionTest, TheSpaceshipListFollowsItsCounterOrOnlyThePlayableLimit) {
    // Counter 2 under a limit of 6 lets levels 1 and 2 play, puts the video on 3 and locks the
    // remaining three.
    SaveData::Instance->SpaceshipModeLevel = 2;
    levels->PlayableLevels = 6;
    world.step(1.0f / 60);
    eng::LogCapture log;
    handler->SwitchMode(ModeType::SpaceShipMode);
    EXPECT_EQ(GameManager::Instance().CurrentMode, ModeType::SpaceShipMode);
    EXPECT_TRUE(space->activeSelf());
    EXPECT_EQ(faces(levels->LevelButtonsSpaceshipMode), "PPV---");
    EXPECT_TRUE(log.contains("Level For Watch Video SpaceShip >> 2"));
    EXPECT_TRUE(loading->activeSelf());
    // The loading screen shown by the switch must go away by itself within this time.
    stepFor(world, 1.1);
    EXPECT_FALSE(loading->activeSelf());
    // With the lock off the counter is ignored: it is still 2, yet four buttons can be touched, as
    // many as the playable limit.
    levels->Locked = false;
    levels->PlayableLevels = 4;
    levels->LevelsInitSpaceshipMode();
    int interactable = 0;
    for (auto& b : levels->LevelButtonsSpaceshipMode) interactable += b->interactable;
    EXPECT_EQ(interactable, 4);
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

// The shipped level-selection scene loading the harbour city: the bar moves through several
// values on its way to full while the level builds over several frames.
TEST_F(MenuRig, TheLoadingBarFollowsTheLevelsLoadThroughSeveralValues) {
    // With the tutorial open, level 1 would lead to the cutscene and not to the scene expected
    // below.
    eng::SettingsStore::setInt("Tutorial", 1);
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("LevelSelection"));
    world.step(1.0f / 60);
    auto* career = eng::GameObject::findByPath("Canvas/Safe/Modes/CareerMode", false);
    ASSERT_NE(career, nullptr);
    career->getComponent<eng::Button>()->Click();
    auto* level = eng::GameObject::findByPath("Canvas/Safe/Map/Levels/1", false);
    ASSERT_NE(level, nullptr);
    auto* bar = eng::GameObject::findByPath("Canvas/LoadingScreen/Bar/Fill", true)->getComponent<eng::Image>();
    // The level's arrival destroys the loading screen along with its scene. The reference then
    // tests false, which ends the loop, where the raw pointer would dangle.
    eng::Ref<eng::Image> fill(bar);
    level->getComponent<eng::Button>()->Click();
    std::vector<float> fills;
    // At most 600 frames, ten seconds of game time, so a load that never finishes fails the checks
    // below instead of hanging.
    for (int i = 0; i < 600 && fill; ++i) {
        world.step(1.0f / 60);
        // Tested again because the step itself may have destroyed the bar. Only changed values are
        // kept, so a bar that rests for many frames adds one entry.
        if (fill && (fills.empty() || fills.back() != fill->fillAmount)) fills.push_back(fill->fillAmount);
    }
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GamePlayDolphin");
    int between = 0;
    // Empty and full are left out: a bar going 0, 0.3, 0.6, 0.9, 1 counts three.
    for (float f : fills) between += f > 0.0f && f < 1.0f;
    EXPECT_GE(between, 3) << "the bar moved in steps, not from empty to full";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "and never back";
}

} // namespace
} // namespace game::test
