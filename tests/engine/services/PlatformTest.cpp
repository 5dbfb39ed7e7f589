/*
 * Checks the services that touch the system around the game: opening URLs, network state, device
 * memory, app version, vibration and frame pacing. URL tests swap in a recording launcher or put a
 * script on PATH, so no browser starts. The pacing tests compute their own time points and pass
 * them to FramePacer, so they run without sleeping. Launcher, offline flag, memory override,
 * vibration hook and target frame rate are process-wide, and the tests that change them set them
 * back before the next one runs.
 */
#include "engine/services/Platform.h"

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;
using eng::UrlOpener;

struct Launch {
    std::string program, arg;
};

// Replaces the launcher for the life of the object and records what would have started.
class RecordingLauncher {
public:
    explicit RecordingLauncher(bool succeed = true) {
        // The lambda holds `this`, so the launcher must be taken out again before the object goes,
        // which the destructor does.
        UrlOpener::setLauncher([this, succeed](const std::string& program, const std::string& arg) {
            launches.push_back({program, arg});
            return succeed;
        });
    }
    ~RecordingLauncher() { UrlOpener::setLauncher({}); }
    std::vector<Launch> launches;
};

TEST(UrlOpener, RefusesAnythingButHttpAndHttpsWithAHost) {
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "http://a b", "ftp://x", "", "http://",
        "https:///path", "http://@/", "http://:80/", "http://[::1", "mailto:a@b.c", " http://x",
        "http://x\n", "http://x\r\nhttps://y", "http://x\t", "http://x\x7f", "http:x", "data:text/html,hi",
        "httpx://x", "-http://x",
    };
    // This launcher would report success, so a false from open() has to come from the URL check,
    // and the empty list at the end shows that it was not reached.
    RecordingLauncher launcher;
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        LogCapture capture;
        EXPECT_FALSE(UrlOpener::open(url));
        EXPECT_EQ(capture.count(LogLevel::Warning), 1);
    }
    EXPECT_TRUE(launcher.launches.empty());
}

TEST(UrlOpener, HandsTheUrlToTheOpenerAsOneUnchangedArgument) {
    const char* accepted[] = {
        "https://example.com/x?y=1", "HTTP://EXAMPLE.COM", "hTTps://example.com",
        "http://[::1]:8080/", "https://user:pw@host.example:443/p#frag",
        "https://example.com/?q=$(touch%20/tmp/x);a=`id`&b='c'|d", "http://localhost",
    };
    for (const char* url : accepted) {
        SCOPED_TRACE(url);
        // A new recorder for each URL starts with an empty list, so the size of 1 below counts
        // this call alone.
        RecordingLauncher launcher;
        LogCapture capture;
        EXPECT_TRUE(UrlOpener::open(url));
        ASSERT_EQ(launcher.launches.size(), 1u);
        EXPECT_EQ(launcher.launches[0].program, "xdg-open");
        EXPECT_EQ(launcher.launches[0].arg, url);
        EXPECT_TRUE(capture.lines().empty());
    }
}

TEST(UrlOpener, ALauncherThatFailsGivesFalseAndAWarning) {
    // The URL below is a valid one, so the false answer can come from the launcher alone.
    RecordingLauncher launcher(/*succeed=*/false);
    LogCapture capture;
    EXPECT_FALSE(UrlOpener::open("https://example.com"));
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "https://example.com"));
}

// The real launcher, with PATH pointed at a stand-in opener that records its arguments:
// shell characters in the URL must arrive as text, and in one argument.
class RealLauncherTest : public ::testing::Test {
protected:
    // PATH holds nothing but the temporary folder, so "xdg-open" is found there or not at all. The
    // script in the test below therefore calls mv by its full path.
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        ::setenv("PATH", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
        else ::unsetenv("PATH");
    }
    testutil::TempDir dir_;
    std::optional<std::string> savedPath_;
};

TEST_F(RealLauncherTest, StartsTheOpenerWithoutAShell) {
    // The script writes the argument count and the first argument to a ".part" file and then
    // renames it. The polling loop thus finds either no file or a complete one, never half a line.
    const fs::path record = dir_ / "args.txt";
    const fs::path opener = dir_ / "xdg-open";
    ASSERT_TRUE(eng::writeFileAtomically(
        opener, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" + record.string() + ".part'\n/bin/mv '" +
                    record.string() + ".part' '" + record.string() + "'\n"));
    ::chmod(opener.c_str(), 0755);

    const std::string url = "https://example.com/?a=$(touch%20" + (dir_ / "pwned").string() + ");b=`id`&c";
    ASSERT_TRUE(UrlOpener::open(url));

    std::optional<std::string> got;
    // The opener is a process of its own and may finish after open() has returned. The loop waits
    // up to 500 times 10 ms, about 5 seconds; if no file comes, `got` stays empty and the
    // comparison fails.
    for (int i = 0; i < 500 && !got; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        got = eng::readWholeFile(record);
    }
    // The leading "1" is the script's argument count: a URL split at a shell character would give
    // another number or a shorter text.
    EXPECT_EQ(got, "1|" + url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

// No script is written here, so the folder on PATH has no opener to start.
TEST_F(RealLauncherTest, AMissingOpenerIsAWarningAndFalse) {
    LogCapture capture;
    EXPECT_FALSE(UrlOpener::open("https://example.com"));
    EXPECT_EQ(capture.count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "xdg-open"));
}

TEST(Reachability, ForcedOfflineWins) {
    eng::Reachability::setForcedOffline(true);
    EXPECT_TRUE(eng::Reachability::forcedOffline());
    EXPECT_EQ(eng::Reachability::current(), eng::NetworkReachability::NotReachable);
    eng::Reachability::setForcedOffline(false);
    EXPECT_FALSE(eng::Reachability::forcedOffline());
    // Without the override the answer depends on the machine running the test, so both states are
    // accepted.
    const auto now = eng::Reachability::current();
    EXPECT_TRUE(now == eng::NetworkReachability::NotReachable || now == eng::NetworkReachability::ViaLocalArea);
}

TEST(DeviceInfo, MemoryComesFromTheSystemUnlessOverridden) {
    const int real = eng::DeviceInfo::systemMemoryMB();
    EXPECT_GT(real, 16); // any machine that runs the tests has more than 16 MB
    eng::DeviceInfo::overrideSystemMemoryMB(512);
    EXPECT_EQ(eng::DeviceInfo::systemMemoryMB(), 512);
    // Zero is no memory size here: it lifts the override, and the first reading comes back.
    eng::DeviceInfo::overrideSystemMemoryMB(0);
    EXPECT_EQ(eng::DeviceInfo::systemMemoryMB(), real);
}

TEST(AppInfo, VersionIsTheBuildsDottedVersion) {
    // regex_match() has to cover the whole string, so "1.2.3" passes while "1.2" or "1.2.3-beta"
    // does not.
    EXPECT_TRUE(std::regex_match(eng::AppInfo::version(), std::regex(R"(\d+\.\d+\.\d+)")))
        << eng::AppInfo::version();
    EXPECT_EQ(eng::AppInfo::identifier(), "com.cobalt.roboshift");
}

TEST(Vibration, CallsTheHookAndCounts) {
    int calls = 0;
    // The count runs on across the whole process, so the test compares the difference: three
    // vibrations, of which two reached the hook.
    const int before = eng::Vibration::count();
    eng::Vibration::vibrate(); // no hook: only counted
    eng::Vibration::setHook([&calls] { ++calls; });
    eng::Vibration::vibrate();
    eng::Vibration::vibrate();
    // The hook refers to the local `calls` and must be gone before this function returns.
    eng::Vibration::setHook({});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(eng::Vibration::count() - before, 3);
}

} // namespace

// A front-end's frames under the pacer: each frame takes `work` of its own and, on a display
// synchronised at `refreshHz`, ends at the first refresh after that; then it waits for the pacer.
struct PacedDisplay {
    // Also becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char* name;
    // 0 means that no target is set and the pacer adds no wait.
    int targetFps;
    double refreshHz; // 0: no synchronisation, a frame ends when its work does
    double workMs;
    double expectedFps;
};
// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const PacedDisplay& d, std::ostream* os) { *os << d.name; }

class FramePacing : public ::testing::TestWithParam<PacedDisplay> {
protected:
    void TearDown() override { eng::Application::setTargetFrameRate(0); }
};

TEST_P(FramePacing, HoldsTheTargetOnAverageWhateverTheDisplay) {
    const PacedDisplay& d = GetParam();
    using Clock = eng::FramePacer::Clock;
    using ms = std::chrono::duration<double, std::milli>;
    eng::Application::setTargetFrameRate(d.targetFps);
    eng::FramePacer pacer;
    // Time is simulated from the clock's zero point, so the result does not depend on the speed or
    // load of the machine.
    const Clock::time_point start{};
    Clock::time_point t = start;
    constexpr int kFrames = 600;
    for (int i = 0; i < kFrames; ++i) {
        t += std::chrono::duration_cast<Clock::duration>(ms(d.workMs));
        if (d.refreshHz > 0) {
            const double period = 1000.0 / d.refreshHz;
            // Rounds the end of the work up to the next refresh. At 144 Hz the period is about
            // 6.94 ms, so work that ends at 2 ms shows at 6.94 ms. A 60 fps slot of 16.67 ms is
            // 2.4 such periods, so no single frame can fit it and the target can be met on average
            // alone.
            const double at = std::ceil(ms(t - start).count() / period) * period;
            t = start + std::chrono::duration_cast<Clock::duration>(ms(at));
        }
        // after() takes the moment a frame ended and answers when the next may start, which
        // becomes the start of the next round.
        const Clock::time_point next = pacer.after(t);
        ASSERT_GE(next, t) << "the pacer never asks for a frame in the past";
        t = next;
    }
    const double fps = kFrames / std::chrono::duration<double>(t - start).count();
    // The tolerance is one percent, so a target of 60 allows 59.4 to 60.6.
    EXPECT_NEAR(fps, d.expectedFps, d.expectedFps * 0.01);
}

// Expected rates follow from the slowest part: 25 ms of work gives 1000 / 25 = 40 fps, below the
// target of 60, and without a target the 144 Hz refresh decides.
INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacing,
    ::testing::Values(PacedDisplay{"AnUnsynchronisedMachineIsHeldToSixty", 60, 0, 1.0, 60},
                      PacedDisplay{"A144HertzDisplayIsHeldToSixty", 60, 144, 2.0, 60},
                      PacedDisplay{"A60HertzDisplayKeepsItsOwnPace", 60, 60, 2.0, 60},
                      PacedDisplay{"ASlowMachineIsNotHeldBack", 60, 0, 25.0, 40},
                      PacedDisplay{"WithoutATargetTheDisplaySetsThePace", 0, 144, 2.0, 144}),
    [](const ::testing::TestParamInfo<PacedDisplay>& i) { return std::string(i.param.name); });

TEST(FramePacer, ALateFrameIsNotMadeUpByAShortOne) {
    using Clock = eng::FramePacer::Clock;
    using std::chrono::milliseconds;
    eng::Application::setTargetFrameRate(60);
    eng::FramePacer pacer;
    const Clock::time_point t0{};
    EXPECT_EQ(pacer.after(t0), t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60)));
    // At 100 ms the slot that began at t0 is long over, so there is nothing to wait for. A pacer
    // that kept its old schedule would still count the missed slots as owed and let the quick
    // frame at 101 ms through at once; here the next start must lie beyond 116 ms.
    const Clock::time_point late = t0 + milliseconds(100); // a frame that took far longer than its slot
    EXPECT_EQ(pacer.after(late), late) << "the next frame starts at once";
    const Clock::time_point quick = late + milliseconds(1);
    EXPECT_GT(pacer.after(quick) - late, milliseconds(16)) << "and the one after it keeps a whole period";
    eng::Application::setTargetFrameRate(0);
}
