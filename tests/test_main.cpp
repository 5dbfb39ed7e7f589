// The test runner: quiet log, a fresh data folder so that no test reads or writes the
// player's real files, and a network that is there unless a test takes it away, so that the
// machine's own interfaces decide no test.
#include "engine/core/Log.h"
#include "engine/services/DataFolder.h"
#include "engine/services/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

class EveryTestOnline : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        eng::Reachability::setForcedOffline(false);
        eng::Reachability::setForcedOnline(true);
    }
};

} // namespace

int main(int argc, char** argv) {
    eng::Log::setEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "roboshift-tests-XXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    if (!dir) {
        std::perror("mkdtemp");
        return 2;
    }
    eng::DataFolder::setPath(std::filesystem::path(dir) / "data");
    eng::DataFolder::setConfigPath(std::filesystem::path(dir) / "config");
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new EveryTestOnline);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}
