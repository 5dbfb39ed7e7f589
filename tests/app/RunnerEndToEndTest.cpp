// The game binary run headless on the start scene, as a player's first launch: the dump shows
// the session state and the values of the save file it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using test::GameRun;
using test::runGame;

class RunnerEndToEnd : public ::testing::Test {
protected:
    json readJson(const fs::path& p) { return test::readJsonFile(p); }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_F(RunnerEndToEnd, FirstLaunchWritesTheSaveFileAndDumpsTheSession) {
    fs::path dump = dir_ / "out.json";
    GameRun r = runGame("--headless --quiet --scene start --seconds 2 --data-dir " + (dir_ / "data").string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    json d = readJson(dump);
    EXPECT_EQ(d["scene"], "Start") << "names match without regard to case";
    EXPECT_EQ(d["frame"], 120);
    EXPECT_EQ(d["session"]["GameManager"]["Initialized"], true);
    const json& file = d["session"]["saveFileContent"];
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["Coins"], 0);
    EXPECT_EQ(file["SpinCounts"], 1);
    EXPECT_EQ(file["WarModeLevel"], 1);
    EXPECT_EQ(file["hashOfSaveData"].get<std::string>().size(), 64u);
    EXPECT_EQ(d["session"]["SaveData"], file) << "the live record is what was saved";
    bool created = false;
    for (const auto& line : d["log"])
        created |= line["text"].get<std::string>().rfind("New Game Creation Successful --> ", 0) == 0;
    EXPECT_TRUE(created);

    // The second launch loads the same file instead of creating it.
    GameRun again = runGame("--headless --quiet --scene Start --frames 2 --data-dir " + (dir_ / "data").string() + " --dump " + dump.string());
    ASSERT_EQ(again.status, 0) << again.output;
    json d2 = readJson(dump);
    EXPECT_EQ(d2["session"]["saveFileContent"]["hashOfSaveData"], file["hashOfSaveData"]);
    bool loaded = false;
    for (const auto& line : d2["log"]) loaded |= line["text"].get<std::string>().rfind("Game Load Successful --> ", 0) == 0;
    EXPECT_TRUE(loaded);
}

TEST_F(RunnerEndToEnd, BadInputEndsTheRunWithOneClearMessage) {
    fs::path content = dir_ / "content";
    fs::create_directories(content / "scenes");
    std::ofstream(content / "project.json") << R"({"scenes": ["Broken", "Start"]})";
    std::ofstream(content / "scenes" / "Broken.json") << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    std::ofstream(content / "scenes" / "Start.json") << R"({"objects": []})";
    std::ofstream(dir_ / "bad-script.json") << R"([{"action": "press"}])";
    std::string common = " --headless --frames 2 --data-dir " + (dir_ / "data").string() + " --content-dir " + content.string();

    GameRun broken = runGame(common + " --scene Broken");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.output.find("Broken.json: object 'A', field 'components': unknown component 'NoSuchThing'"), std::string::npos) << broken.output;

    // Refusals reach the terminal under --quiet too, with the exit code of a refused run.
    GameRun missing = runGame(common + " --quiet --scene Strat");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("[error] Scene 'Strat' couldn't be loaded: it is not in the build list of project.json "
                                  "(scenes: 'Broken', 'Start'); closest: 'Start'"),
              std::string::npos)
        << missing.output;

    GameRun script = runGame(common + " --quiet --scene Start --script " + (dir_ / "bad-script.json").string());
    EXPECT_EQ(script.status, 2);
    EXPECT_NE(script.output.find("action 1 (press): missing \"button\""), std::string::npos) << script.output;

    std::ofstream(dir_ / "typo.json") << R"([{"action": "press", "button": "Jmup"}])";
    GameRun typo = runGame(common + " --quiet --scene Start --script " + (dir_ / "typo.json").string());
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.output.find("typo.json: action 1 (press): unknown button 'Jmup'; closest: 'Jump'"), std::string::npos) << typo.output;

    GameRun quietOk = runGame(common + " --quiet --scene Start");
    EXPECT_EQ(quietOk.status, 0);
    EXPECT_EQ(quietOk.output.find("[info]"), std::string::npos) << quietOk.output;

    GameRun validate = runGame("--validate-content --content-dir " + content.string() + " --data-dir " + (dir_ / "data").string());
    EXPECT_EQ(validate.status, 1);
    EXPECT_NE(validate.output.find("unknown component 'NoSuchThing'"), std::string::npos) << validate.output;
    EXPECT_FALSE(fs::exists(dir_ / "data" / "SavedGame.json")) << "validation never writes into the player's data";
}

} // namespace
