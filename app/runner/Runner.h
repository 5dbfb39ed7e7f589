#pragma once
// The headless runner: the main loop at a fixed frame time, without a window, driven by an
// optional script, ending in an optional JSON dump of the world.
#include <cstdint>
#include <string>

namespace runner {

struct RunOptions {
    std::string scene;           // empty: the first scene of the build list
    uint64_t seed = 1;
    long frames = -1;            // -1: decided by seconds or the script
    double seconds = -1.0;
    double frameTime = 1.0 / 60.0;
    std::string scriptFile;
    std::string dumpFile;
    bool quiet = false;
};

// Everything a run needs before its first frame: data folder, log file, settings, content.
void prepareServices(const std::string& dataDir, const std::string& contentDir, bool offline, uint64_t seed);

// Runs and returns the process exit code (0 ok, 1 the scene or the script failed).
int runHeadless(const RunOptions& options);

// Loads every scene and prefab document in the content folder and reports each problem.
int validateContent();

// The dump: every object with its path, active flags and reflected fields, the log lines, the
// settings store and the session state.
std::string dumpWorld();

} // namespace runner
