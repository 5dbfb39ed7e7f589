#pragma once
// The desktop game: a window, the scene drawn at the display's rate, keyboard, mouse, touch
// and gamepad mapped onto the input layer, sound, screenshots and the F1 inspector. With a
// screenshot path or a frame-stats file and a length it draws offscreen (no display needed).
#include <cstdint>
#include <string>

struct DesktopOptions {
    std::string scene;      // the first scene of the build list when empty
    std::string scriptFile; // a runner script played against the window, optional
    long frames = -1;       // stop after this many frames (-1: until the window closes)
    std::string screenshot; // PNG written after the last frame
    double frameTime = 1.0 / 60.0; // the fixed frame length of a screenshot run
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string recordFile; // --record: what the player did, as a runner script
    uint64_t seed = 1;      // the run's seed, written into the record
    std::string dumpFile;   // --dump: the world at the end, as the headless runner writes it
    std::string frameStatsFile; // --frame-stats: what each frame cost; with a length, drawn offscreen, every frame
    bool realClock = false; // --real-clock: an offscreen run steps the wall clock's frames, paced like the window
    double seconds = -1.0;  // on the real clock: stop at this much game time (-1: by frames)
};

// Returns the process exit code: 0, 1 when a script expectation failed, 2 for bad options or
// content, 3 when no window or OpenGL context can be made.
int runDesktop(const DesktopOptions& options);
