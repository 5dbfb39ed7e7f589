// roboshift: the game. With --headless it runs the main loop at a fixed frame time without a
// window (tests, scripted end-to-end runs, benchmarks); otherwise it opens the desktop window.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Platform.h"
#include "runner/Runner.h"

#include "engine/scene3d/QualitySettings.h"
#ifdef RS_HAVE_DESKTOP
#include "desktop/DesktopApp.h"
#endif

namespace {

// Number checks that read as sentences ("--frames: 'abc' is not a whole number from 1 up") and
// refuse what the parser would take quietly: nan, inf, a minus sign on a count, trailing junk.
CLI::Validator wholeNumber(long long lo, long long hi, const std::string& range) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || v < lo || v > hi)
                return "'" + text + "' is not a whole number " + range;
            return {};
        },
        "INT " + range);
}

CLI::Validator finiteNumber(double lo, double hi, const std::string& range) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
                return "'" + text + "' is not a number " + range;
            return {};
        },
        "NUMBER " + range);
}

// A file the run writes at its end is checked before it starts: a recorded session or a long
// scripted run is not played through only to be lost to a mistyped folder.
bool outputWritable(const char* flag, const std::string& file) {
    if (file.empty()) return true;
    const std::filesystem::path path(file);
    std::error_code ec;
    std::string why;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder";
    } else {
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        if (eng::canCreateFilesIn(folder, why)) return true;
    }
    std::cerr << "roboshift: " << flag << ": cannot write " << file << ": " << why << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"RoboShift: a robot that fights, transforms and races"};
    app.set_version_flag("--version", eng::AppInfo::version());

    bool headless = false;
    bool validate = false;
    bool offline = false;
    bool quiet = false;
    std::string logLevel = "info";
    std::string scene;
    std::string script;
    std::string dump;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;
    uint64_t seed = 1;
    long frames = -1;
    double seconds = -1.0;
    double frameTime = 1.0 / 60.0;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;

    app.add_flag("--headless", headless, "Run without a window at a fixed frame time");
    app.add_option("--scene", scene, "Scene to start (default: the first of the build list)");
    app.add_option("--seed", seed, "Seed of the run's random numbers")
        ->check(wholeNumber(0, std::numeric_limits<long long>::max(), "from 0 up"))
        ->capture_default_str();
    auto* framesOpt = app.add_option("--frames", frames, "Frames to run, then stop")->check(wholeNumber(1, std::numeric_limits<long>::max(), "from 1 up"));
    app.add_option("--seconds", seconds, "Seconds of game time to run, then stop")->check(finiteNumber(0.0, 1e9, "from 0 to 1000000000"))->excludes(framesOpt);
    app.add_option("--frame-time", frameTime, "Length of one headless or screenshot-run frame in seconds")->check(finiteNumber(1e-4, 1.0, "from 0.0001 to 1"))->capture_default_str();
    app.add_option("--script", script, "JSON script of timed input actions (see README)")->check(CLI::ExistingFile);
    app.add_option("--dump", dump, "Write the world, log, settings and session state as JSON at the end");
    app.add_option("--data-dir", dataDir, "Folder for the save file, settings and logs (default: $XDG_DATA_HOME/roboshift)");
    app.add_option("--content-dir", contentDir, "Folder of scenes and prefabs (default: " + eng::Project::contentDir().string() + ")")->check(CLI::ExistingDirectory);
    app.add_flag("--offline", offline, "Act as if the network were unreachable");
    app.add_flag("--validate-content", validate, "Load every scene and prefab and report each problem");
    app.add_flag("--quiet", quiet, "Write only warnings and errors to the terminal");
    app.add_option("--log-level", logLevel, "Lowest level of log lines written: debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}))
        ->capture_default_str();
    app.add_option("--screenshot", screenshot, "Render offscreen and write a PNG after --frames frames");
    app.add_option("--width", width, "Window or screenshot width")->check(wholeNumber(64, 8192, "from 64 to 8192"));
    app.add_option("--height", height, "Window or screenshot height")->check(wholeNumber(64, 8192, "from 64 to 8192"));
    app.add_flag("--fullscreen", fullscreen, "Start in fullscreen (F11 toggles)");
    int quality = -1;
    app.add_option("--quality", quality, "Rendering quality for the whole run: 0 low, 1 medium, 2 high (default: picked from the machine's memory)")
        ->check(wholeNumber(0, 2, "from 0 to 2"));
    std::string record;
    app.add_option("--record", record, "Desktop game: write what the player did as a script that replays headless");
    std::string frameStats;
    app.add_option("--frame-stats", frameStats, "Write what each frame cost (percentiles and the worst frames of each scene) as JSON");
    bool realClock = false;
    app.add_flag("--real-clock", realClock, "Step each frame as long as the one before took (headless and offscreen runs), not --frame-time");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line naming the flag, and the exit code of every refused run.
        std::cerr << "roboshift: " << e.what() << " (see --help)\n";
        return runner::kExitRefused;
    }

    if (!outputWritable("--dump", dump) || !outputWritable("--record", record) || !outputWritable("--screenshot", screenshot) ||
        !outputWritable("--frame-stats", frameStats))
        return runner::kExitRefused;

    eng::LogLevel level = eng::LogLevel::Info;
    eng::Log::parseLevel(logLevel, level);
    eng::Log::setLevel(level);
    // Quiet hides the chatter only: a refusal or a failure still reaches the terminal.
    if (quiet) eng::Log::setEchoLevel(eng::LogLevel::Warning);
    // Validation only reads; every run saves, and one that cannot would lose the progress unseen.
    if (!runner::prepareServices(dataDir, contentDir, offline, seed, !validate)) return runner::kExitRefused;

    if (validate) return runner::validateContent();
    if (quality >= 0) eng::QualitySettings::fixQualityLevel(quality);

#ifdef RS_HAVE_DESKTOP
    if (!headless) {
        DesktopOptions options;
        options.scene = scene;
        options.scriptFile = script;
        options.frames = frames;
        // A screenshot run steps fixed frames (--frame-time long), so a length in seconds is a
        // frame count; longer frames reach a late moment of a long script sooner.
        options.frameTime = frameTime;
        // On the real clock a length in seconds stays game time, however many frames it takes.
        const bool measured = !screenshot.empty() || !frameStats.empty();
        if (frames < 0 && seconds >= 0.0 && measured && !realClock) options.frames = std::max(1L, std::lround(seconds / frameTime));
        if (realClock && seconds >= 0.0) options.seconds = seconds;
        options.screenshot = screenshot;
        options.frameStatsFile = frameStats;
        options.realClock = realClock;
        options.width = width;
        options.height = height;
        options.fullscreen = fullscreen;
        options.recordFile = record;
        options.seed = seed;
        options.dumpFile = dump;
        return runDesktop(options);
    }
#else
    if (!headless) std::cout << "roboshift: this build has no desktop front-end; running headless on the start scene.\n";
    if (!screenshot.empty()) {
        // The same code as a machine where no OpenGL context can be made: nothing can draw here.
        std::cerr << "roboshift: --screenshot needs the desktop build\n";
        return runner::kExitNoDisplay;
    }
#endif

    if (!record.empty()) {
        std::cerr << "roboshift: --record records the desktop game (a headless run is already driven by its script)\n";
        return runner::kExitRefused;
    }
    runner::RunOptions options;
    options.scene = scene;
    options.seed = seed;
    // A recorded script says what its run started from; the command line goes first.
    options.seedGiven = app.count("--seed") > 0;
    options.frameTimeGiven = app.count("--frame-time") > 0;
    options.frames = frames;
    options.seconds = seconds;
    options.frameTime = frameTime;
    options.scriptFile = script;
    options.dumpFile = dump;
    options.quiet = quiet;
    options.frameStatsFile = frameStats;
    options.realClock = realClock;
    return runner::runHeadless(options);
}
