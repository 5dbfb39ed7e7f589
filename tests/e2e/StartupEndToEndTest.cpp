// A fresh install run through the game binary from the first scene of the build list:
// consent, splash (services one by one, loading bar) and the main menu, online against a
// remote-configuration server on loopback and offline, checked through the dump (log lines,
// settings store) and the analytics file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "engine/services/Platform.h"
#include "game/ads/AdsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const fs::path kScripts = fs::path(RS_TEST_FIXTURES).parent_path() / "e2e";
const fs::path kContent = fs::path(RS_TEST_FIXTURES).parent_path().parent_path() / "content";

struct GameRun {
    int status;
    std::string output;
};

GameRun runGame(const std::string& args) {
    const std::string cmd = std::string(RS_ROBOSHIFT_BIN) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = p ? ::pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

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
bool machineOnline() {
    const bool forced = eng::Reachability::forcedOffline();
    eng::Reachability::setForcedOffline(false);
    const bool online = eng::Reachability::current() != eng::NetworkReachability::NotReachable;
    eng::Reachability::setForcedOffline(forced);
    return online;
}

class StartupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "roboshift-startup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The shipped content with a remote-configuration address, as a configured build has.
    fs::path contentWithService(const std::string& url) {
        const fs::path content = dir_ / "content";
        fs::copy(kContent, content, fs::copy_options::recursive);
        json project = readJson(content / "project.json");
        project["services"] = {{"remoteConfigUrl", url}};
        std::ofstream(content / "project.json") << project.dump(2);
        return content;
    }
    fs::path dir_;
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

} // namespace
