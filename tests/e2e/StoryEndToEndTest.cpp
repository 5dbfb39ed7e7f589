// A new player's first minutes played by the game binary, headless, from the scripts beside
// this file, through the input layer and the buttons only: the tutorial's twenty steps, each
// done by pressing what its hint points at, and the hand-over to the first gameplay scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

using test::kScripts;

class Story : public ::testing::Test {
protected:
    // Runs one script from `scene` with a fresh data folder; returns the dump.
    // `scene` empty: the game's own first scene, as a player starts it.
    json play(const std::string& scene, const std::string& script) {
        const fs::path dump = dir_ / (script + ".dump.json");
        const std::string start = scene.empty() ? "--offline" : "--scene " + scene;
        test::GameRun r = test::runGame("--headless --quiet " + start + " --data-dir " + (dir_ / "data").string() +
                                        " --script " + (kScripts / (script + ".json")).string() + " --dump " + dump.string());
        EXPECT_EQ(r.status, 0) << r.output;
        return test::readJsonFile(dump);
    }
    static void expectNoProblems(const json& dump) {
        for (const auto& l : dump["log"]) EXPECT_EQ(l["level"], "info") << l["text"];
    }
    // What an earlier run of the app left in the settings store.
    void storeSetting(const std::string& key, int value) {
        fs::create_directories(dir_ / "data");
        json settings;
        settings[key] = {{"type", "int"}, {"value", value}};
        std::ofstream(dir_ / "data" / "settings.json") << settings.dump(2);
    }

    testutil::TempDir dir_;
};

TEST_F(Story, AFreshInstallGoesThroughTheMenusTheCutsceneAndTheTutorialAndTheNextCareerStartSkipsBoth) {
    json dump = play("", "first_minutes_from_a_fresh_install");
    EXPECT_EQ(test::sceneLoads(dump), (std::vector<std::string>{"ConsentScreen", "SplashScreen", "MainMenu", "PlayerSelection", "LevelSelection",
                                               "CutSceneUpdate", "GamePlayTutorial", "GamePlayDolphin", "LevelSelection",
                                               "GamePlayDolphin"}))
        << "the second start of the career card goes straight to the level";
    EXPECT_EQ(dump["settings"]["Tutorial"], "1");
    expectNoProblems(dump);
}

TEST_F(Story, TheTutorialIsPlayedThroughItsTwentyStepsAndHandsOverToTheRobotsCity) {
    json dump = play("GamePlayTutorial", "tutorial_all_twenty_steps");
    EXPECT_EQ(dump["scene"], "GamePlayDolphin") << "robot 0's city follows the tutorial";
    EXPECT_EQ(dump["settings"]["Tutorial"], "1") << "the tutorial is stored as done";
    expectNoProblems(dump);
}

TEST_F(Story, AJumpKeyPressedOutOfTurnLeavesTheLessonsInTheirOrder) {
    // Space (or the pad's A) jumps whatever is on screen: once while the commander talks and
    // once in the tornado lesson. The script finds each lesson with its own hint and car.
    json dump = play("GamePlayTutorial", "tutorial_jumps_out_of_turn");
    expectNoProblems(dump);
}

TEST_F(Story, TheTutorialPausesByEscapeOrItsButtonAndItsMenuButtonLeavesForTheMainMenuUnfinished) {
    // Esc during the commander's talk holds the lessons (the punch hint waits, a jump pressed
    // under the panel is not made); RESUME goes on; later the pause button and MENU leave.
    json dump = play("GamePlayTutorial", "tutorial_paused_then_left_for_the_menu");
    EXPECT_EQ(dump["scene"], "MainMenu");
    EXPECT_EQ(dump["timeScale"], 1.0) << "the menu runs";
    EXPECT_FALSE(dump["settings"].contains("Tutorial")) << "leaving is not finishing";
    expectNoProblems(dump);
}

TEST_F(Story, TheWaterLessonsDolphinSwimmingHeadOnIntoTheQuayIsOfferedNoWayBackToTheRobot) {
    // The twenty steps up to the water lesson, then the dolphin turns round and swims into the
    // quay, where a city's dolphin would get ROBOT: here no lesson asks for it.
    const json steps = test::readJsonFile(kScripts / "tutorial_all_twenty_steps.json");
    json script = json::array();
    for (const auto& a : steps) {
        if (a.contains("at") && a["at"].get<double>() >= 94.0) break;
        script.push_back(a);
    }
    for (const json& a : json::parse(R"([
        {"at": 94.0, "action": "expectActive", "path": "Canvas/Hints/PressWaterFirePanel", "value": true},
        {"action": "axis", "axis": "Horizontal", "value": 1, "for": 2.0},
        {"at": 96.1, "action": "axis", "axis": "Vertical", "value": 1, "for": 6.0},
        {"at": 103.0, "action": "expectField", "path": "AllPlayers/DolphinRobot", "component": "Dolphin_Controller", "field": "move", "value": false},
        {"action": "expectActive", "path": "Canvas/BackButtons/WaterBack", "value": false},
        {"action": "expectActive", "path": "Canvas/Hints/PressWaterFirePanel", "value": true}])"))
        script.push_back(a);
    std::ofstream(dir_.path() / "tutorial_dolphin_at_the_quay.json") << script.dump(1);
    const fs::path dump = dir_.path() / "quay.dump.json";
    test::GameRun r = test::runGame("--headless --quiet --scene GamePlayTutorial --data-dir " + (dir_.path() / "data").string() + " --script " +
                                    (dir_.path() / "tutorial_dolphin_at_the_quay.json").string() + " --dump " + dump.string());
    EXPECT_EQ(r.status, 0) << r.output;
    expectNoProblems(test::readJsonFile(dump));
}

TEST_F(Story, TheAimKeyInTheMeleeLessonsLeavesTheirButtonsOnScreen) {
    // Z before the aiming lesson offers the aim button neither aims nor hides the punch and
    // kick buttons the lessons point at; the lessons go on in their order.
    json dump = play("GamePlayTutorial", "tutorial_aim_key_in_the_melee_lessons");
    expectNoProblems(dump);
}

TEST_F(Story, TheStoryCutsceneFliesInTalksBlowsUpTheBoatAndLeadsAFirstTimePlayerIntoTheTutorial) {
    json dump = play("CutSceneUpdate", "story_cutscene_into_the_tutorial");
    EXPECT_EQ(dump["scene"], "GamePlayTutorial");
    EXPECT_EQ(dump["session"]["GameManager"]["isCareerFirstSession"], false);
    expectNoProblems(dump);
}

TEST_F(Story, AfterTheTutorialTheStoryCutsceneOffersSkipAndItsSkipLandsInTheRobotsCity) {
    storeSetting("Tutorial", 1);
    json dump = play("CutSceneUpdate", "story_cutscene_skipped");
    EXPECT_EQ(dump["scene"], "GamePlayDolphin");
    expectNoProblems(dump);
}

TEST_F(Story, TheSkydiveIsJumpedAndSteeredIntoTheSpaceshipAndLaterRunsMaySkipIt) {
    json first = play("GameplaySpaceshipCutscene", "skydive_into_the_spaceship");
    EXPECT_EQ(first["settings"]["FirstTimeSpaceShipCutscene"], "1") << "seen to its end once";
    EXPECT_EQ(first["scene"], "GameplaySpaceship") << "the cutscene's end starts the spaceship level";
    expectNoProblems(first);
    json second = play("GameplaySpaceshipCutscene", "spaceship_cutscene_skipped");
    EXPECT_EQ(second["scene"], "GameplaySpaceship") << "its skip lands there too";
    expectNoProblems(second);
}

} // namespace
