// A fresh install run through the game binary from the first scene of the build list:
// consent, splash (services one by one, loading bar) and the main menu, online against a
// remote-configuration server on loopback and offline, checked through the dump (log lines,
// settings store) and the analytics file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "app/GameBinary.h"
#include "engine/services/Platform.h"
#include "engine/services/TempDir.h"
#include "game/ads/AdsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

using test::kScripts;
const fs::path kContent = fs::path(RS_TEST_FIXTURES).parent_path().parent_path() / "content";

using test::GameRun;
using test::runGame;

json readJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

std::vector<json> readLines(const fs::path& p) {
    std::vector<json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

bool logged(const json& dump, const std::string& text) {
    for (const auto& line : dump["log"])
        if (line["text"] == text) return true;
    return false;
}

int countEvents(const std::vector<json>& events, const std::string& name) {
    int n = 0;
    for (const auto& e : events) n += e["name"] == name;
    return n;
}

// The machine's own network, whatever a test forced before.
bool machineOnline() { return eng::Reachability::machine() != eng::NetworkReachability::NotReachable; }

class StartupEndToEnd : public ::testing::Test {
protected:
    // The shipped content with a remote-configuration address, as a configured build has.
    fs::path contentWithService(const std::string& url) {
        const fs::path content = dir_ / "content";
        fs::copy(kContent, content, fs::copy_options::recursive);
        json project = readJson(content / "project.json");
        project["services"] = {{"remoteConfigUrl", url}};
        std::ofstream(content / "project.json") << project.dump(2);
        return content;
    }
    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_F(StartupEndToEnd, OnlineTheConsentFormLeadsThroughTheSplashToTheMainMenuWithItsAds) {
    if (!machineOnline()) GTEST_SKIP() << "this machine has no network; the online start cannot run";
    // The service's answer: every flag but "OnPause", which must then read false and be saved.
    json flags = json::object();
    for (const char* key : {"BannerShow", "MainMenu", "ModeSelection", "LevelSelection", "PlayerSelection", "LoadingScreen", "GamePlay",
                            "RewardedInterstitial", "AppOpen", "AdaptiveBanner", "IsNoInternetPanel", "IsUpdateVersionpanel",
                            "canShowAppOpen", "useAdmobAppOpen", "canShowRewarded", "canShowAppOpenOnResume", "OnFailed", "OnComplete"})
        flags[key] = true;
    flags["HideAllAds"] = false;
    flags["useAdomobBanner"] = false;
    flags["useAdmobAdaptive"] = false;
    // Kept as the shipped default: the splash reads it a moment after the fetch starts, and
    // whether the answer is in by then depends on the machine, not on the game.
    flags["canShowAppOpenOnStart"] = true;
    flags["interstitialCapTime"] = 45;
    flags["CurrentVersion"] = 0.1;
    game::test::LoopbackServer server([&](const httplib::Request&, httplib::Response& res) { res.set_content(flags.dump(), "application/json"); });
    const fs::path content = contentWithService(server.url());
    const fs::path data = dir_ / "data", dump = dir_ / "online.json";

    const GameRun r = runGame("--headless --quiet --seconds 16.5 --content-dir " + content.string() + " --data-dir " + data.string() +
                              " --script " + (kScripts / "startup_online.json").string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const json d = readJson(dump);
    EXPECT_EQ(d["scene"], "MainMenu");
    const json& settings = d["settings"];
    EXPECT_EQ(settings["IsFirsttime"], "1");
    EXPECT_EQ(settings["IsFirsttime1"], "1") << "consent obtained on the client's form";
    EXPECT_EQ(settings["interstitialCapTime"], "45") << "fetched values are saved for the next start";
    EXPECT_TRUE(logged(d, "RemoteConfigInIt"));
    EXPECT_EQ(settings["OnPause"], "0") << "a key the service lacks reads false and is saved";
    EXPECT_TRUE(settings.contains("AnonymousInstallId"));
    int appOpenPaid = 0;
    EXPECT_FALSE(logged(d, "Ads Instance Not Found! Interstitial Not Available")) << "the interstitial was ready for the menu";

    const auto events = readLines(data / "analytics.jsonl");
    EXPECT_EQ(countEvents(events, "main_menu_started"), 1);
    bool interstitialPaid = false, bannerPaid = false;
    for (const auto& e : events) {
        if (e["name"] != "ad_impression") continue;
        EXPECT_EQ(e["parameters"]["currency"], "USD");
        interstitialPaid |= e["parameters"]["ad_format"] == "INTER";
        bannerPaid |= e["parameters"]["ad_format"] == "BANNER";
        appOpenPaid += e["parameters"]["ad_format"] == "APPOPEN";
    }
    EXPECT_TRUE(interstitialPaid);
    EXPECT_TRUE(bannerPaid);
    EXPECT_EQ(appOpenPaid, 0) << "the first network's app-open ad earns no revenue event";
    EXPECT_GE(server.requests().size(), 1u);

    // The next start goes past consent at once: the splash starts without any click.
    const GameRun again = runGame("--headless --quiet --seconds 2 --content-dir " + content.string() + " --data-dir " + data.string() +
                                  " --dump " + dump.string());
    ASSERT_EQ(again.status, 0) << again.output;
    const json d2 = readJson(dump);
    EXPECT_EQ(d2["scene"], "SplashScreen");
    EXPECT_TRUE(logged(d2, "Game Load Successful --> " + (data / "SavedGame.json").string()));
}

TEST_F(StartupEndToEnd, OfflineTheGamesOwnPanelAsksAndTheOfflinePanelHoldsTheGameUntilTheNetworkReturns) {
    if (!machineOnline()) GTEST_SKIP() << "the network coming back is part of this run";
    const fs::path data = dir_ / "data", dump = dir_ / "offline.json";
    const GameRun r = runGame("--headless --quiet --offline --seconds 16.5 --data-dir " + data.string() + " --script " +
                              (kScripts / "startup_offline.json").string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const json d = readJson(dump);
    EXPECT_EQ(d["scene"], "MainMenu");
    EXPECT_EQ(d["timeScale"], 1.0) << "the offline panel gave the time back";
    const json& settings = d["settings"];
    EXPECT_EQ(settings["IsFirsttime"], "1");
    EXPECT_FALSE(settings.contains("IsFirsttime1")) << "only the client's form sets the second key";
    EXPECT_FALSE(settings.contains("ConsentFormAnswer")) << "offline, the client is never asked";
    EXPECT_FALSE(settings.contains("interstitialCapTime")) << "nothing fetched, nothing saved";
    EXPECT_FALSE(logged(d, "Obtained"));
    EXPECT_TRUE(logged(d, "Admob_Initialized")) << "the services start once the network is back";

    const auto events = readLines(data / "analytics.jsonl");
    EXPECT_EQ(countEvents(events, "main_menu_started"), 1) << "analytics writes its file offline too";
    EXPECT_EQ(countEvents(events, "ad_impression"), 0) << "no ad was shown while offline";

    // The next offline start skips the panel: the answer is remembered.
    const GameRun again = runGame("--headless --quiet --offline --seconds 1 --data-dir " + data.string() + " --dump " + dump.string());
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(readJson(dump)["scene"], "SplashScreen");
}

// Whoever controls the configuration server (or the path to it) cannot keep the game from
// starting: a server that never answers and one that answers nested garbage each end in the
// fetch's warning, the saved values stay, and the start goes on to the main menu.
TEST_F(StartupEndToEnd, AHostileConfigurationServerNeitherCrashesNorHoldsTheStart) {
    if (!machineOnline()) GTEST_SKIP() << "this machine has no network; the online start cannot run";
    // Listens but never accepts: the connection is made by the kernel, and no byte ever comes.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    socklen_t len = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/config";
    game::test::LoopbackServer garbage([](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, '[') + std::string(100000, ']'), "application/json");
    });
    const struct {
        const char* name;
        std::string url;
        const char* warning;
    } servers[] = {
        {"never answers", silentUrl, "Remote configuration fetch failed (no answer within 5.0 s); the saved values stay in force"},
        {"nested garbage", garbage.url(),
         "Remote configuration answer is not a JSON object (the answer: nested deeper than 16 levels (at byte 16)); the saved "
         "values stay in force"}};
    for (const auto& server : servers) {
        SCOPED_TRACE(server.name);
        std::error_code ec;
        fs::remove_all(dir_ / "content", ec);
        fs::remove_all(dir_ / "data", ec);
        const fs::path content = contentWithService(server.url);
        const fs::path dump = dir_ / "hostile.json", script = dir_ / "hostile-script.json";
        // The menu comes up while the fetch still waits; the script then holds game time until
        // the fetch's warning, which only its own deadline can bring for the silent server.
        std::ofstream(script) << json::array({
            {{"at", 1.0}, {"action", "click"}, {"path", "Canvas/ConsentForm/Card/Consent"}},
            {{"at", 14.0}, {"action", "expectActive"}, {"path", "Canvas/Safe/Play"}, {"value", true}},
            {{"action", "awaitLog"}, {"text", server.warning}, {"timeout", 20}},
            {{"at", 16.0}, {"action", "expectActive"}, {"path", "Canvas/Safe/Play"}, {"value", true}}}).dump();
        const GameRun r = runGame("--headless --quiet --seconds 16.5 --content-dir " + content.string() + " --data-dir " +
                                  (dir_ / "data").string() + " --script " + script.string() + " --dump " + dump.string());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(readJson(dump)["scene"], "MainMenu");
    }
    ::close(silent);
}

} // namespace

