// The game binary started the wrong way, as a new player or a new machine does it: each mistake
// ends the run at once with one line naming the cause and a non-zero exit code, never a crash, a
// hang or a game that plays on without being able to save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;
using test::GameRun;
using test::runGame;

struct BadStart {
    const char* name;    // reads as a sentence in the test's name
    std::string args;    // after the binary; DATA stands for a fresh data folder, DIR for the test's folder
    std::string prefix;  // environment before the binary
    int status;
    std::string message; // the one line it prints (DIR as in the arguments)
};

void PrintTo(const BadStart& c, std::ostream* out) { *out << c.args; }

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

class CommandLine : public ::testing::TestWithParam<BadStart> {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "empty-content");
        std::ofstream(dir_ / "a-file") << "not a folder";
    }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_P(CommandLine, IsRefusedWithOneLineNamingTheCause) {
    const BadStart& c = GetParam();
    std::string args = replaced(c.args, "DATA", (dir_ / "data").string());
    args = replaced(args, "DIR", dir_.string());
    // The guard turns a hang into a failure of this test rather than of the whole suite.
    GameRun r = runGame(args, c.prefix + " timeout 60");
    EXPECT_EQ(r.status, c.status) << r.output;
    const std::string message = replaced(c.message, "DIR", dir_.string());
    EXPECT_NE(r.output.find(message), std::string::npos) << "expected \"" << message << "\" in:\n" << r.output;
    EXPECT_EQ(r.output.find("Scene loaded"), std::string::npos) << "refused before any scene loads:\n" << r.output;
    EXPECT_EQ(r.output.find("Successful"), std::string::npos) << "nothing is saved or reported saved:\n" << r.output;
}

std::vector<BadStart> mistakes() {
    std::vector<BadStart> cases{
        BadStart{"an_unknown_flag", "--headless --bogus --data-dir DATA", "", 2,
                 "roboshift: The following argument was not expected: --bogus (see --help)"},
        BadStart{"a_flag_without_its_value", "--headless --data-dir DATA --scene", "", 2, "roboshift: --scene:"},
        BadStart{"a_frame_count_that_is_not_a_number", "--headless --frames abc --data-dir DATA", "", 2,
                 "roboshift: --frames: 'abc' is not a whole number from 1 up"},
        BadStart{"a_negative_frame_count", "--headless --frames -3 --data-dir DATA", "", 2,
                 "--frames: '-3' is not a whole number from 1 up"},
        BadStart{"a_frame_count_with_junk_after_it", "--headless --frames 12x --data-dir DATA", "", 2,
                 "--frames: '12x' is not a whole number from 1 up"},
        BadStart{"seconds_that_are_not_a_number", "--headless --seconds nan --data-dir DATA", "", 2,
                 "--seconds: 'nan' is not a number from 0 to 1000000000"},
        BadStart{"endless_seconds", "--headless --seconds inf --data-dir DATA", "", 2,
                 "--seconds: 'inf' is not a number from 0 to 1000000000"},
        BadStart{"a_negative_seed", "--headless --seed -1 --data-dir DATA", "", 2,
                 "--seed: '-1' is not a whole number from 0 up"},
        BadStart{"a_frame_time_of_zero", "--headless --frame-time 0 --data-dir DATA", "", 2,
                 "--frame-time: '0' is not a number from 0.0001 to 1"},
        BadStart{"a_window_too_small", "--headless --width 10 --data-dir DATA", "", 2,
                 "--width: '10' is not a whole number from 64 to 8192"},
        BadStart{"a_quality_level_above_high", "--headless --frames 2 --quality 3 --data-dir DATA", "", 2,
                 "--quality: '3' is not a whole number from 0 to 2"},
        BadStart{"an_unknown_scene", "--headless --frames 2 --scene Nowhere --data-dir DATA", "", 2,
                 "Scene 'Nowhere' couldn't be loaded: it is not in the build list"},
        BadStart{"a_missing_script", "--headless --script DIR/no-such-script.json --data-dir DATA", "", 2,
                 "--script: File does not exist"},
        BadStart{"a_missing_content_folder", "--headless --content-dir DIR/no-such-folder --data-dir DATA", "", 2,
                 "--content-dir: Directory does not exist"},
        BadStart{"a_content_folder_without_a_project", "--headless --frames 2 --content-dir DIR/empty-content --data-dir DATA",
                 "", 2, "the content folder is missing or incomplete"},
        BadStart{"a_data_folder_that_is_a_file", "--headless --frames 2 --data-dir DIR/a-file", "", 2,
                 "Cannot save into the data folder: " /* the path follows */},
        BadStart{"a_data_folder_below_a_file", "--headless --frames 2 --data-dir DIR/a-file/data", "", 2,
                 "a-file/data: Not a directory; give a writable folder with --data-dir"},
        // What a run writes at its end is refused before it plays, not lost after.
        BadStart{"a_dump_below_a_file", "--headless --frames 2 --data-dir DATA --dump DIR/a-file/out.json", "", 2,
                 "roboshift: --dump: cannot write DIR/a-file/out.json: DIR/a-file is a file, not a folder"},
        BadStart{"a_recording_into_a_folder", "--frames 2 --data-dir DATA --record DIR", "", 2,
                 "roboshift: --record: cannot write DIR: it is a folder"},
        BadStart{"a_screenshot_below_a_file", "--frames 2 --data-dir DATA --screenshot DIR/a-file/x.png", "", 2,
                 "roboshift: --screenshot: cannot write DIR/a-file/x.png: DIR/a-file is a file"},
        BadStart{"frame_stats_into_a_folder", "--headless --frames 2 --data-dir DATA --frame-stats DIR", "", 2,
                 "roboshift: --frame-stats: cannot write DIR: it is a folder"}};
#ifdef RS_HAVE_DESKTOP
    // Without a display SDL would pick a driver that shows nothing and the game would run on
    // unseen; the test's guard would kill it after a minute.
    cases.push_back({"a_window_without_a_display", "--data-dir DATA", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 3,
                     "Desktop: no display to open the window on"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, CommandLine, ::testing::ValuesIn(mistakes()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same checks leave a right start alone: a data folder that is missing two levels deep is
// made, the save lands in it and the write check leaves nothing behind.
TEST(CommandLineStart, AGoodStartMakesTheDataFolderAndSaves) {
    testutil::TempDir tmp;
    const fs::path data = tmp.path() / "new" / "data";
    GameRun r = runGame("--headless --quiet --frames 2 --seed 0 --frame-time 0.02 --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(data / "SavedGame.json"));
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().rfind(".write-check", 0), std::string::npos) << "the probe is removed";
}

// A second game on the same data folder is turned away while the first holds it, so that the two
// do not write their progress over each other; once it is let go, the next start goes ahead.
TEST(CommandLineStart, ASecondGameOnTheSameDataFolderIsTurnedAway) {
    testutil::TempDir tmp;
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data);
    const int held = ::open((data / "roboshift.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    GameRun second = runGame("--headless --quiet --frames 2 --data-dir " + data.string());
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("Cannot start: another RoboShift is running on the data folder " + data.string() +
                                 "; close it first, or give this run its own --data-dir"),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(data / "SavedGame.json")) << "the second game wrote nothing";
    GameRun elsewhere = runGame("--headless --quiet --frames 2 --data-dir " + (tmp.path() / "other").string());
    EXPECT_EQ(elsewhere.status, 0) << "another folder is free:\n" << elsewhere.output;
    ::close(held);
    GameRun after = runGame("--headless --quiet --frames 2 --data-dir " + data.string());
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_TRUE(fs::exists(data / "SavedGame.json"));
}

} // namespace
