// What a player meets first, run through the game binary: the back key and LEAVE on the main
// menu of the desktop game (under the offscreen driver), Esc pausing a level, and the settings
// screen opened from the main menu and from the pause panel.
#include <gtest/gtest.h>

#include <algorithm>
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
    // The headless runner with the same folders, so that two runs are a game and its restart.
    test::GameRun headless(const std::string& args, const std::string& env = "") {
        return test::runGame("--headless --quiet --offline " + args + " --data-dir " + (dir_ / "data").string(),
                             "XDG_CONFIG_HOME=" + (dir_ / "config").string() + (env.empty() ? "" : " " + env));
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

// A player's run, recorded: the desktop game driven by keys and taps (the keyboard through the
// bindings, touches through the UI) writes what it was given; the headless replay of that file
// in a fresh data folder ends in the same world, session, settings and log as the desktop run.
TEST_F(FrontEnd, ARecordedDesktopRunReplaysHeadlessToTheSameState) {
    const fs::path record = dir_ / "bug-report.json", played = dir_ / "desktop.json", replayed = dir_ / "replay.json";
    const std::string frames = " --frames 60 --frame-time 0.0333333 --width 320 --height 180";
    test::GameRun r = desktop("--offline --scene GamePlayDolphin --script " + (kScripts / "recorded_desktop_run_in_the_harbour.json").string() +
                              " --record " + record.string() + " --dump " + played.string() + frames);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto rec = test::readJsonFile(record);
    EXPECT_EQ(rec["scene"], "GamePlayDolphin");
    EXPECT_EQ(rec["seed"], 1);
    EXPECT_EQ(rec["frames"], 60);
    auto recorded = [&](const char* action, const char* key, const char* value) {
        for (const auto& a : rec["actions"])
            if (a["action"] == action && a[key] == value) return true;
        return false;
    };
    EXPECT_TRUE(recorded("click", "path", "Canvas/HUD/Pause")) << rec.dump(1);
    EXPECT_TRUE(recorded("click", "path", "Canvas/Panels/PauseMenu/Card/Resume")) << rec.dump(1);
    EXPECT_TRUE(recorded("hold", "button", "Jump")) << "Space, through the bindings";
    EXPECT_TRUE(recorded("axis", "axis", "Vertical")) << "W, through the bindings";

    fs::remove_all(dir_ / "data"); // the player's folder was as fresh as this one
    r = headless("--script " + record.string() + " --dump " + replayed.string());
    ASSERT_EQ(r.status, 0) << r.output;
    auto desktopRun = test::readJsonFile(played), replay = test::readJsonFile(replayed);
    // The window's own lines (the OpenGL version) are the only ones a headless run cannot have.
    auto& log = desktopRun["log"];
    log.erase(std::remove_if(log.begin(), log.end(), [](const auto& l) { return l["text"].template get<std::string>().rfind("Desktop:", 0) == 0; }),
              log.end());
    EXPECT_EQ(replay["frame"], 60);
    for (const char* part : {"scene", "frame", "time", "timeScale", "objects", "settings", "session", "log"})
        EXPECT_TRUE(desktopRun[part] == replay[part]) << part << " differs";

    // And the inputs did something: the same time without them ends elsewhere.
    fs::remove_all(dir_ / "data");
    r = headless("--scene GamePlayDolphin --frames 60 --frame-time 0.0333333 --dump " + (dir_ / "idle.json").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(test::readJsonFile(dir_ / "idle.json")["objects"] == replay["objects"]);
}
#endif

// By clicks, keys and the gamepad only: the settings screen from the main menu sets the quality
// to medium, turns the music down, binds PAUSE to P ("press a key") and JUMP to the pad's Y; in the harbour's first level Esc no longer pauses and P
// does; SETTINGS on the pause panel shows the music as it was left, turns the effects down, and
// P (now the back key) closes it over the pause panel. A restart finds all of it again.
TEST_F(FrontEnd, SettingsFromTheMenuAndThePausePanelLastAndTheNewKeyWorksInALevel) {
    const fs::path dump = dir_ / "dump.json";
    test::GameRun r = headless("--scene MainMenu --script " + (kScripts / "settings_rebind_pause_and_music_volume.json").string() +
                               " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto settings = test::readJsonFile(dump)["settings"];
    EXPECT_NEAR(std::stod(settings.value("MusicVolume", "-1")), 0.9, 1e-6) << settings.dump();
    EXPECT_NEAR(std::stod(settings.value("EffectsVolume", "-1")), 0.8, 1e-6) << settings.dump();
    EXPECT_EQ(settings.value("Quality", ""), "1") << "QUALITY touched twice from AUTO: medium";
    const auto bindings = test::readJsonFile(dir_ / "config" / "roboshift" / "input.json");
    EXPECT_EQ(bindings["buttons"]["Pause"]["keys"], nlohmann::ordered_json::array({"P"})) << bindings.dump();
    EXPECT_EQ(bindings["buttons"]["Pause"]["gamepad"], nlohmann::ordered_json::array({"start"})) << "the pad keeps its button";
    EXPECT_EQ(bindings["buttons"]["Jump"]["gamepad"], nlohmann::ordered_json::array({"y"})) << bindings.dump();
    EXPECT_EQ(bindings["buttons"]["Jump"]["keys"], nlohmann::ordered_json::array({"Space"})) << "the keys stay";

    r = headless("--scene MainMenu --script " + (kScripts / "settings_kept_after_a_restart.json").string());
    EXPECT_EQ(r.status, 0) << r.output;
}

// With no opener on the PATH, MORE GAMES and PRIVACY show their addresses in the notice.
TEST_F(FrontEnd, ALinkThatOpensNoBrowserShowsTheAddress) {
    fs::create_directories(dir_ / "empty-bin");
    const test::GameRun r = headless("--scene MainMenu --script " + (kScripts / "link_notice_when_no_browser_opens.json").string(),
                                     "PATH=" + (dir_ / "empty-bin").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Could not start xdg-open"), std::string::npos) << r.output;
}

// Recording is the desktop game's: a headless run refuses it before it starts.
TEST_F(FrontEnd, ARecordOfAHeadlessRunIsRefused) {
    const test::GameRun r = headless("--scene MainMenu --record " + (dir_ / "x.json").string());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--record records the desktop game"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "x.json"));
}

} // namespace
