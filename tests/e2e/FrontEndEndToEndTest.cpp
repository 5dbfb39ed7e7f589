// What a player meets first, run through the game binary: the back key and LEAVE on the main
// menu of the desktop game (under the offscreen driver) and Esc pausing a level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;

using test::kScripts;

class FrontEnd : public ::testing::Test {
protected:
    // The desktop game in a hidden offscreen window, its config folder here; the guard turns a
    // game that never quits into a failed run (exit code 124) instead of a stuck test.
    test::GameRun desktop(const std::string& args) {
        const std::string env = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" +
                                (dir_ / "config").string();
        return test::runGame("--quiet " + args + " --data-dir " + (dir_ / "data").string(), env + " timeout 30");
    }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

#ifdef RS_HAVE_DESKTOP
// Esc asks, Esc again closes the question, Esc asks again and LEAVE ends the process with exit
// code 0 long before the script's last line (a minute in).
TEST_F(FrontEnd, LeaveEndsTheDesktopGameWithExitCodeZero) {
    const test::GameRun r = desktop("--scene MainMenu --script " + (kScripts / "menu_back_key_and_leave.json").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frames of 'MainMenu'"), std::string::npos) << r.output;
}
#endif

} // namespace
