/*
 * Checks SettingsStore, a typed key and value store kept as JSON in the data folder. Setters
 * change the value in memory and write the file straight away; load() drops what is in memory and
 * reads the file, so a test that calls load() before a get is checking the disk and not the cache.
 * The fixture points DataFolder at an empty folder before each test. Further tests damage the
 * file, block it or move the folder, and count the log lines that follow.
 */
#include "engine/services/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"
#include "engine/services/TempDir.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace {

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;
using eng::SettingsStore;

// Every test gets an empty data folder of its own; the run's folder comes back afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = eng::DataFolder::path();
        // The folder has to change before load(), or the store would read the run's own settings
        // into the test.
        eng::DataFolder::setPath(dir_.path());
        SettingsStore::load();
    }
    void TearDown() override {
        eng::DataFolder::setPath(saved_);
        // Reloading after the folder is back replaces the test's values in memory with those of
        // the run.
        SettingsStore::load();
    }
    // Writes past the store, so the new text counts for it only after a load().
    void writeSettingsFile(const std::string& text) {
        std::ofstream(SettingsStore::filePath(), std::ios::binary) << text;
    }
    std::string settingsFileText() { return eng::readWholeFile(SettingsStore::filePath()).value_or("<none>"); }

    testutil::TempDir dir_;
    fs::path saved_;
};

TEST_F(SettingsStoreTest, GetsAreTypedAndMissingKeysAnswerTheDefault) {
    SettingsStore::setInt("coins", 250);
    SettingsStore::setFloat("volume", 0.75f);
    SettingsStore::setString("name", "Robo");

    EXPECT_EQ(SettingsStore::getInt("coins"), 250);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("volume"), 0.75f);
    EXPECT_EQ(SettingsStore::getString("name"), "Robo");

    // A key of another type answers the default, as a missing key does.
    EXPECT_EQ(SettingsStore::getInt("name", -1), -1);
    EXPECT_EQ(SettingsStore::getInt("volume"), 0);
    // "coins" holds the int 250, and no conversion takes place: the answer is the default 2.5, not
    // 250.0.
    EXPECT_EQ(SettingsStore::getFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(SettingsStore::getString("coins", "none"), "none");
    EXPECT_EQ(SettingsStore::getInt("missing"), 0);
    EXPECT_EQ(SettingsStore::getFloat("missing"), 0.0f);
    EXPECT_EQ(SettingsStore::getString("missing"), "");
    EXPECT_EQ(SettingsStore::getInt("missing", 7), 7);
    EXPECT_TRUE(SettingsStore::hasKey("name"));
    EXPECT_FALSE(SettingsStore::hasKey("missing"));

    // Setting a key again with another type replaces it.
    SettingsStore::setString("coins", "many");
    EXPECT_EQ(SettingsStore::getInt("coins", -1), -1);
    EXPECT_EQ(SettingsStore::getString("coins"), "many");
}

TEST_F(SettingsStoreTest, EverySetIsOnDiskAtOnceAndSurvivesAReload) {
    SettingsStore::setInt("level", 12);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    SettingsStore::setInt("negative", -2147483647 - 1);
    SettingsStore::setFloat("sensitivity", 0.1f);
    SettingsStore::setString("quote", "say \"hi\"\n\xc3\xa9t\xc3\xa9");
    SettingsStore::setString("empty", "");

    // The file is parsed before load() and without any save call, which shows that the setters
    // themselves wrote it.
    const auto onDisk = nlohmann::json::parse(settingsFileText());
    EXPECT_EQ(onDisk["level"], (nlohmann::json{{"type", "int"}, {"value", 12}}));
    EXPECT_EQ(onDisk["sensitivity"]["type"], "float");
    EXPECT_EQ(onDisk["sensitivity"]["value"].get<double>(), 0.1); // readable, not 0.10000000149
    EXPECT_EQ(onDisk["quote"]["type"], "string");

    SettingsStore::load();
    EXPECT_EQ(SettingsStore::getInt("level"), 12);
    EXPECT_EQ(SettingsStore::getInt("negative"), -2147483647 - 1);
    EXPECT_EQ(SettingsStore::getFloat("sensitivity"), 0.1f);
    EXPECT_EQ(SettingsStore::getString("quote"), "say \"hi\"\n\xc3\xa9t\xc3\xa9");
    EXPECT_TRUE(SettingsStore::hasKey("empty"));
    EXPECT_EQ(dir_.names(), std::set<std::string>{"settings.json"}); // no temporary files
}

TEST_F(SettingsStoreTest, FloatsReadBackBitForBit) {
    // The fixed seed gives the same values in every run, so a failure can be repeated.
    std::mt19937 bits(7);
    // Edge values: the largest float, the smallest normal one, one just below that, negative zero,
    // a fraction with no exact form, and 16777217, which a float rounds to 16777216.
    std::vector<float> values = {1e-38f, 3.4028235e38f, -0.0f, 1.0f / 3.0f, 16777217.0f, 1.17549435e-38f};
    while (values.size() < 150) {
        // Random bit patterns spread over the whole range of exponents, unlike random numbers from
        // an interval. Infinities and NaNs are left out because the store refuses them.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(f)) values.push_back(f);
    }
    for (std::size_t i = 0; i < values.size(); ++i) SettingsStore::setFloat('f' + std::to_string(i), values[i]);
    SettingsStore::load();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Compared as bits because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(SettingsStore::getFloat('f' + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(values[i]))
            << values[i];
    }
}

TEST_F(SettingsStoreTest, DeletesAreWrittenToo) {
    SettingsStore::setInt("a", 1);
    SettingsStore::setInt("b", 2);
    SettingsStore::deleteKey("a");
    // Reading the file again shows that the delete reached the disk; a key removed in memory alone
    // would come back here.
    SettingsStore::load();
    EXPECT_FALSE(SettingsStore::hasKey("a"));
    EXPECT_EQ(SettingsStore::getInt("b"), 2);

    SettingsStore::deleteAll();
    SettingsStore::load();
    EXPECT_FALSE(SettingsStore::hasKey("b"));
    EXPECT_TRUE(SettingsStore::snapshot().empty());
}

TEST_F(SettingsStoreTest, CorruptFileIsOneWarningAndAnEmptyStoreUntilTheNextSet) {
    // Four kinds of damage: JSON cut off in the middle, an array, an empty file and a plain
    // string. The array and the string parse well but are not objects, so a check for syntax
    // errors alone would miss them.
    for (const std::string text : {"{\"a\": {\"type\": \"int\", \"va", "[1, 2]", "", "\"text\""}) {
        SCOPED_TRACE(text);
        writeSettingsFile(text);
        LogCapture capture;
        SettingsStore::load();
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.mentions(LogLevel::Warning, SettingsStore::filePath().string()));
        EXPECT_TRUE(SettingsStore::snapshot().empty());
        EXPECT_EQ(settingsFileText(), text); // reading does not overwrite it
    }
    // The first set after a bad load replaces the damaged file, and the reload reads it without
    // trouble.
    SettingsStore::setInt("fresh", 1);
    SettingsStore::load();
    EXPECT_EQ(SettingsStore::getInt("fresh"), 1);
}

TEST_F(SettingsStoreTest, UnreadableEntriesAreSkippedAndNamedInOneWarning) {
    // The bad entries fail for different reasons: text where an int belongs, 4294967296 (2 to the
    // power of 32) beyond the int range, no type at all, and 1e300 beyond the float limit of about
    // 3.4e38. "alsoGood" shows that a whole number is accepted as a float.
    writeSettingsFile(R"({"good": {"type": "int", "value": 3},
                         "wrongValue": {"type": "int", "value": "three"},
                         "tooBig": {"type": "int", "value": 4294967296},
                         "noType": {"value": 1},
                         "hugeFloat": {"type": "float", "value": 1e300},
                         "alsoGood": {"type": "float", "value": 2}})");
    LogCapture capture;
    SettingsStore::load();
    // Four bad entries share one line, so a badly damaged file does not flood the log.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "\"wrongValue\""));
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "\"tooBig\""));
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "\"noType\""));
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "\"hugeFloat\""));
    EXPECT_EQ(SettingsStore::getInt("good"), 3);
    EXPECT_EQ(SettingsStore::getFloat("alsoGood"), 2.0f);
    EXPECT_FALSE(SettingsStore::hasKey("wrongValue"));
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheValueInMemoryAndIsRetried) {
    fs::create_directory(SettingsStore::filePath()); // blocks the rename
    LogCapture capture;
    SettingsStore::setInt("answer", 42);
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(SettingsStore::getInt("answer"), 42);

    fs::remove(SettingsStore::filePath());
    // A store that skips the write when a value is unchanged has to remember that the last write
    // failed, or 42 would stay in memory and be lost at the load() below.
    SettingsStore::setInt("answer", 42); // same value, but the file lags: written now
    SettingsStore::load();
    EXPECT_EQ(SettingsStore::getInt("answer"), 42);
}

TEST_F(SettingsStoreTest, NonFiniteFloatsAreRefused) {
    SettingsStore::setFloat("speed", 2.0f);
    LogCapture capture;
    // JSON has no form for NaN or infinity. Both calls log an error and leave the earlier 2.0 in
    // place, in memory and in the file.
    SettingsStore::setFloat("speed", std::nanf(""));
    SettingsStore::setFloat("speed", INFINITY);
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
    SettingsStore::load();
    EXPECT_EQ(SettingsStore::getFloat("speed"), 2.0f);
}

TEST_F(SettingsStoreTest, FollowsTheDataFolderWhenItMoves) {
    SettingsStore::setInt("where", 1);
    testutil::TempDir other;
    eng::DataFolder::setPath(other.path());
    // No load() is called in this test: the store has to notice by itself that the folder changed
    // and drop the values of the old one.
    EXPECT_FALSE(SettingsStore::hasKey("where"));
    SettingsStore::setInt("where", 2);
    // Going back finds 1 and not 2, so the second set went to the other folder's file alone. It
    // also takes the path off `other` before that folder is destroyed.
    eng::DataFolder::setPath(dir_.path());
    EXPECT_EQ(SettingsStore::getInt("where"), 1);
}

TEST_F(SettingsStoreTest, SnapshotShowsValuesAsText) {
    SettingsStore::setInt("i", -3);
    SettingsStore::setFloat("f", 0.25f);
    SettingsStore::setString("s", "text");
    // The map orders by key, so the order of the sets above does not matter.
    const std::map<std::string, std::string> expected{{"f", "0.25"}, {"i", "-3"}, {"s", "text"}};
    EXPECT_EQ(SettingsStore::snapshot(), expected);
}

} // namespace
