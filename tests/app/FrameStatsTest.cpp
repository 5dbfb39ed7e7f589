// What --frame-stats tells of a run: percentiles that pick the frame a player feels, the worst
// frames of each scene by number, and a file written by the game binary itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"
#include "runner/FrameStats.h"

namespace {

namespace fs = std::filesystem;
using runner::FrameStats;

struct PercentileCase {
    const char* name;
    std::vector<double> ms;
    double p;
    double expected;
};

void PrintTo(const PercentileCase& c, std::ostream* out) { *out << c.name; }

class FrameStatsPercentile : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(FrameStatsPercentile, IsTheSmallestTimeThatEnoughFramesStayWithin) {
    const PercentileCase& c = GetParam();
    EXPECT_DOUBLE_EQ(FrameStats::percentile(c.ms, c.p), c.expected);
}

std::vector<double> fiftyFramesWithOneHitch() {
    std::vector<double> ms(50, 2.0);
    ms[17] = 40.0;
    return ms;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStatsPercentile,
    ::testing::Values(PercentileCase{"no_frames_cost_nothing", {}, 50, 0.0},
                      PercentileCase{"one_frame_is_every_percentile", {7.0}, 99, 7.0},
                      PercentileCase{"the_median_of_four_is_the_second", {4.0, 1.0, 3.0, 2.0}, 50, 2.0},
                      PercentileCase{"the_99th_of_fifty_frames_is_their_one_hitch", fiftyFramesWithOneHitch(), 99, 40.0},
                      PercentileCase{"the_90th_of_fifty_frames_leaves_the_hitch_out", fiftyFramesWithOneHitch(), 90, 2.0},
                      PercentileCase{"the_100th_is_the_worst", {1.0, 9.0, 5.0}, 100, 9.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameStats, KeepsEachSceneApartAndNamesItsWorstFramesByNumber) {
    FrameStats stats;
    // Menu frames 0-3, then the level from frame 4 with a load stall at its first frame and a
    // hitch later on; frames 6 and 8 cost the same, and the earlier comes first.
    const std::vector<std::pair<const char*, double>> frames{{"MainMenu", 1.0}, {"MainMenu", 1.5}, {"MainMenu", 1.0}, {"MainMenu", 9.0},
                                                             {"Level", 80.0},   {"Level", 3.0},    {"Level", 12.0},  {"Level", 3.0},
                                                             {"Level", 12.0},   {"Level", 3.0}};
    for (const auto& [scene, ms] : frames) stats.add(scene, ms, ms / 2);
    const auto scenes = stats.scenes(3);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].scene, "MainMenu");
    EXPECT_EQ(scenes[0].frames, 4);
    EXPECT_DOUBLE_EQ(scenes[0].maxMs, 9.0);
    EXPECT_DOUBLE_EQ(scenes[0].meanMs, 12.5 / 4);
    EXPECT_EQ(scenes[1].scene, "Level");
    EXPECT_EQ(scenes[1].frames, 6);
    EXPECT_DOUBLE_EQ(scenes[1].p50Ms, 3.0);
    ASSERT_EQ(scenes[1].worst.size(), 3u);
    EXPECT_EQ(scenes[1].worst[0].frame, 4);
    EXPECT_DOUBLE_EQ(scenes[1].worst[0].drawMs, 40.0);
    EXPECT_EQ(scenes[1].worst[1].frame, 6);
    EXPECT_EQ(scenes[1].worst[2].frame, 8);
    const FrameStats::Summary run = stats.overall(2);
    EXPECT_EQ(run.frames, 10);
    EXPECT_DOUBLE_EQ(run.maxMs, 80.0);
    ASSERT_EQ(run.worst.size(), 2u);
    EXPECT_EQ(run.worst[1].frame, 6) << "the menu's 9 ms frame is below the level's two 12 ms ones";
    // A scene played again later adds to its own figures.
    stats.add("MainMenu", 30.0);
    EXPECT_EQ(stats.scenes()[0].frames, 5);
    EXPECT_EQ(stats.scenes()[0].worst[0].frame, 10);
}

TEST(FrameStats, TheFileSaysWhichClockTheRunSteppedBy) {
    FrameStats stats;
    stats.setStartLoad("Level", 120.0);
    stats.add("Level", 2.0);
    const auto fixed = stats.toJson("fixed", 0.02);
    EXPECT_EQ(fixed["clock"], "fixed");
    EXPECT_EQ(fixed["frameTime"], 0.02);
    EXPECT_EQ(fixed["startLoad"]["scene"], "Level");
    EXPECT_EQ(fixed["startLoad"]["ms"], 120.0);
    EXPECT_EQ(fixed["run"]["frames"], 1);
    EXPECT_EQ(fixed["scenes"][0]["worst"][0]["frame"], 0);
    const auto real = stats.toJson("real", 0.02);
    EXPECT_EQ(real["clock"], "real");
    EXPECT_FALSE(real.contains("frameTime")) << "a real-clock run's frames are as long as they took";
}

class FrameStatsRun : public ::testing::Test {
protected:
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_F(FrameStatsRun, TheGameWritesEveryFrameOfItsRun) {
    const fs::path file = dir_ / "frames.json";
    test::GameRun r = test::runGame("--headless --scene Start --frames 30 --data-dir " + (dir_ / "data").string() + " --frame-stats " +
                                    file.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("roboshift: 'Start': 30 frames, p50 "), std::string::npos) << r.output;
    const auto stats = test::readJsonFile(file);
    ASSERT_TRUE(stats.is_object()) << "the file is JSON";
    EXPECT_EQ(stats["clock"], "fixed");
    EXPECT_EQ(stats["run"]["frames"], 30);
    EXPECT_EQ(stats["startLoad"]["scene"], "Start");
    ASSERT_EQ(stats["scenes"].size(), 1u);
    const auto& scene = stats["scenes"][0];
    EXPECT_EQ(scene["scene"], "Start");
    EXPECT_LE(scene["p50Ms"].get<double>(), scene["p99Ms"].get<double>());
    EXPECT_LE(scene["p99Ms"].get<double>(), scene["maxMs"].get<double>());
    ASSERT_EQ(scene["worst"].size(), FrameStats::kWorst);
    EXPECT_EQ(scene["worst"][0]["ms"], scene["maxMs"]);
    for (const auto& w : scene["worst"]) {
        EXPECT_GE(w["frame"].get<long>(), 0);
        EXPECT_LT(w["frame"].get<long>(), 30);
    }
}

// On the real clock a length in seconds is game time: the run ends when the clock has got
// there, whatever number of frames that took.
TEST_F(FrameStatsRun, ARealClockRunLastsItsSecondsOfGameTime) {
    const fs::path file = dir_ / "frames.json";
    const fs::path dump = dir_ / "dump.json";
    test::GameRun r = test::runGame("--headless --quiet --real-clock --scene Start --seconds 0.3 --data-dir " + (dir_ / "data").string() +
                                    " --frame-stats " + file.string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = test::readJsonFile(file);
    EXPECT_EQ(stats["clock"], "real");
    const auto world = test::readJsonFile(dump);
    EXPECT_GE(world["time"].get<double>(), 0.3);
    EXPECT_EQ(world["frame"], stats["run"]["frames"]);
}

#ifdef RS_HAVE_DESKTOP
// A measured run of the window draws every frame, as the window does for a player, where a
// screenshot run draws only its last second (here the last two of twelve half-second frames).
TEST_F(FrameStatsRun, AnOffscreenRunDrawsEveryFrameItMeasures) {
    const fs::path file = dir_ / "frames.json";
    test::GameRun r = test::runGame("--scene Start --frames 12 --frame-time 0.5 --width 320 --height 180 --data-dir " +
                                        (dir_ / "data").string() + " --frame-stats " + file.string(),
                                    // The sanitizer build's leak check at exit can trip over the
                                    // thread-local storage that the unloaded GL driver leaves behind
                                    // and kill a clean run; what is measured here is the drawing, and
                                    // the other desktop runs keep the leak check.
                                    "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = test::readJsonFile(file);
    ASSERT_EQ(stats["run"]["frames"], 12);
    ASSERT_EQ(stats["run"]["worst"].size(), FrameStats::kWorst);
    for (const auto& w : stats["run"]["worst"]) EXPECT_GT(w["drawMs"].get<double>(), 0.0) << "frame " << w["frame"] << " was drawn";
}
#endif

} // namespace
