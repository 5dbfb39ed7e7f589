#pragma once
// The headless runner: the main loop at a fixed frame time, without a window, driven by an
// optional script, ending in an optional JSON dump of the world.
#include <cstdint>
#include <string>

namespace runner {

// The exit codes of every front-end, headless or desktop (the README lists them).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;    // the run went wrong: a scene failed to load, an expectation failed, no dump written
constexpr int kExitRefused = 2;   // refused before the run: a script that does not check, a scene not in the build list
constexpr int kExitNoDisplay = 3; // nothing can be drawn: no window, no OpenGL context, no screenshot written

// Checks what a run is asked to do before its first frame: the script parses and names only
// what exists, the scene is in the build list. Logs the refusal as an error and answers
// kExitRefused, or kExitOk with the script loaded and `scene` set to the scene to start (when
// none was given: the recorded script's scene, else the first of the build list).
class Script;
int checkRunRequest(const std::string& scriptFile, Script& script, std::string& scene);

struct RunOptions {
    std::string scene;           // empty: the first scene of the build list
    uint64_t seed = 1;
    bool seedGiven = true;       // false: a recorded script's seed, if it has one
    long frames = -1;            // -1: decided by seconds or the script
    double seconds = -1.0;
    double frameTime = 1.0 / 60.0;
    bool frameTimeGiven = true;  // false: a recorded script's frame time, if it has one
    std::string scriptFile;
    std::string dumpFile;
    bool quiet = false;
    std::string frameStatsFile;  // --frame-stats: what each frame cost, as JSON
    bool realClock = false;      // --real-clock: each frame as long as the last took, paced like the window
};

// Everything a run needs before its first frame: data folder, log file, settings, content.
// Answers false, with the cause logged as one error, when the content folder has no project or
// (with `needsDataFolder`, for a run that saves) the data folder cannot be written.
bool prepareServices(const std::string& dataDir, const std::string& contentDir, bool offline, uint64_t seed,
                     bool needsDataFolder);

// Writes a run's frame costs to `file` and their summary to the terminal; false, with an
// error logged, when the file cannot be written.
class FrameStats;
bool writeFrameStats(const FrameStats& stats, const std::string& file, bool realClock, double frameTime, bool quiet);

// Runs and returns the process exit code (above).
int runHeadless(const RunOptions& options);

// Loads every scene and prefab document in the content folder and reports each problem.
int validateContent();

// The dump: every object with its path, active flags and reflected fields, the log lines, the
// settings store and the session state.
std::string dumpWorld();

} // namespace runner
