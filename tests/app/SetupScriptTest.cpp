// The set-up script that both start commands run first, on machines it cannot serve.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameBinary.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSetup = fs::path(RS_TEST_FIXTURES).parent_path().parent_path() / "scripts" / "setup-deps.sh";

test::GameRun runSetup(const std::string& env) { return test::runCommand("env " + env + " /bin/bash " + kSetup.string()); }

// Without Debian's package tools nothing can be installed: the script names every package the
// build needs and leaves the rest to CMake, instead of failing on a missing apt-get.
TEST(SetupScript, WithoutDebiansPackageToolsNamesWhatTheBuildNeeds) {
    const test::GameRun r = runSetup("PATH=/nonexistent");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("setup: no dpkg/apt-get here, so nothing is installed"), std::string::npos) << r.output;
    for (const char* package : {"cmake", "libsdl2-dev", "libbullet-dev", "python3"})
        EXPECT_NE(r.output.find(package), std::string::npos) << package << " is named in:\n" << r.output;
    EXPECT_EQ(r.output.find("command not found"), std::string::npos) << r.output;
}

} // namespace
