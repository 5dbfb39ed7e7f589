/*
 * Exercises the process-wide log through its outputs: the history in memory, the file, the echo on
 * stderr and the captures that tests hold. Tests write lines and read them back from the output
 * they are about. The level decides what reaches the history and the echo, while captures also see
 * the lines it drops. Settings and history are shared by the whole process, so tests clear the
 * history or put level and echo back after changing them.
 */
#include "engine/core/Log.h"

#include "engine/services/AtomicFile.h"
#include "engine/services/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using eng::Log;
using eng::LogCapture;
using eng::LogLevel;

// What `write` puts on stderr, with the echo switched on meanwhile.
template <class F>
std::string stderrOf(F write) {
    testutil::TempDir dir;
    const std::string path = (dir / "stderr.txt").string();
    std::fflush(stderr);
    // Keeps a copy of the real stderr so that it can be put back later. Redirecting descriptor 2
    // itself catches the output whichever way it is written to stderr.
    const int saved = dup(2);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return "(no file)";
    dup2(fileno(f), 2);
    Log::setEcho(true);
    write();
    Log::setEcho(false);
    // Flushed before the descriptor is put back, or text still buffered would go to the real
    // stderr and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    return eng::readWholeFile(path).value_or("");
}

TEST(Log, CapturesNestAndEveryLiveCaptureGetsEveryLine) {
    LogCapture outer;
    Log::info("before inner");
    {
        LogCapture inner;
        Log::warning("during inner");
        Log::error("during inner");
        EXPECT_EQ(inner.lines().size(), 2u);
        EXPECT_FALSE(inner.contains("before inner"));
        EXPECT_TRUE(inner.contains(LogLevel::Warning, "during inner"));
        EXPECT_TRUE(inner.contains(LogLevel::Error, "during inner"));
        EXPECT_FALSE(inner.contains(LogLevel::Info, "during inner"));
        EXPECT_EQ(inner.count("during inner"), 2);
    }
    Log::info("after inner");
    ASSERT_EQ(outer.lines().size(), 4u);
    EXPECT_EQ(outer.lines()[0].text, "before inner");
    EXPECT_EQ(outer.lines()[3].text, "after inner");
    EXPECT_EQ(outer.count(LogLevel::Warning), 1);
    EXPECT_TRUE(outer.mentions(LogLevel::Error, "inner"));
    EXPECT_FALSE(outer.mentions(LogLevel::Error, "after"));
    EXPECT_FALSE(outer.contains("inner")); // contains() is whole-line equality
}

TEST(Log, HistoryKeepsTheLastTenThousandLinesInOrder) {
    Log::clearHistory();
    for (int i = 0; i < 10005; ++i) Log::info("line " + std::to_string(i));
    const auto& history = Log::history();
    ASSERT_EQ(history.size(), 10000u);
    EXPECT_EQ(history.front().text, "line 5");
    EXPECT_EQ(history.back().text, "line 10004");

    Log::error("one more");
    EXPECT_EQ(Log::history().size(), 10000u);
    EXPECT_EQ(Log::history().front().text, "line 6");
    EXPECT_EQ(Log::history().back().level, LogLevel::Error);

    Log::clearHistory();
    EXPECT_TRUE(Log::history().empty());
}

TEST(Log, FileGetsFormattedLinesFromOpeningOnAndAppends) {
    testutil::TempDir dir;
    const std::string path = (dir / "game.log").string();
    Log::info("not in the file");
    Log::openFile(path);
    Log::info("first");
    Log::warning("second");
    Log::error("third");
    Log::closeFile();
    Log::info("after closing");
    Log::openFile(path);
    Log::info("reopened");
    Log::closeFile();

    EXPECT_EQ(eng::readWholeFile(path), "[info] first\n[warning] second\n[error] third\n[info] reopened\n");
}

TEST(Log, AFileGrownPastItsLimitMovesAsideAndTheNextRunStartsAFreshOne) {
    testutil::TempDir dir;
    const std::string path = (dir / "game.log").string();
    // The first line takes 50 bytes with its tag and newline, over the limit of 40, so that run
    // ends up in the .1 file and the second open starts empty. The second run's 14 bytes are under
    // the limit, so the third open appends.
    Log::openFile(path, 40);
    Log::info("a first run, long enough to pass the limit");
    Log::closeFile();
    Log::openFile(path, 40);
    Log::info("second");
    Log::closeFile();
    Log::openFile(path, 40); // under the limit: appended to
    Log::info("third");
    Log::closeFile();
    EXPECT_EQ(eng::readWholeFile(path + ".1"), "[info] a first run, long enough to pass the limit\n");
    EXPECT_EQ(eng::readWholeFile(path), "[info] second\n[info] third\n");
}

TEST(Log, OpeningAnUnwritableFileIsOneError) {
    LogCapture capture;
    // The failure is reported through the log itself, as an error naming the path, and lines
    // logged afterwards still reach the capture.
    Log::openFile("/nonexistent-folder/for/sure/game.log");
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.mentions("/nonexistent-folder/for/sure/game.log"));
    Log::info("still fine");
    EXPECT_TRUE(capture.contains("still fine"));
}

TEST(Log, EchoWritesLevelTaggedLinesToStderr) {
    EXPECT_EQ(stderrOf([] {
                  Log::warning("shown");
                  Log::setEcho(false);
                  Log::error("hidden");
              }),
              "[warning] shown\n");
}

// --quiet: the terminal still shows what went wrong, only the chatter goes.
TEST(Log, EchoLevelHidesOnlyLinesBelowIt) {
    LogCapture capture;
    const std::string shown = stderrOf([] {
        Log::setEchoLevel(LogLevel::Warning);
        Log::info("chatter");
        Log::warning("careful");
        Log::error("refused");
        // Put back because the echo level outlives this test, and the next one expects a debug
        // line on the echo.
        Log::setEchoLevel(LogLevel::Debug);
    });
    EXPECT_EQ(shown, "[warning] careful\n[error] refused\n");
    EXPECT_TRUE(capture.contains(LogLevel::Info, "chatter")); // the file and the history keep it
}

TEST(Log, DebugLinesAreDroppedUnlessTheLevelAsksForThem) {
    auto inHistory = [](const std::string& text) {
        int n = 0;
        for (const auto& l : Log::history()) n += l.text == text;
        return n;
    };
    LogCapture capture;
    Log::debug("FistR");
    EXPECT_EQ(inHistory("FistR"), 0);
    // FistR is logged before the switch to Debug and reaches neither history nor echo; Melee1
    // comes after it and reaches both.
    const std::string shown = stderrOf([] {
        Log::debug("FistR");
        Log::setLevel(LogLevel::Debug);
        Log::debug("Melee1");
        Log::setLevel(LogLevel::Info);
    });
    EXPECT_EQ(shown, "[debug] Melee1\n");
    EXPECT_EQ(inHistory("Melee1"), 1);
    EXPECT_TRUE(capture.contains(LogLevel::Debug, "FistR")) << "a test's capture sees every line";

    Log::setLevel(LogLevel::Error);
    Log::warning("dropped");
    Log::setLevel(LogLevel::Info);
    EXPECT_EQ(inHistory("dropped"), 0);
}

TEST(Log, LevelNamesParse) {
    LogLevel l = LogLevel::Info;
    EXPECT_TRUE(Log::parseLevel("debug", l));
    EXPECT_EQ(l, LogLevel::Debug);
    EXPECT_TRUE(Log::parseLevel("error", l));
    EXPECT_EQ(l, LogLevel::Error);
    EXPECT_FALSE(Log::parseLevel("verbose", l));
}

TEST(Log, LinesFromAnotherThreadAreNotLost) {
    LogCapture capture;
    constexpr int kLines = 2000;
    std::thread other([] {
        for (int i = 0; i < kLines; ++i) Log::info("other thread");
    });
    for (int i = 0; i < kLines; ++i) Log::info("main thread");
    // Joined before counting, so both loops are finished and no line can still be on its way. The
    // two texts are counted apart, so a loss shows which thread it came from.
    other.join();
    EXPECT_EQ(capture.count("other thread"), kLines);
    EXPECT_EQ(capture.count("main thread"), kLines);
}

} // namespace
