/*
 * Runs the analytics client inside a stepped world and checks what reaches its two outlets, the
 * log file and an HTTP collector. A test makes the client, steps until it is ready, emits through
 * LogEvents, then steps past the send delay before reading the results back. Order matters: an
 * event's fate depends on the client's state when the delay ends or, for ad impressions, when the
 * event is emitted. The log file holds one JSON object per line, and some tests put a directory at
 * its path to make writing fail.
 */
#include "game/ads/FirebaseAnalytics.h"
#include "game/ads/LogEvents.h"

#include "AdsTestSupport.h"
#include "engine/core/Time.h"

#include <filesystem>
#include <fstream>

namespace game::test {
namespace {

class AnalyticsTest : public AdsFolderTest {
protected:
    // The collector settings go both into the component's fields and straight into its sink, with
    // a batch interval of 10 s. The world is not stepped here, so a test can still emit events
    // before the client is ready.
    FirebaseAnalytics* makeAnalytics(const std::string& collector = "", int batchSize = 20) {
        auto* go = eng::GameObject::create("Analytics");
        auto* a = go->addComponent<FirebaseAnalytics>();
        a->collectorUrl = collector;
        a->batchSize = batchSize;
        a->Sink().SetCollector(collector, batchSize, 10.0);
        return a;
    }
    // Reads the log back, one JSON value per line. If the file cannot be opened the loop does not
    // run and the result is empty, so "nothing sent yet" and "no file yet" look the same to the
    // tests.
    std::vector<eng::json> lines() const {
        std::vector<eng::json> out;
        std::ifstream in(AnalyticsLog::filePath());
        for (std::string line; std::getline(in, line);) out.push_back(eng::json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsTest, EventsAreSentOneSendDelayOfRealTimeAfterTheyAreEmittedEvenWhilePaused) {
    eng::World world;
    eng::LogCapture cap;
    makeAnalytics();
    // With the time scale at zero, scaled time stands still, so both the start-up and the send
    // delay must run on real time for this test to pass.
    eng::Time::setTimeScale(0.0f);
    stepFor(world, 0.2);
    world.step(1.0f / 60);
    ASSERT_TRUE(FirebaseAnalytics::isReady);
    EXPECT_TRUE(FirebaseAnalytics::isInitialized);
    EXPECT_TRUE(cap.mentions(eng::LogLevel::Info, "Analytics initialized"));

    stepFor(world, 0.1);
    LogEvents::Screen("main_menu_started", "started");
    // The two waits bracket the delay: nothing may be in the file 0.55 s after the event, and it
    // must be there after a further 0.1 s.
    stepFor(world, 0.55);
    EXPECT_TRUE(lines().empty()) << "sent before the delay";
    stepFor(world, 0.1);
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["name"], "main_menu_started");
    EXPECT_EQ(got[0]["parameters"], eng::json::parse(R"({"main_menu_started": "started"})"));
    EXPECT_TRUE(got[0]["time"].is_string());
}

TEST_F(AnalyticsTest, AnEventBeforeReadinessIsSentOnlyIfTheClientIsReadyWhenItsDelayEnds) {
    {
        eng::World world;
        makeAnalytics();
        world.step(1.0f / 60);
        LogEvents::Screen("main_menu_started", "started"); // before the dependency check
        // One second covers both the readiness check and the delay, so the early event finds a
        // ready client when its delay ends.
        stepFor(world, 1.0);
        ASSERT_EQ(lines().size(), 1u);
    }
    // A file that cannot be written: the check fails and every event is dropped.
    std::filesystem::remove(AnalyticsLog::filePath());
    // A directory at the log's path makes opening it for writing fail, whatever the user's
    // permissions.
    std::filesystem::create_directory(AnalyticsLog::filePath());
    eng::World world;
    eng::LogCapture cap;
    makeAnalytics();
    world.step(1.0f / 60);
    LogEvents::Screen("main_menu_started", "started");
    stepFor(world, 1.0);
    EXPECT_FALSE(FirebaseAnalytics::isReady);
    EXPECT_TRUE(FirebaseAnalytics::resolutionFailed);
    EXPECT_TRUE(cap.mentions(eng::LogLevel::Warning, "Analytics dependency status: unavailable"));
    EXPECT_TRUE(std::filesystem::is_directory(AnalyticsLog::filePath()));
}

TEST_F(AnalyticsTest, AFileThatBecomesUnwritableDropsEventsWithOneWarning) {
    eng::World world;
    eng::LogCapture cap;
    makeAnalytics();
    stepFor(world, 0.3);
    ASSERT_TRUE(FirebaseAnalytics::isReady);
    // The file is swapped for a directory only after the client has become ready, so the start-up
    // check has passed and the failure comes at the write.
    std::filesystem::remove(AnalyticsLog::filePath());
    std::filesystem::create_directory(AnalyticsLog::filePath());
    LogEvents::Screen("main_menu_started", "started");
    // Two events fail, yet the warning count below must be 1.
    LogEvents::Screen("main_menu_completed", "completed");
    stepFor(world, 0.7);
    EXPECT_EQ(cap.count(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(cap.mentions(eng::LogLevel::Warning, "cannot be written; events are dropped"));
    // The game goes on: once the file can be written again, events arrive.
    std::filesystem::remove_all(AnalyticsLog::filePath());
    LogEvents::Screen("level_selection_started", "started");
    stepFor(world, 0.7);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]["name"], "level_selection_started");
}

TEST_F(AnalyticsTest, LevelEventsAreNamedByModeAndOnlyWarAndSpaceshipReportThem) {
    eng::World world;
    makeAnalytics();
    stepFor(world, 0.3);
    LogEvents::LevelStarted(ModeType::WarMode, 7);
    LogEvents::LevelFailed(ModeType::SpaceShipMode, 3);
    LogEvents::LevelCompleted(ModeType::SpaceShipMode, 2, false);
    LogEvents::LevelCompleted(ModeType::WarMode, 30, true);
    // The Dolphin and Car calls must add nothing, so the seven calls leave five lines.
    LogEvents::LevelStarted(ModeType::DolphinMode, 1);
    LogEvents::LevelFailed(ModeType::CarMode, 1);
    LogEvents::LeftLevel("gameplay_to_next_level", 4);
    stepFor(world, 0.7);
    const auto got = lines();
    ASSERT_EQ(got.size(), 5u);
    // The names are not uniform: a failed level puts its number right after the mode
    // ("spaceshipmode3_failed"), and passing true to LevelCompleted drops the number from the name
    // and leaves it only as the parameter's value, "30".
    const std::pair<const char*, const char*> expected[] = {
        {"careermode_gameplay_7_started", R"({"gameplay_7_started": "7"})"},
        {"spaceshipmode3_failed", R"({"gameplay_3_failed": "3"})"},
        {"spaceshipmode_gameplay_2_completed", R"({"gameplay_2_completed": "2"})"},
        {"careermode_gameplay_completed", R"({"gameplay_completed": "30"})"},
        {"gameplay_to_next_level", R"({"gameplay_to_next_level": "4"})"},
    };
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i]["name"], expected[i].first);
        EXPECT_EQ(got[i]["parameters"], eng::json::parse(expected[i].second));
    }
}

TEST_F(AnalyticsTest, AdImpressionCarriesSixParametersInOrderAndNeedsAnInitialisedClient) {
    eng::World world;
    makeAnalytics();
    LogEvents::AdImpression("X", "unit-1", "BANNER", 0.5); // not initialised yet: dropped
    stepFor(world, 0.3);
    LogEvents::AdImpression("X", "unit-1", "BANNER", 0.0012);
    stepFor(world, 0.7);
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["name"], "ad_impression");
    const auto& p = got[0]["parameters"];
    std::vector<std::string> keys;
    // The comparison depends on the JSON object keeping insertion order; sorted keys would put
    // "ad_format" first and fail.
    for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_EQ(p["ad_platform"], "AppLovin");
    EXPECT_EQ(p["ad_source"], "X");
    EXPECT_EQ(p["ad_unit_name"], "unit-1");
    EXPECT_EQ(p["ad_format"], "BANNER");
    ASSERT_TRUE(p["value"].is_number_float());
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0012);
    EXPECT_EQ(p["currency"], "USD");
}

TEST_F(AnalyticsTest, EventsArePostedToTheCollectorInBatches) {
    // The server calls its handler on another thread, so the bodies are shared under this mutex.
    // Both are declared before the server and therefore outlive it.
    std::mutex m;
    std::vector<eng::json> bodies;
    LoopbackServer server([](const httplib::Request&, httplib::Response&) {},
                          [&](const httplib::Request& req, httplib::Response& res) {
                              std::lock_guard lock(m);
                              bodies.push_back(eng::json::parse(req.body));
                              res.status = 204;
                          });
    eng::World world;
    makeAnalytics(server.url("/collect"), 2);
    stepFor(world, 0.3);
    // With a batch size of 2, "a" and "b" fill the first batch at once, while "c" stays queued for
    // the 10 s interval.
    for (const char* name : {"a", "b", "c"}) LogEvents::Screen(name, "started");
    ASSERT_TRUE(pumpUntil(world, [&] {
        std::lock_guard lock(m);
        return !bodies.empty();
    }));
    std::lock_guard lock(m);
    ASSERT_EQ(bodies.size(), 1u) << "the third event waits for a full batch or the batch interval";
    ASSERT_TRUE(bodies[0].is_array());
    ASSERT_EQ(bodies[0].size(), 2u);
    EXPECT_EQ(bodies[0][0]["name"], "a");
    EXPECT_EQ(bodies[0][1]["name"], "b");
}

} // namespace
} // namespace game::test
