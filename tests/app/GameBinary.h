#pragma once
// Runs the game binary as a player or CI would and reads what it wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "engine/services/Platform.h"

namespace test {

// The scripts of the end-to-end runs, beside their tests.
inline const std::filesystem::path kScripts = std::filesystem::path(RS_TEST_FIXTURES).parent_path() / "e2e";

struct GameRun {
    int status;         // the exit code, -1 when the binary did not exit normally
    std::string output; // standard output and error together
};

// Runs a shell command line and gathers what it printed, standard error included.
inline GameRun runCommand(const std::string& command) {
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = p ? ::pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// `prefix` goes before the binary: environment settings, a guard such as "timeout 30".
inline GameRun runGame(const std::string& args, const std::string& prefix = "") {
    return runCommand((prefix.empty() ? "" : "env " + prefix + " ") + std::string(RS_ROBOSHIFT_BIN) + " " + args);
}

inline nlohmann::ordered_json readJsonFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::ordered_json::parse(s.str(), nullptr, false);
}

// The scenes a run loaded, in order, from the log of its dump.
inline std::vector<std::string> sceneLoads(const nlohmann::ordered_json& dump) {
    std::vector<std::string> loads;
    for (const auto& l : dump["log"]) {
        const std::string text = l["text"];
        if (text.rfind("Scene loaded: ", 0) == 0) loads.push_back(text.substr(14));
    }
    return loads;
}

// The machine's own network, whatever a test forced before: a run started from the first scene
// waits behind the no-network panel while it is down, and the ad networks start only with it.
inline bool machineOnline() { return eng::Reachability::machine() != eng::NetworkReachability::NotReachable; }

} // namespace test
