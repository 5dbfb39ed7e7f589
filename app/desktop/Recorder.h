#pragma once
// --record FILE: what the player did in the desktop game, written as a runner script, so that
// a bug report replays headless to the same state (`roboshift --headless --script FILE`).
//
// It writes what reached the input layer from the player (keys, mouse and gamepad through the
// bindings, and the on-screen sticks and buttons) as holds and axis values, and every pointer
// click on a button as a click by path, each at the frame it came in, with the scene, the seed,
// the frame time, the screen size and the number of frames of the run; a key pressed for the
// settings screen's "press a key" is written as that key or gamepad control. What
// the script of the run itself did is not the player's and is left out. A recorded run steps fixed frames (the
// replay's), whatever the display's pace.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace desktop {

class Recorder {
public:
    Recorder(std::string file, std::string scene, uint64_t seed, double frameTime, int width, int height);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Before the window's events of a frame: what comes in now belongs to the frame starting
    // at `now` (unscaled seconds).
    void beforeEvents(double now);
    // Before the frame steps: what the game itself sets during the step (a widget let go as
    // it hides) reaches the replay at the next frame, `next`.
    void beforeStep(double next);
    // Writes the script; false (with an error logged) when it cannot be written.
    bool finish(long frames, double endTime);

private:
    void input(const std::string& name, bool axis, float value, const std::string& source);
    void click(const std::string& path);
    void push(nlohmann::ordered_json action);

    struct Held {
        std::map<std::string, float> sources; // what each source set
        float last = 0.0f;                    // the value last written
        double since = 0.0;                   // a button: when it went down
        size_t entry = 0;                     // and its hold in the list, finished when it goes up
    };
    std::string file_, scene_;
    uint64_t seed_;
    double frameTime_;
    int width_, height_;
    double stamp_ = 0.0;
    std::map<std::string, Held> buttons_, axes_;
    nlohmann::ordered_json actions_ = nlohmann::ordered_json::array();
};

} // namespace desktop
