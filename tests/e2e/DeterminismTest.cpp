// A run replays exactly: the same scene, seed and input script give the same dump, byte for
// byte, so that a player's recorded bug report reproduces headless and a test that passed once
// passes again. The dump holds the world (every object, transform and reflected field), the
// log, the settings store and the session with the save file.
//
// What must stay out of a dump for this to hold: wall-clock times, the install id (drawn from
// the system's entropy on first online start; these runs are offline), thread timing, and the
// absolute paths of the run's folders (both runs use the same one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameBinary.h"
#include "engine/services/Platform.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;

using test::kScripts;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Replay {
    const char* name;
    const char* scene;
    const char* script;
    bool needsNetwork = false; // the script lifts --offline and waits for the network to come back
};

class Determinism : public ::testing::TestWithParam<Replay> {};

TEST_P(Determinism, TheSameSeedAndScriptGiveTheSameDumpTwice) {
    const Replay& c = GetParam();
    if (c.needsNetwork && eng::Reachability::machine() == eng::NetworkReachability::NotReachable)
        GTEST_SKIP() << "this machine has no network to come back to";
    const testutil::TempDir tmp;
    const fs::path& dir = tmp.path();
    std::string dumps[2];
    for (std::string& dump : dumps) {
        std::error_code ec;
        fs::remove_all(dir / "data", ec);
        test::GameRun r = test::runGame("--headless --quiet --offline --seed 1 --scene " + std::string(c.scene) + " --data-dir " +
                                        (dir / "data").string() + " --script " + (kScripts / c.script).string() + " --dump " +
                                        (dir / "dump.json").string());
        ASSERT_EQ(r.status, 0) << r.output;
        dump = readAll(dir / "dump.json");
    }
    EXPECT_GT(dumps[0].size(), 1000u);
    if (dumps[0] != dumps[1]) {
        size_t at = 0;
        while (at < dumps[0].size() && at < dumps[1].size() && dumps[0][at] == dumps[1][at]) ++at;
        const size_t from = at > 200 ? at - 200 : 0;
        ADD_FAILURE() << "the dumps differ from byte " << at << ":\n--- first run\n" << dumps[0].substr(from, 400)
                      << "\n--- second run\n" << dumps[1].substr(from, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Determinism,
    ::testing::Values(Replay{"a_fight_with_punches_and_kicks", "GamePlayDolphin", "war_fight_punch_and_kick.json"},
                      Replay{"a_level_won_by_fighting", "GamePlayDolphin", "war_level1_won_by_fighting.json"},
                      Replay{"the_first_start_offline", "ConsentScreen", "startup_offline.json", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
