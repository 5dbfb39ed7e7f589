// The scenes of robots 1 to 3 (shark bay, the submarine base, the jet-ski coast) played through
// by the game binary, headless, from the scripts beside this file, by the input layer only:
// level one won by punching and kicking the robots round its objective, level two lost when
// its count-down runs out and retried from the result panel, and each scene's own mode
// starting in its form; the robot wading in at each scene's slipway and turning into the water
// form; and career level one of every robot's scene won from the level selection (each mode's
// level one from the level selection is in ModesEndToEndTest). The tests read what the runs left behind:
// the save file, the analytics lines and the final state of the world.
#include <gtest/gtest.h>

#include <cstdlib>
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

struct RobotScene {
    const char* scene;
    const char* prefix; // of its scripts
};

struct Played {
    json dump;
    json save;
    Names events;
    Names problems; // warnings and errors of the run
};

class RobotSceneRun : public ::testing::TestWithParam<RobotScene> {
protected:
    Played play(const std::string& what) {
        const RobotScene& s = GetParam();
        Played p;
        const fs::path dump = dir_ / "dump.json", data = dir_ / "data";
        test::GameRun r = test::runGame(std::string("--headless --quiet --scene ") + s.scene + " --data-dir " + data.string() +
                                        " --script " + (kScripts / (std::string(s.prefix) + "_" + what + ".json")).string() + " --dump " +
                                        dump.string());
        EXPECT_EQ(r.status, 0) << r.output;
        p.dump = test::readJsonFile(dump);
        p.save = test::readJsonFile(data / "SavedGame.json");
        std::ifstream lines(data / "analytics.jsonl");
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) p.events.push_back(json::parse(line, nullptr, false).value("name", ""));
        for (const auto& l : p.dump["log"])
            if (l["level"] != "info") p.problems.push_back(l["level"].get<std::string>() + ": " + l["text"].get<std::string>());
        return p;
    }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_P(RobotSceneRun, WarLevelOneIsWonByFightingAndTheSaveMovesOn) {
    Played p = play("war_level1_won_by_fighting");
    EXPECT_EQ(p.save["WarModeLevel"], 2);
    EXPECT_EQ(p.dump["scene"], GetParam().scene);
    EXPECT_EQ(p.events, (Names{"careermode_gameplay_1_started", "careermode_gameplay_1_completed"}));
    EXPECT_EQ(p.problems, Names{}) << "a clean level logs no warning or error";
}

TEST_P(RobotSceneRun, WarLevelTwoIsLostOnTimeAndRetriedFromTheResultPanel) {
    Played p = play("war_level2_lost_on_time_and_retried");
    EXPECT_EQ(p.save["WarModeLevel"], 1) << "a lost level moves nothing on";
    EXPECT_EQ(p.dump["timeScale"], 1.0) << "the retry unfreezes the game";
    EXPECT_TRUE(p.dump["session"]["GameManager"]["GameStatus"].is_null()) << "the retried level runs";
    EXPECT_EQ(p.events, (Names{"careermode_gameplay_2_started", "careermode_gameplay_2_failed", "gameplay_to_replay_level",
                               "careermode_gameplay_2_started"}));
}

TEST_P(RobotSceneRun, TheScenesOwnModeStartsInItsForm) {
    Played p = play("mode_starts_in_its_form");
    EXPECT_EQ(p.problems, Names{});
}

// Each scene's slipway, where its first level starts near the shore: the robot walks down it
// into the water, is offered the water form and turns into it there, in the water.
TEST_P(RobotSceneRun, TheRobotWadesInAtTheSlipwayAndTurnsIntoTheWaterForm) {
    struct Foot {
        const char* prefix;
        double x, z; // the middle of the ramp's wet half
    };
    static const Foot kFeet[] = {{"shark", -25.0, -2.5}, {"submarine", -100.0, 87.5}, {"jetski", 59.5, -70.0}};
    const Foot* foot = nullptr;
    for (const Foot& f : kFeet)
        if (std::string(f.prefix) == GetParam().prefix) foot = &f;
    ASSERT_NE(foot, nullptr);
    Played p = play("wades_in_at_the_slipway_into_the_water_form");
    bool found = false;
    for (const auto& o : p.dump["objects"]) {
        if (o["path"] != "AllPlayers/DolphinRobot") continue;
        found = true;
        EXPECT_TRUE(o["activeInHierarchy"].get<bool>());
        EXPECT_NEAR(o["position"][0].get<double>(), foot->x, 3.0) << "on the slipway, not somewhere else on the shore";
        EXPECT_NEAR(o["position"][2].get<double>(), foot->z, 3.0);
        EXPECT_NEAR(o["position"][1].get<double>(), -239.4, 1.0) << "at the water's surface";
    }
    EXPECT_TRUE(found) << "the water form is in the scene";
    EXPECT_EQ(p.problems, Names{});
}

INSTANTIATE_TEST_SUITE_P(Scenes, RobotSceneRun,
                         ::testing::Values(RobotScene{"GamePlayShark", "shark"}, RobotScene{"GamePlaySubmrine", "submarine"},
                                           RobotScene{"GamePlayJetSki", "jetski"}),
                         [](const auto& info) { return std::string(info.param.prefix); });

// A returning player (the tutorial done) picks a robot, then the career and its level 1 on the
// level selection: the robot's own scene loads and the level is won there by fighting.
class FromTheLevelSelection : public ::testing::TestWithParam<RobotScene> {};

TEST_P(FromTheLevelSelection, CareerLevelOneIsWonInTheChosenRobotsSceneAndTheSaveMovesOn) {
    const testutil::TempDir tmp;
    const fs::path dir = tmp.path(), data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"Tutorial": {"type": "int", "value": 1}})";
    test::GameRun r = test::runGame("--headless --quiet --scene LevelSelection --data-dir " + data.string() + " --script " +
                                    (kScripts / (std::string(GetParam().prefix) + "_career_level1_won_from_the_level_selection.json")).string() +
                                    " --dump " + (dir / "dump.json").string());
    EXPECT_EQ(r.status, 0) << r.output;
    const json dump = test::readJsonFile(dir / "dump.json");
    EXPECT_EQ(dump["scene"], GetParam().scene);
    EXPECT_EQ(test::readJsonFile(data / "SavedGame.json")["WarModeLevel"], 2);
    Names events;
    std::ifstream lines(data / "analytics.jsonl");
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) events.push_back(json::parse(line, nullptr, false).value("name", ""));
    EXPECT_EQ(events, (Names{"careermode_gameplay_1_started", "careermode_gameplay_1_completed"}));
}

INSTANTIATE_TEST_SUITE_P(Robots, FromTheLevelSelection,
                         ::testing::Values(RobotScene{"GamePlayDolphin", "harbour"}, RobotScene{"GamePlayShark", "shark"},
                                           RobotScene{"GamePlaySubmrine", "submarine"}, RobotScene{"GamePlayJetSki", "jetski"}),
                         [](const auto& info) { return std::string(info.param.prefix); });

// Each robot scene in each environment: the ridge only in the mountains, the lit windows and
// street lamps only at night, and an unknown environment shows the city with a warning.
TEST(RobotScenesEnvironments, EveryRobotSceneShowsTheSceneryOfEachEnvironment) {
    const testutil::TempDir tmp;
    const fs::path dir = tmp.path();
    test::GameRun r = test::runGame("--headless --quiet --scene GamePlayDolphin --data-dir " + (dir / "data").string() + " --script " +
                                    (kScripts / "environments_in_every_robot_scene.json").string() + " --dump " + (dir / "dump.json").string());
    EXPECT_EQ(r.status, 0) << r.output;
    Names warnings;
    const json dump = test::readJsonFile(dir / "dump.json");
    for (const auto& l : dump["log"])
        if (l["level"] != "info") warnings.push_back(l["text"].get<std::string>());
    EXPECT_EQ(warnings, Names(4, "Environment 5 is unknown; showing City")) << "one for each scene loaded with it, nothing else";
}

// The bike offer speaks of the scene it is made in, and of the ride the handler gives.
TEST(RobotScenesBikeOffer, EachGameplaySceneOffersTheBikeInItsOwnWordsForTheRideItGives) {
    const fs::path scenes = fs::path(RS_TEST_FIXTURES).parent_path().parent_path() / "content" / "scenes";
    std::vector<std::string> offers;
    for (const char* scene : {"GamePlayDolphin", "GamePlayShark", "GamePlaySubmrine", "GamePlayJetSki"}) {
        const json doc = test::readJsonFile(scenes / (std::string(scene) + ".json"));
        std::string offer;
        double rideSeconds = -1;
        // The document's objects by path: the panel's line and the handler's ride length.
        std::vector<std::pair<std::string, const json*>> stack;
        for (const auto& o : doc["objects"]) stack.emplace_back(o["name"].get<std::string>(), &o);
        while (!stack.empty()) {
            auto [path, o] = stack.back();
            stack.pop_back();
            if (o->contains("components"))
                for (const auto& c : (*o)["components"]) {
                    if (path == "Canvas/Panels/BikePanel/Card/Subtitle" && c["type"] == "Text") offer = c["text"];
                    if (path == "Handler" && c["type"] == "Handler") rideSeconds = c["totalBikeTime"].get<double>();
                }
            if (o->contains("children"))
                for (const auto& k : (*o)["children"]) stack.emplace_back(path + "/" + k["name"].get<std::string>(), &k);
        }
        EXPECT_NE(offer.find(' ' + std::to_string(static_cast<int>(rideSeconds)) + " seconds"), std::string::npos) << scene << ": " << offer;
        for (const std::string& other : offers) EXPECT_NE(offer, other) << scene;
        offers.push_back(offer);
    }
}

} // namespace
