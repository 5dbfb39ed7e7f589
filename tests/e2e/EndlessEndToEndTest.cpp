// The endless run played through by the game binary, headless, from the scripts beside this
// file: the lane presses of each script dodge the traffic of the run (which a fixed seed makes
// the same every time), and the run ends each way it can: by the clock, by an empty tank, by
// the crash that uses up the last hit, or by the player leaving for the main menu. The coins
// picked up on the way must be in the save file afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

using test::kScripts;

struct Drive {
    json dump;
    json save;
};

class EndlessRoad : public ::testing::Test {
protected:
    Drive play(const std::string& script, double seconds, const std::string& extra = "") {
        return playFile(kScripts / (script + ".json"), seconds, extra);
    }
    Drive playFile(const fs::path& script, double seconds, const std::string& extra = "") {
        const fs::path dump = dir_ / (script.stem().string() + ".dump.json");
        test::GameRun r = test::runGame("--headless --quiet --scene \"Endless Mode\" --seconds " + std::to_string(seconds) + " " + extra +
                                        " --data-dir " + (dir_ / "data").string() + " --script " + script.string() +
                                        " --dump " + dump.string());
        EXPECT_EQ(r.status, 0) << r.output;
        return {test::readJsonFile(dump), test::readJsonFile(dir_ / "data" / "SavedGame.json")};
    }
    // A script of this folder with one more action after its last, written beside the run's dump.
    fs::path extended(const std::string& script, json action) {
        json actions = test::readJsonFile(kScripts / (script + ".json"));
        actions.push_back(std::move(action));
        const fs::path out = dir_ / (script + "_then.json");
        std::ofstream(out) << actions.dump(1);
        return out;
    }
    static const json* component(const json& dump, const std::string& path, const std::string& type) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return &c;
        return nullptr;
    }
    static int coins(const Drive& r) { return r.dump["session"]["SaveData"]["Coins"].get<int>(); }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_F(EndlessRoad, AReturningPlayerPicksTheEndlessCardFromTheMainMenuDrivesAndComesBack) {
    if (!test::machineOnline()) GTEST_SKIP() << "the game waits for the network before a run";
    // Consent given and the tutorial done in an earlier session, and the endless card's video
    // watched: the settings store keeps the card's unlock under its object's name.
    fs::create_directories(dir_ / "data");
    json settings;
    for (const char* key : {"IsFirsttime", "IsFirsttime1", "ConsentFormAnswer", "Tutorial", "EndlessMode"})
        settings[key] = {{"type", "int"}, {"value", 1}};
    std::ofstream(dir_ / "data" / "settings.json") << settings.dump(2);
    // The script checks on the way that the card is open, the run loads, a RIGHT press moves the
    // car one lane and the HUD's pause button opens the pause card.
    const fs::path dump = dir_ / "from_the_menu.dump.json";
    test::GameRun run = test::runGame("--headless --quiet --seconds 22 --data-dir " + (dir_ / "data").string() + " --script " +
                                      (kScripts / "endless_from_the_main_menu.json").string() + " --dump " + dump.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const json d = test::readJsonFile(dump);
    EXPECT_EQ(test::sceneLoads(d), (std::vector<std::string>{"ConsentScreen", "SplashScreen", "MainMenu", "PlayerSelection", "LevelSelection",
                                               "Endless Mode", "MainMenu"}));
    EXPECT_EQ(d["session"]["GameManager"]["TransformMode"], 13) << "the endless mode";
    const int earned = d["session"]["SaveData"]["Coins"].get<int>();
    EXPECT_GT(earned, 0) << "coins were picked up on the road";
    EXPECT_EQ(test::readJsonFile(dir_ / "data" / "SavedGame.json")["Coins"], earned) << "and kept on the way home";
    std::map<std::string, std::string> runEvents;
    std::ifstream lines(dir_ / "data" / "analytics.jsonl");
    for (std::string line; std::getline(lines, line);) {
        const json e = json::parse(line, nullptr, false);
        if (e.is_discarded() || e.value("name", "").rfind("endless_mode", 0) != 0) continue;
        for (const auto& [key, value] : e["parameters"].items()) runEvents[e["name"].get<std::string>() + "/" + key] += value.get<std::string>() + ";";
    }
    EXPECT_EQ(runEvents, (std::map<std::string, std::string>{{"endless_mode/endless_modestart", "started;"},
                                                             {"endless_mode_/endless_modeend", "ended;"}}))
        << "one start and one end of the run, no failure";
}

TEST_F(EndlessRoad, ARunEndsByTheClockAfterACheckpointAddedTimeAndKeepsItsCoins) {
    // Stopped just after the clock ran out, while the car still brakes towards the next gate.
    Drive r = play("endless_ends_by_the_clock", 40.8);
    EXPECT_EQ(r.dump["session"]["GameManager"]["currentGameState"], 2) << "the run is over";
    const json* gc = component(r.dump, "GameController", "GameplayController");
    ASSERT_NE(gc, nullptr);
    EXPECT_LE((*gc)["gameplayTimeInSeconds"].get<double>(), 0.0);
    EXPECT_GT((*gc)["totalGameplayTime"].get<double>(), 10.0) << "a checkpoint set the timer's reference to its new time";
    EXPECT_GT((*gc)["totalDistanceCovered"].get<double>(), 1000.0) << "past the first checkpoint";
    const json* car = component(r.dump, "Vehicle0(Clone)", "PlayerControl");
    ASSERT_NE(car, nullptr);
    EXPECT_GT((*car)["hit"].get<int>(), 0) << "the lane presses kept the car whole";
    EXPECT_GT(coins(r), 0);
    EXPECT_EQ(r.save["Coins"], coins(r)) << "the run's coins were saved when the clock ran out";
}

TEST_F(EndlessRoad, ARunOutOfTimeBrakesToAStopAndThenItsPanelSaysSoWithTheRunsCoinsAndDistance) {
    // The script finds the panel shut while the car still rolls and open, with the clock's
    // reason and no cracked glass, once it stands.
    Drive r = play("endless_ends_by_the_clock", 44.5);
    const json* body = component(r.dump, "Vehicle0(Clone)", "Rigidbody");
    const json* car = component(r.dump, "Vehicle0(Clone)", "PlayerControl");
    ASSERT_TRUE(body && car);
    EXPECT_NEAR((*body)["velocity"][2].get<double>(), 0.0, 0.05) << "the car has stopped";
    const json* speed = component(r.dump, "Canvas/HUD/Speed/Value", "Text");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ((*speed)["text"], "0 KMPH") << "the speed shown followed the car down";
    EXPECT_GT((*car)["hit"].get<int>(), 0) << "no crash ended it";
    const json* gc = component(r.dump, "GameController", "GameplayController");
    ASSERT_NE(gc, nullptr);
    EXPECT_LE((*gc)["gameplayTimeInSeconds"].get<double>(), 0.0) << "the gate it rolled through on its way to a stop gave no time";
    const json* earned = component(r.dump, "Canvas/Panels/LevelFailed/Card/Coins", "Text");
    const json* far = component(r.dump, "Canvas/Panels/LevelFailed/Card/Distance/Value", "Text");
    const json* hud = component(r.dump, "Canvas/HUD/Distance/Value", "Text");
    ASSERT_TRUE(earned && far && hud);
    EXPECT_GT(coins(r), 0);
    EXPECT_EQ((*earned)["text"], '+' + std::to_string(coins(r)) + " COINS");
    EXPECT_EQ((*far)["text"], (*hud)["text"]);
    EXPECT_NE((*far)["text"], "0 KM");
    EXPECT_EQ(r.save["Coins"], coins(r));
}

// The time-out panel's buttons, tapped where a finger would.
struct PanelButton {
    const char* name;
    const char* path;
    const char* scene;
};
void PrintTo(const PanelButton& b, std::ostream* os) { *os << b.name; }

class TimeOutPanel : public EndlessRoad, public ::testing::WithParamInterface<PanelButton> {};

TEST_P(TimeOutPanel, LeadsOnFromTheStoppedRun) {
    const PanelButton& b = GetParam();
    Drive r = playFile(extended("endless_ends_by_the_clock", {{"at", 44.5}, {"action", "tap"}, {"path", b.path}}), 45.5);
    ASSERT_EQ(r.dump["scene"], b.scene);
    EXPECT_GT(coins(r), 0);
    EXPECT_EQ(r.save["Coins"], coins(r)) << "the run's coins are kept";
    if (std::string(b.scene) == "Endless Mode") {
        EXPECT_EQ(r.dump["session"]["GameManager"]["currentGameState"], 1) << "a new run is under way";
        const json* gc = component(r.dump, "GameController", "GameplayController");
        ASSERT_NE(gc, nullptr);
        EXPECT_GT((*gc)["gameplayTimeInSeconds"].get<double>(), 25.0) << "with a full clock";
        EXPECT_LT((*gc)["totalDistanceCovered"].get<double>(), 100.0) << "from the start";
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TimeOutPanel,
                         ::testing::Values(PanelButton{"RetryStartsANewRun", "Canvas/Panels/LevelFailed/Card/Retry", "Endless Mode"},
                                           PanelButton{"MainMenuGoesHome", "Canvas/Panels/LevelFailed/Card/Menu", "MainMenu"}),
                         [](const ::testing::TestParamInfo<PanelButton>& i) { return std::string(i.param.name); });

TEST_F(EndlessRoad, ThePauseKeyPausesTheRunAndResumesIt) {
    // The script finds the pause panel up after the first Esc and gone after the second, and the
    // car still in its lane after an arrow key pressed while the panel was up.
    EXPECT_EQ(play("endless_pause_by_key", 2.3).dump["timeScale"], 0.0) << "paused";
    Drive r = play("endless_pause_by_key", 3.5);
    EXPECT_EQ(r.dump["timeScale"], 1.0) << "and running again";
}

TEST_F(EndlessRoad, AnEmptyTankEndsTheRunWithPetrolFinish) {
    // Each frame burns the same fuel whatever its length: short frames empty the tank within
    // the run's first clock time, before the first fuel station is reached in the right lane.
    Drive r = play("endless_petrol_finish", 18.5, "--frame-time 0.005");
    const json* car = component(r.dump, "Vehicle0(Clone)", "PlayerControl");
    ASSERT_NE(car, nullptr);
    EXPECT_GT((*car)["hit"].get<int>(), 0) << "not a crash";
    EXPECT_EQ(r.save["Coins"], coins(r));
}

TEST_F(EndlessRoad, TheCrashThatUsesUpTheLastHitEndsTheRunAndKeepsItsCoins) {
    Drive r = play("endless_crash_ends_the_run", 60.0);
    const json* car = component(r.dump, "Vehicle0(Clone)", "PlayerControl");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ((*car)["hit"], 0);
    EXPECT_GT(coins(r), 0);
    EXPECT_EQ(r.save["Coins"], coins(r)) << "the run's coins were saved at the failure";
    // The panel tells what the run earned (it started on a fresh save) and how far it went.
    const json* earned = component(r.dump, "Canvas/Panels/LevelFailed/Card/Coins", "Text");
    const json* far = component(r.dump, "Canvas/Panels/LevelFailed/Card/Distance/Value", "Text");
    const json* hud = component(r.dump, "Canvas/HUD/Distance/Value", "Text");
    ASSERT_TRUE(earned && far && hud);
    EXPECT_EQ((*earned)["text"], '+' + std::to_string(coins(r)) + " COINS");
    EXPECT_EQ((*far)["text"], (*hud)["text"]);
    EXPECT_NE((*far)["text"], "0 KM");
}

TEST_F(EndlessRoad, LeavingForTheMainMenuKeepsTheRunsCoins) {
    Drive r = play("endless_main_menu_keeps_the_coins", 6.5);
    EXPECT_EQ(r.dump["scene"], "MainMenu");
    EXPECT_GT(coins(r), 0);
    EXPECT_EQ(r.save["Coins"], coins(r));
}

TEST_F(EndlessRoad, TheThirdBoltLightsTheBoosterAndTheMagnetPullsTheCoinsOfBothNextLanes) {
    // The clock run's first eight seconds: two bolts, the magnet in lane 3, the third bolt, and
    // the third road patch's two coin rows in lanes 2 and 4 while the car keeps to lane 3.
    Drive r = play("endless_ends_by_the_clock", 8.0);
    const json* gc = component(r.dump, "GameController", "GameplayController");
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ((*gc)["boltsCollected"], 0) << "the count starts again after the third bolt";
    EXPECT_FLOAT_EQ((*gc)["maxBoosterLifeTime"].get<float>(), 5.0f) << "the bolt's five seconds of booster";
    EXPECT_GT((*gc)["boosterLifeTime"].get<double>(), 3.0);
    EXPECT_GT((*gc)["magnetLifeTime"].get<double>(), 0.0);
    int pulled = 0, left = 0;
    double carX = 0.0;
    for (const auto& o : r.dump["objects"]) {
        const std::string path = o["path"];
        if (path == "Vehicle0(Clone)") carX = o["position"][0].get<double>();
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < 8; ++c) {
                const std::string coin = "Coin" + std::to_string(row) + "_" + std::to_string(c);
                if (path == coin && !o["activeSelf"].get<bool>()) ++pulled; // taken after it left the road
                if (path == "Road/Patch2/Items/" + coin && o["activeSelf"].get<bool>()) ++left;
            }
    }
    EXPECT_NEAR(carX, 3.5, 0.3) << "the car stayed in lane 3";
    EXPECT_EQ(left, 0) << "no coin of either row is left on the road";
    EXPECT_GE(pulled, 16) << "the sixteen (and others before) flew to the car and were taken";
}

TEST_F(EndlessRoad, ARampThrowsTheCarIntoABarrelRollAtSpeedAndItLandsInItsLane) {
    Drive r = play("endless_ramp_jump_and_roll", 8.0);
    bool rolled = false;
    for (const auto& l : r.dump["log"]) rolled |= l["text"].get<std::string>().rfind("Time = ", 0) == 0;
    EXPECT_TRUE(rolled) << "the roll trigger timed a roll from the car's speed";
    for (const auto& o : r.dump["objects"]) {
        if (o["path"] == "Vehicle0(Clone)") {
            EXPECT_NEAR(o["position"][1].get<double>(), 0.6, 1e-3) << "back at the lane height";
        }
    }
}

TEST_F(EndlessRoad, AnArmedHelicopterTakesOffAtItsTriggerWeavesOverTheLanesAndDropsItsLoad) {
    // The clock run's lane presses, stopped half a second after the helicopter's drop.
    Drive r = play("endless_ends_by_the_clock", 35.6);
    const json* heli = component(r.dump, "Helicopter", "HelicopterLaneChangeAI");
    ASSERT_NE(heli, nullptr) << "released from its trigger, at the scene's root";
    EXPECT_NE((*heli)["changingLines"], 0) << "it has changed lanes";
    const json* gc = component(r.dump, "GameController", "GameplayController");
    EXPECT_EQ((*gc)["_isHelicopterActive"], false) << "one helicopter at a time";
    const double lanes[] = {-7.0, -3.5, 0.0, 3.5, 7.0};
    double heliX = 0.0, heliY = 0.0, crateY = 100.0;
    bool crate = false;
    for (const auto& o : r.dump["objects"]) {
        if (o["path"] == "Helicopter") {
            heliX = o["position"][0].get<double>();
            heliY = o["position"][1].get<double>();
        }
        if (o["path"] == "Crate") {
            crate = true;
            crateY = o["position"][1].get<double>();
        }
    }
    EXPECT_NEAR(heliX, lanes[(*heli)["currentLine"].get<int>()], 1.5) << "over its lane";
    EXPECT_TRUE(crate) << "the load left the helicopter";
    EXPECT_LT(crateY, heliY - 2.7) << "and falls to the road";
}

} // namespace
