/*
 * Checks where the game's remote flags get their values: defaults from the placement list, values
 * saved from an earlier fetch, and a fresh answer from the service. A manager is given an address
 * and a short timeout, the world is stepped, and the flags are read through its typed getters.
 * Saved values override the defaults, and an accepted answer overrides and replaces the saved
 * ones, while a bad answer changes nothing. Local servers play the service, and the settings store
 * carries state from one manager to the next.
 */
#include "game/ads/RemoteConfigManager.h"

#include "AdsTestSupport.h"
#include "engine/core/Project.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace game::test {
namespace {

using P = AD_Placeholders;

class RemoteConfigTest : public AdsFolderTest {
protected:
    // A manager as the first scene makes it: the placement list from content, this address.
    RemoteConfigManager* makeManager(const std::string& url) {
        auto* go = eng::GameObject::create("RemoteConfig");
        auto* m = go->addComponent<RemoteConfigManager>();
        m->serviceUrl = url;
        // Short enough to keep the deadline tests quick; the late answer below, at 1.5 s, takes
        // three times as long.
        m->fetchTimeout = 0.5f;
        return m;
    }
};

TEST(RemoteConfigPlacements, TheContentListHasEveryFlagWithItsTypeAndDefault) {
    eng::LogCapture cap;
    const auto list = loadPlacementList("ads/placements.json");
    // Compares the list with the number of flags in the code, so adding a flag without a content
    // entry fails here. A duplicate cannot hide a gap, since the parser refuses a flag listed
    // twice.
    ASSERT_EQ(list.size(), static_cast<size_t>(kPlaceholderCount)) << "every flag the game reads needs an entry";
    for (const auto& v : list) {
        const auto key = placeholderKey(v.placeholderName);
        // Two flags are not booleans: the cap time is an integer and the version a float. Any
        // other new type needs its own branch here.
        const auto expected = v.placeholderName == P::interstitialCapTime ? RemoteConfigVariableType::IntegerType
                              : v.placeholderName == P::CurrentVersion    ? RemoteConfigVariableType::FloatType
                                                                          : RemoteConfigVariableType::BoolType;
        EXPECT_EQ(v.variableType, expected) << key;
    }
    auto find = [&](P p) {
        for (const auto& v : list)
            if (v.placeholderName == p) return v;
        // A missing flag gives a default-constructed variable instead of a crash; the size check
        // above has already stopped the test if entries are missing.
        return RemoteConfigVariable{};
    };
    for (P on : {P::BannerShow, P::AdaptiveBanner, P::MainMenu, P::ModeSelection, P::LevelSelection, P::PlayerSelection,
                 P::OnPause, P::OnFailed, P::OnComplete})
        EXPECT_TRUE(find(on).boolValue) << placeholderKey(on);
    EXPECT_FALSE(find(P::HideAllAds).boolValue);
    EXPECT_EQ(find(P::interstitialCapTime).integerValue, 30);
    EXPECT_EQ(cap.count(eng::LogLevel::Error), 0);
}

TEST(RemoteConfigPlacements, MalformedListsAreRefusedWithTheEntryNamed) {
    struct Case {
        const char* doc;
        const char* fragment;
    };
    // Types are matched strictly: 1 is no bool and 2.5 is no int. Messages carry the zero-based
    // index of the entry, and for a duplicate it is the second one, placements[1], that is blamed.
    const Case cases[] = {
        {R"({"placements": {}})", "\"placements\" array"},
        {R"({"placements": [{"key": "Banner", "type": "bool", "default": true}]})", "unknown placement \"Banner\""},
        {R"({"placements": [{"key": "BannerShow", "type": "bool", "default": 1}]})", "placements[0]: default of \"BannerShow\" is not a bool"},
        {R"({"placements": [{"key": "interstitialCapTime", "type": "int", "default": 2.5}]})", "is not a int"},
        {R"({"placements": [{"key": "OnPause", "type": "flag", "default": true}]})", "type must be"},
        {R"({"placements": [{"key": "OnPause", "type": "bool", "default": true}, {"key": "OnPause", "type": "bool", "default": false}]})", "placements[1]: placement \"OnPause\" listed twice"},
    };
    for (const auto& c : cases) {
        try {
            parsePlacementList(eng::json::parse(c.doc));
            // Reached only when the parser accepts the document, as a refusal jumps to the handler
            // below.
            ADD_FAILURE() << "accepted: " << c.doc;
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(RemoteConfigTest, FirstStartOfflineUsesTheConfiguredValues) {
    eng::World world;
    eng::Reachability::setForcedOffline(true);
    // The server could answer, so its empty request list shows that the manager did not even try
    // while offline.
    LoopbackServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    auto* m = makeManager(server.url());
    stepFor(world, 0.5);
    EXPECT_FALSE(m->isInitialized);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(m->GetRemoteConfigBoolValue(P::BannerShow));
    EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::HideAllAds));
    EXPECT_EQ(m->GetRemoteConfigIntegerValue(P::interstitialCapTime), 30);
    // The defaults are used but not saved. If they were written to the store, they would count as
    // saved values and hide later changes to the content list.
    EXPECT_FALSE(eng::SettingsStore::hasKey("BannerShow"));
}

TEST_F(RemoteConfigTest, FetchedValuesAreSavedAndReadBackOnTheNextStart) {
    LoopbackServer server([](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"interstitialCapTime": 45, "CurrentVersion": 1.7, "BannerShow": true, "OnPause": false})",
                        "application/json");
    });
    std::string installId;
    {
        eng::World world;
        eng::LogCapture cap;
        auto* m = makeManager(server.url());
        // The answer arrives on real time, so the world is pumped until the manager reports it
        // rather than for a fixed time.
        ASSERT_TRUE(pumpUntil(world, [&] { return m->isInitialized; }));
        EXPECT_TRUE(cap.contains("RemoteConfigInIt"));
        EXPECT_EQ(m->GetRemoteConfigIntegerValue(P::interstitialCapTime), 45);
        EXPECT_FLOAT_EQ(m->GetRemoteConfigFloatValue(P::CurrentVersion), 1.7f);
        EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::OnPause));
        // Keys the service does not know take the fetch's fallback, not the configured true.
        EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::MainMenu));

        EXPECT_EQ(eng::SettingsStore::getInt("interstitialCapTime", -1), 45);
        EXPECT_FLOAT_EQ(eng::SettingsStore::getFloat("CurrentVersion", -1), 1.7f);
        // The store has no booleans here: they are kept as the integers 1 and 0. MainMenu is saved
        // as 0 although the answer left it out, because the fetch's fallback is saved as well.
        EXPECT_EQ(eng::SettingsStore::getInt("BannerShow", -1), 1);
        EXPECT_EQ(eng::SettingsStore::getInt("MainMenu", -1), 0);

        const auto reqs = server.requests();
        ASSERT_EQ(reqs.size(), 1u);
        installId = reqs[0].get_header_value("X-Install-Id");
        EXPECT_EQ(installId.size(), 32u);
        EXPECT_EQ(eng::SettingsStore::getString(kInstallIdKey), installId);
    }
    // The next start, offline: the saved values are in force before any fetch.
    eng::SettingsStore::load();
    eng::World world;
    eng::Reachability::setForcedOffline(true);
    auto* m = makeManager(server.url());
    world.step(1.0f / 60);
    // Nothing has been fetched in this world, so the 45 and 1.7 can only come from the store.
    // MainMenu reads false for the same reason: its saved 0 beats the configured true.
    EXPECT_FALSE(m->isInitialized);
    EXPECT_EQ(m->GetRemoteConfigIntegerValue(P::interstitialCapTime), 45);
    EXPECT_FLOAT_EQ(m->GetRemoteConfigFloatValue(P::CurrentVersion), 1.7f);
    EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::MainMenu));
    EXPECT_TRUE(m->GetRemoteConfigBoolValue(P::BannerShow));

    // Online again: the same anonymous id signs in.
    eng::Reachability::setForcedOffline(false);
    // Coming back online does not by itself start a fetch in this test; this call does, and it
    // makes the second of the two requests counted below.
    m->InitializeAfterInternet();
    ASSERT_TRUE(pumpUntil(world, [&] { return m->isInitialized; }));
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].get_header_value("X-Install-Id"), installId);
}

TEST_F(RemoteConfigTest, BadAnswersAreLoggedOnceAndTheSavedValuesStay) {
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;
        const char* fragment;
    };
    const Case cases[] = {
        {"not JSON", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>oops</html>", "text/html"); },
         "not a JSON object"},
        {"an array", [](const httplib::Request&, httplib::Response& res) { res.set_content("[1, 2]", "application/json"); },
         "not a JSON object"},
        {"wrong type", [](const httplib::Request&, httplib::Response& res) {
             // BannerShow is valid here and would turn the flag off, but the checks below expect
             // it to stay true. One wrong type must reject the whole answer, so values are checked
             // before the first is applied.
             res.set_content(R"({"interstitialCapTime": "soon", "BannerShow": false})", "application/json");
         }, "wrong type for \"interstitialCapTime\""},
        {"bool as a number", [](const httplib::Request&, httplib::Response& res) {
             res.set_content(R"({"HideAllAds": 1})", "application/json");
         }, "wrong type for \"HideAllAds\""},
        {"over 1 MB", [](const httplib::Request&, httplib::Response& res) {
             // The padding alone is ten bytes over 1 MB, and it is otherwise valid JSON, so only
             // the size limit can refuse it.
             res.set_content("{\"pad\": \"" + std::string(1024 * 1024 + 10, 'x') + "\"}", "application/json");
         }, "larger than"},
        {"late", [](const httplib::Request&, httplib::Response& res) {
             std::this_thread::sleep_for(std::chrono::milliseconds(1500));
             res.set_content(R"({"interstitialCapTime": 99})", "application/json");
         }, "no answer within"},
        {"server error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; }, "HTTP status 500"},
        {"nested garbage", [](const httplib::Request&, httplib::Response& res) {
             // Without a depth limit, a recursive parser or destructor could exhaust the stack on
             // 100000 nested arrays, so the nesting has to be refused rather than followed.
             res.set_content(std::string(100000, '[') + std::string(100000, ']'), "application/json");
         }, "nested deeper than"},
        {"a float beyond float range", [](const httplib::Request&, httplib::Response& res) {
             // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so the
             // range has to be checked before narrowing.
             res.set_content(R"({"CurrentVersion": 1e39})", "application/json");
         }, "wrong type for \"CurrentVersion\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two saved values. They differ from the bad answers (12
        // against 99, true against false), so a value that slipped through would show.
        eng::SettingsStore::deleteAll();
        eng::SettingsStore::setInt("interstitialCapTime", 12);
        eng::SettingsStore::setInt("BannerShow", 1);
        LoopbackServer server(c.handler);
        eng::World world;
        eng::LogCapture cap;
        auto* m = makeManager(server.url());
        ASSERT_TRUE(pumpUntil(world, [&] { return cap.count(eng::LogLevel::Warning) > 0; }));
        // The extra steps after the first warning give a second one time to appear before the
        // count is checked.
        stepFor(world, 0.2);
        EXPECT_EQ(cap.count(eng::LogLevel::Warning), 1);
        EXPECT_TRUE(cap.mentions(eng::LogLevel::Warning, c.fragment));
        EXPECT_FALSE(m->isInitialized);
        EXPECT_EQ(m->GetRemoteConfigIntegerValue(P::interstitialCapTime), 12);
        EXPECT_TRUE(m->GetRemoteConfigBoolValue(P::BannerShow));
        EXPECT_EQ(eng::SettingsStore::getInt("interstitialCapTime"), 12);
        // The fallback for keys missing from an answer must not be saved either when that answer
        // is refused.
        EXPECT_FALSE(eng::SettingsStore::hasKey("MainMenu"));
    }
}

// A server that accepts and then sends its status line a byte at a time, never finishing the
// headers: each byte comes well within the read timeout, so only a deadline for the whole
// exchange ends the fetch.
class TricklingServer {
public:
    TricklingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one at bind; getsockname then reads it
        // back for url().
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is listening and the port is known, because the thread
        // uses the listener at once.
        thread_ = std::thread([this] {
            // Accepts a single client. A later connection still completes through the listen
            // backlog but gets no byte at all, which is how the second fetch in the test below
            // hangs.
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            const char* line = "HTTP/1.1 200 OK\r\nX-Slow: ";
            // The text is repeated end to end and contains no blank line even where it wraps, so a
            // client does not see the headers end.
            for (size_t i = 0; !stop_; ++i) {
                const char c = line[i % std::strlen(line)];
                // MSG_NOSIGNAL turns a connection closed by the client into a failed send, which
                // ends the loop; without it the signal would kill the test process.
                if (::send(client, &c, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::close(client);
        });
    }
    ~TricklingServer() {
        // The order matters: the flag ends the sending loop, and shutting the listener down wakes
        // a thread still blocked in accept. Only then can join return, and it has to happen before
        // the std::thread member is destroyed, which would otherwise terminate the program.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    int listener_ = -1;
    int port_ = 0;
    // Written by the destructor while the server thread reads it, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(RemoteConfigTest, AServerThatNeverFinishesItsHeadersIsCutOffAtTheDeadline) {
    eng::SettingsStore::setInt("interstitialCapTime", 12);
    // One server serves both blocks: the first fetch gets the trickle, the second only silence.
    TricklingServer server;
    {
        eng::World world;
        eng::LogCapture cap;
        auto* m = makeManager(server.url());
        ASSERT_TRUE(pumpUntil(world, [&] { return cap.count(eng::LogLevel::Warning) > 0; }))
            << "the fetch must end at its deadline though bytes keep coming";
        EXPECT_TRUE(cap.mentions(eng::LogLevel::Warning, "no answer within 0.5 s"));
        EXPECT_EQ(m->GetRemoteConfigIntegerValue(P::interstitialCapTime), 12);
    }
    // Leaving while a fetch still hangs does not wait for it: the world (and the manager with
    // its request) goes at once, as a player's quit must.
    {
        eng::World world;
        makeManager(server.url());
        // A single step lets the manager begin its fetch, so the world is destroyed while the
        // request is still open.
        world.step(1.0f / 60.0f);
    }
}

TEST_F(RemoteConfigTest, NoAddressMeansNoServiceAndTheSavedValuesStay) {
    eng::SettingsStore::setInt("OnComplete", 0);
    eng::World world;
    eng::LogCapture cap;
    auto* m = makeManager("");
    stepFor(world, 0.2);
    // Asking again by hand must not repeat the message: the count below covers both the start and
    // this call.
    m->InitializeAfterInternet();
    EXPECT_FALSE(m->isInitialized);
    EXPECT_EQ(cap.count("Remote configuration: no service address configured; the saved values stay in force"), 1);
    // The saved 0 overrides the configured true, while OnFailed has nothing saved and keeps its
    // default.
    EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::OnComplete));
    EXPECT_TRUE(m->GetRemoteConfigBoolValue(P::OnFailed));
}

TEST_F(RemoteConfigTest, AFlagWithoutAnEntryReadsFalseAndIsReportedOnce) {
    eng::World world;
    auto* m = makeManager("");
    // Replaces the list from content with a single entry, so each other flag counts as missing.
    m->remoteConfigVariables = {RemoteConfigVariable{P::BannerShow, RemoteConfigVariableType::BoolType, true, 0, 0.0f, ""}};
    eng::LogCapture cap;
    EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::OnPause));
    EXPECT_FALSE(m->GetRemoteConfigBoolValue(P::OnPause));
    EXPECT_EQ(m->GetRemoteConfigIntegerValue(P::interstitialCapTime), 0);
    // Two errors for three reads: OnPause is reported on its first read only, and
    // interstitialCapTime once. Reporting is therefore tracked per flag, not once for the manager.
    EXPECT_EQ(cap.count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(cap.mentions(eng::LogLevel::Error, "no entry for \"OnPause\""));
    EXPECT_TRUE(m->GetRemoteConfigBoolValue(P::BannerShow));
}

TEST_F(RemoteConfigTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    eng::World world;
    auto* first = makeManager("");
    // Steps once so that the first manager has registered itself before the second appears;
    // whichever registers first is the one that stays.
    world.step(1.0f / 60);
    auto* secondObject = eng::GameObject::create("RemoteConfig2");
    secondObject->addComponent<RemoteConfigManager>();
    world.step(1.0f / 60);
    EXPECT_EQ(RemoteConfigManager::Instance(), first);
    // The whole object must be gone, not just its component.
    EXPECT_EQ(eng::GameObject::find("RemoteConfig2"), nullptr);
    // Unloading the scene would destroy ordinary objects, so the manager has to have been marked
    // to outlive it.
    world.unloadActiveScene("Next");
    world.step(1.0f / 60);
    EXPECT_EQ(RemoteConfigManager::Instance(), first);
}

} // namespace
} // namespace game::test
