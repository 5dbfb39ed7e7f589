/*
 * Checks FileWriter's delayed writes: writeLater() takes the bytes for a path, and waitIdle()
 * blocks until nothing is waiting and answers whether the writes succeeded. The tests read the
 * files after waitIdle(), since before it the content on disk is not settled.
 */
#include "engine/services/FileWriter.h"

#include "engine/core/Log.h"
#include "engine/services/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using eng::FileWriter;

TEST(FileWriter, EachFileEndsAsItsNewestBytesAndWholeFilesOnly) {
    testutil::TempDir dir;
    const fs::path save = dir / "SavedGame.json", other = dir / "other.json";
    // The texts shrink from 1000 to 901 bytes and change their letter, so an older text landing
    // last, or a longer one leaving its tail, would differ from the 6 bytes of "newest".
    for (int i = 0; i < 100; ++i) FileWriter::writeLater(save, std::string(static_cast<size_t>(1000 - i), 'a' + static_cast<char>(i % 26)));
    FileWriter::writeLater(other, "other");
    FileWriter::writeLater(save, "newest");
    EXPECT_TRUE(FileWriter::waitIdle());
    EXPECT_EQ(eng::readWholeFile(save), "newest");
    EXPECT_EQ(eng::readWholeFile(other), "other");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"SavedGame.json", "other.json"})) << "no temporary file left";
    EXPECT_TRUE(FileWriter::waitIdle()) << "nothing waiting: returns at once";
}

TEST(FileWriter, AFailedWriteIsLoggedOnceAtTheWaitAndTheOthersStillLand) {
    testutil::TempDir dir;
    const fs::path lost = dir / "missing" / "SavedGame.json", kept = dir / "kept.json";
    eng::LogCapture log;
    FileWriter::writeLater(lost, "lost");
    FileWriter::writeLater(kept, "kept");
    EXPECT_FALSE(FileWriter::waitIdle());
    const auto errors = std::count_if(log.lines().begin(), log.lines().end(), [&](const eng::LogLine& l) {
        return l.level == eng::LogLevel::Error && l.text.find(lost.string()) != std::string::npos;
    });
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(eng::readWholeFile(kept), "kept");
    // The first wait has already reported the failure, so this one answers true and
    // reportFailures() adds no second error.
    EXPECT_TRUE(FileWriter::waitIdle());
    FileWriter::reportFailures();
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), [](const eng::LogLine& l) { return l.level == eng::LogLevel::Error; }), 1);
}

} // namespace
