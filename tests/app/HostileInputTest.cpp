// The game binary started on files a tester mutated or an attacker wrote: each is refused with a
// message naming it, the run goes on (or, for a script, is refused before it starts), and
// nothing crashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;
using test::GameRun;
using test::runGame;

// 100,000 levels: enough to overflow any reader that recurses once per level.
std::string deeplyNested() { return std::string(100000, '[') + std::string(100000, ']'); }

struct HostileFile {
    const char* name;     // reads as a sentence in the test's name
    const char* where;    // "data" (the data folder) or "script" (given with --script)
    const char* file;     // its name in that folder
    std::string content;
    int status;           // what the run exits with
    const char* message;  // what it says
};

class HostileInput : public ::testing::TestWithParam<HostileFile> {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "data");
    }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_P(HostileInput, IsRefusedByNameAndNothingCrashes) {
    const HostileFile& c = GetParam();
    const std::string where = c.where;
    const fs::path file = where == "data" ? dir_ / "data" / c.file : dir_ / c.file;
    std::ofstream(file, std::ios::binary) << c.content;
    // The dump writes the log as JSON: a refusal that quotes the input must still be text.
    std::string args = "--headless --scene Start --frames 3 --data-dir " + (dir_ / "data").string() + " --dump " +
                       (dir_ / "dump.json").string();
    if (where == "script") args += " --script " + file.string();
    GameRun r = runGame(args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in:\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileInput,
    ::testing::Values(
        HostileFile{"a_save_file_nested_100000_deep", "data", "SavedGame.json", deeplyNested(), 0,
                    "Save file modification detected, Resetting your progress !"},
        HostileFile{"a_settings_file_nested_100000_deep", "data", "settings.json", deeplyNested(), 0,
                    "nested deeper than 8 levels"},
        HostileFile{"an_int_setting_of_2_to_the_64_minus_1", "data", "settings.json",
                    R"({"Tutorial": {"type": "int", "value": 18446744073709551615}})", 0, "unreadable entries, skipped: \"Tutorial\""},
        HostileFile{"a_settings_file_with_bytes_that_are_not_utf8", "data", "settings.json", "{\"a\": \"\xff\xfe\"}", 0,
                    "settings.json: not valid JSON"},
        HostileFile{"a_script_nested_100000_deep", "script", "script.json", deeplyNested(), 2, "nested deeper than 16 levels"},
        HostileFile{"a_script_action_at_1e300_seconds", "script", "script.json",
                    R"([{"action": "press", "button": "Jump", "at": 1e300}])", 2, "\"at\" must be a number from 0 to 1000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes killed half way leave temporary files; the next start clears them away, and only them.
TEST(StaleTemporaryFiles, AreRemovedAtStartAndNothingElseIs) {
    const testutil::TempDir tmp;
    const fs::path& dir = tmp.path();
    fs::create_directories(dir / "data");
    for (const char* name : {"SavedGame.json.tmp", "settings.json.tmp", "SavedGame.json.tmp-4242-7", "notes.txt"})
        std::ofstream(dir / "data" / name) << "x";
    GameRun r = runGame("--headless --scene Start --frames 2 --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Removed 3 unfinished temporary file(s)"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "data" / "SavedGame.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "data" / "SavedGame.json.tmp-4242-7"));
    EXPECT_TRUE(fs::exists(dir / "data" / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "data" / "SavedGame.json")) << "the game's own files are written as usual";
}

} // namespace
