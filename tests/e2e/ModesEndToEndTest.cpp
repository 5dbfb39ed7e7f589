// Level one of every mode that leads to a level, played through the game binary by clicks and
// the input layer alone, each from the level selection: the mode's card, its level 1, the
// scene the mode loads, the form it starts in, and the fight to the level-complete panel. The
// player has finished the tutorial, seen the spaceship's first cutscene and once watched the
// card's video (the video itself is played by the menus' own end-to-end run); the test reads
// what the run left: the scene, the save file (the mode's counter on level 2 where the mode
// keeps one, the kills' coins paid, shown on the HUD and on the won panel), the analytics lines
// and the log.
#include <gtest/gtest.h>

#include <algorithm>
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
using Names = std::vector<std::string>;

using test::kScripts;

struct Mode {
    const char* name;      // of the case and of its script, "<name>_mode_level1_won_from_the_level_selection.json"
    const char* card;      // the mode card's object, also its unlock key in the settings store
    const char* scene;     // where its level 1 is played
    int transformMode;     // what the card writes into the session
    const char* counter;   // the save's level counter of the mode, or none
    const char* events;    // the analytics prefix of its levels: career (war levels) or spaceship
};

// Every level counter of the save: a won level moves its own mode's counter and no other.
const char* const kCounters[] = {"WarModeLevel", "CarModeLevel", "BikeModeLevel", "DolphinModeLevel", "DroneModeLevel",
                                 "CrocodileModeLevel", "SharkModeLevel", "SpaceshipModeLevel", "MissionModeLevel"};

// The map modes play the war levels of their scene and report them as the career's.
constexpr const char* kCareer = "careermode";

class ModeFromTheLevelSelection : public ::testing::TestWithParam<Mode> {};

TEST_P(ModeFromTheLevelSelection, LevelOneIsWonInTheModesSceneAndTheSaveMovesOn) {
    const Mode& m = GetParam();
    const testutil::TempDir tmp;
    const fs::path dir = tmp.path(), data = dir / "data", dump = dir / "dump.json";
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"Tutorial": {"type": "int", "value": 1},
        "FirstTimeSpaceShipCutscene": {"type": "int", "value": 1}, ")"
                                          << m.card << R"(": {"type": "int", "value": 1}})";
    const test::GameRun r =
        test::runGame("--headless --quiet --scene LevelSelection --data-dir " + data.string() + " --script " +
                      (kScripts / (std::string(m.name) + "_mode_level1_won_from_the_level_selection.json")).string() + " --dump " +
                      dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const json d = test::readJsonFile(dump);
    const json save = test::readJsonFile(data / "SavedGame.json");
    EXPECT_EQ(d["scene"], m.scene);
    EXPECT_EQ(d["session"]["GameManager"]["TransformMode"], m.transformMode);
    EXPECT_EQ(d["session"]["GameManager"]["Objectives"], 0) << "the level's objective is done";
    EXPECT_EQ(d["timeScale"], 0.0) << "the game stands still behind the result panel";
    for (const char* counter : kCounters)
        EXPECT_EQ(save[counter], m.counter && std::string(m.counter) == counter ? 2 : 1) << counter;
    EXPECT_GT(save["Coins"].get<int>(), 0) << "the kills paid into the save";
    const auto textAt = [&d](const std::string& path) {
        for (const auto& o : d["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == "Text") return c["text"].get<std::string>();
        return std::string("(no text at ") + path + ")";
    };
    const std::string coins = std::to_string(save["Coins"].get<int>());
    EXPECT_EQ(textAt("Canvas/HUD/Coins/Amount"), coins) << "the HUD shows the player's coins, the kills' pay included";
    EXPECT_EQ(textAt("Canvas/Panels/LevelComplete/Card/Coins"), "+" + coins + " COINS") << "the panel tells what the level paid";
    Names events;
    std::ifstream lines(data / "analytics.jsonl");
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) events.push_back(json::parse(line, nullptr, false).value("name", ""));
    for (const char* moment : {"_gameplay_1_started", "_gameplay_1_completed"})
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string(m.events) + moment), 1) << m.events << moment;
    Names problems;
    for (const auto& l : d["log"])
        if (l["level"] != "info") problems.push_back(l["level"].get<std::string>() + ": " + l["text"].get<std::string>());
    EXPECT_EQ(problems, Names{});
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeFromTheLevelSelection,
                         ::testing::Values(Mode{"car", "CarMode", "GamePlayDolphin", 4, "CarModeLevel", kCareer},
                                           Mode{"bike", "BikeMode", "GamePlayDolphin", 5, "BikeModeLevel", kCareer},
                                           Mode{"dolphin", "DolphinMode", "GamePlayDolphin", 6, "DolphinModeLevel", kCareer},
                                           Mode{"crocodile", "CrocodileMode", "GamePlayDolphin", 11, "CrocodileModeLevel", kCareer},
                                           Mode{"shark", "SharkMode", "GamePlayShark", 12, "SharkModeLevel", kCareer},
                                           Mode{"jetski", "JetSkiMode", "GamePlayJetSki", 7, nullptr, kCareer},
                                           Mode{"fly", "FlyMode", "GamePlayDolphin", 9, nullptr, kCareer},
                                           Mode{"drone", "DroneMode", "GamePlayDolphin", 8, "DroneModeLevel", kCareer},
                                           Mode{"submarine", "SubmarineMode", "GamePlaySubmrine", 10, nullptr, kCareer},
                                           Mode{"spaceship", "SpaceshipMode", "GameplaySpaceship", 3, "SpaceshipModeLevel", "spaceshipmode"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
