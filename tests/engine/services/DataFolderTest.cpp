/*
 * Checks how DataFolder picks its data and config folders: from the XDG variables when they hold
 * absolute paths, else from HOME, unless setPath() names one. The tests change the environment or
 * the chosen path, call reset() where the environment has to be read afresh, and then ask path()
 * or configPath(), which also create the folder on disk. Environment and DataFolder are shared by
 * the whole process, so the fixture saves them first and restores them last.
 */
#include "engine/services/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/services/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace fs = std::filesystem;
using eng::DataFolder;

// Sets environment variables for one test and puts everything back afterwards, including
// the run's own data folder.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = DataFolder::path();
        savedConfig_ = DataFolder::configPath();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // The value is copied because a later setenv() may invalidate the pointer that
            // getenv() returned.
            const char* v = std::getenv(name);
            savedEnv_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : savedEnv_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        // reset() makes DataFolder go by the environment again, so it has to come before the saved
        // paths are set; the other way round they would be lost.
        DataFolder::reset();
        DataFolder::setPath(savedData_);
        DataFolder::setConfigPath(savedConfig_);
    }
    testutil::TempDir dir_;
    fs::path savedData_, savedConfig_;
    // An empty optional means the variable was unset, so TearDown() removes it instead of leaving
    // an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_F(DataFolderTest, XdgFoldersAreUsedAndCreated) {
    ::setenv("XDG_DATA_HOME", (dir_ / "xdg-data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "xdg-config").c_str(), 1);
    DataFolder::reset();
    EXPECT_EQ(DataFolder::path(), dir_ / "xdg-data" / "roboshift");
    EXPECT_EQ(DataFolder::configPath(), dir_ / "xdg-config" / "roboshift");
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg-data" / "roboshift"));
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg-config" / "roboshift"));
}

TEST_F(DataFolderTest, WithoutXdgOrWithARelativeOneTheHomeFoldersAreUsed) {
    ::setenv("HOME", dir_.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    DataFolder::reset();
    EXPECT_EQ(DataFolder::path(), dir_ / ".local" / "share" / "roboshift");
    EXPECT_EQ(DataFolder::configPath(), dir_ / ".config" / "roboshift");
    EXPECT_TRUE(fs::is_directory(DataFolder::path()));
}

TEST_F(DataFolderTest, AGivenFolderWinsAndIsMadeAgainWhenRemoved) {
    const fs::path chosen = dir_ / "chosen" / "deep";
    DataFolder::setPath(chosen);
    EXPECT_EQ(DataFolder::path(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
    // Removing the parent takes "deep" with it, so the next path() has to notice the loss and make
    // both levels again.
    fs::remove_all(dir_ / "chosen");
    EXPECT_EQ(DataFolder::path(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsOneError) {
    std::ofstream(dir_ / "file") << "x";
    DataFolder::setPath(dir_ / "file" / "data");
    // The capture starts after setPath(), so the single error counted below comes from the two
    // path() calls together: a repeated failure is not logged twice.
    eng::LogCapture capture;
    DataFolder::path();
    DataFolder::path();
    EXPECT_EQ(capture.count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(capture.mentions((dir_ / "file" / "data").string()));
}

} // namespace
