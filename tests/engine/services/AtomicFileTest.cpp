/*
 * Checks that writeFileAtomically() either replaces a file whole or leaves the old one as it was,
 * and that readWholeFile() tells a missing file from an empty one. The tests work in a TempDir of
 * their own and compare the content read back; several also compare the names left in the folder,
 * where a stray temporary file would show up as an extra name. The failure tests open a LogCapture
 * before the write and expect a message that names the path.
 */
#include "engine/services/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/services/TempDir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;
using eng::readWholeFile;
using eng::writeFileAtomically;

void writePlain(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(AtomicFile, WritesAndReplacesWithoutLeavingTemporaryFiles) {
    testutil::TempDir dir;
    const fs::path file = dir / "save.json";
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flushed" : "not flushed");
        ASSERT_TRUE(writeFileAtomically(file, "first", {.flushToDisk = flush}));
        EXPECT_EQ(readWholeFile(file), "first");
        // The explicit length of 7 keeps the zero byte in the middle. Built from the literal
        // alone, the string would end at "sec" and say nothing about binary content.
        ASSERT_TRUE(writeFileAtomically(file, std::string("sec\0ond", 7), {.flushToDisk = flush}));
        EXPECT_EQ(readWholeFile(file), std::string("sec\0ond", 7));
        EXPECT_EQ(dir.names(), std::set<std::string>{"save.json"});
    }
}

TEST(AtomicFile, ShorterContentDoesNotKeepTheOldTail) {
    testutil::TempDir dir;
    const fs::path file = dir / "settings.json";
    // 4000 bytes give way to 2, so a writer that overwrote in place without cutting the file would
    // leave 3998 old characters behind the new text.
    ASSERT_TRUE(writeFileAtomically(file, std::string(4000, 'x')));
    ASSERT_TRUE(writeFileAtomically(file, "{}"));
    EXPECT_EQ(readWholeFile(file), "{}");
}

// A write that fails half-way (the file size limit stops it after 64 bytes) must leave the
// old content whole: a writer that truncates the target first would leave 64 bytes of the
// new text, or nothing.
TEST(AtomicFile, FailedWriteLeavesTheOldContentAndNoTemporaryFile) {
    testutil::TempDir dir;
    const fs::path file = dir / "save.json";
    writePlain(file, "old content");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Lowering just the soft limit lets an unprivileged process raise it to the saved value again.
    rlimit small = saved;
    small.rlim_cur = 64;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error the writer can report.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    LogCapture capture;
    const bool written = writeFileAtomically(file, std::string(4096, 'n'));

    // Limit and handler belong to the whole process, so they go back at once; later file writes in
    // the run would otherwise stop at 64 bytes too.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(file), "old content");
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.json"});
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.mentions(LogLevel::Error, file.string()));
}

TEST(AtomicFile, TargetThatIsAFolderIsRefusedAndLeftAlone) {
    testutil::TempDir dir;
    const fs::path target = dir / "save.json";
    fs::create_directory(target);
    writePlain(target / "inside.txt", "keep me");

    LogCapture capture;
    EXPECT_FALSE(writeFileAtomically(target, "new"));
    EXPECT_EQ(readWholeFile(target / "inside.txt"), "keep me");
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.json"});
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.mentions(target.string()));
}

TEST(AtomicFile, MissingOrBlockedFolderIsOneErrorNamingThePath) {
    testutil::TempDir dir;
    writePlain(dir / "plain-file", "x");
    // The first path has no parent folder, the second has a regular file where the folder should
    // be. Counting captured lines of every level also rules out a warning beside the error.
    for (const fs::path& path : {dir / "missing" / "save.json", dir / "plain-file" / "save.json"}) {
        SCOPED_TRACE(path.string());
        LogCapture capture;
        EXPECT_FALSE(writeFileAtomically(path, "new"));
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.mentions(LogLevel::Error, path.string()));
    }
    EXPECT_EQ(readWholeFile(dir / "plain-file"), "x");
}

TEST(AtomicFile, ReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testutil::TempDir dir;
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    writePlain(folder / "save.json", "old");
    ::chmod(folder.c_str(), 0555);
    // Mode 0555 stops new names in the folder but leaves the old file itself writable. A writer
    // that opened the target in place would succeed here and fail the test.
    LogCapture capture;
    const bool written = writeFileAtomically(folder / "save.json", "new");
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(folder / "save.json"), "old");
    EXPECT_TRUE(capture.mentions(LogLevel::Error, (folder / "save.json").string()));
}

TEST(AtomicFile, ReadWholeFileAnswersNothingForMissingFilesAndFolders) {
    testutil::TempDir dir;
    EXPECT_EQ(readWholeFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.path()), std::nullopt);
    writePlain(dir / "empty", "");
    // A file of zero bytes gives an optional that holds an empty string, which is not equal to the
    // nullopt above.
    EXPECT_EQ(readWholeFile(dir / "empty"), "");
}

} // namespace
