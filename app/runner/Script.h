#pragma once
// A runner script: a JSON list of timed actions that drives a headless (or desktop) run
// through the same input layer, buttons and methods a player and the content use.
//
//   [{"at": 0.5, "action": "press", "button": "Jump"},
//    {"action": "key", "key": "P"},
//    {"action": "pad", "control": "a"},
//    {"action": "hold", "button": "Sprint", "for": 2},
//    {"action": "axis", "axis": "Joystick Move Y", "value": 1, "for": 2},
//    {"action": "wait", "seconds": 1},
//    {"action": "click", "path": "Canvas/Pause/Resume"},
//    {"action": "call", "path": "GameController", "component": "Cobalt_GameController",
//     "method": "PauseGame", "args": []},
//    {"action": "timeScale", "value": 0},
//    {"action": "offline", "value": true},
//    {"action": "loadScene", "scene": "MainMenu"},
//    {"action": "expectActive", "path": "Canvas/Pause", "value": true},
//    {"action": "expectLog", "text": "Game Load Successful --> ..."},
//    {"action": "setSession", "field": "CurrentLevel", "value": 2},
//    {"action": "sendMessage", "path": "Handler", "message": "TakeDamage", "value": 25}]
//
// "at" is seconds of unscaled run time; without it an action follows the previous one (a
// "wait" moves the cursor on). Times are checked before each frame. "setSession" sets a menu
// choice of the session (CurrentLevel, CurrentPlayer, CurrentEnvironment, CurrentMode,
// TransformMode; modes by number); a level reads them when it loads, so follow it with a
// "loadScene". "sendMessage" sends a message by name to an object's components, as a hit or
// a trigger of the game does (a whole "value" as an int amount, another number as a float).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/DeviceInput.h"

namespace runner {

// What a recorded script says about the run it came from (the object form of a script:
// {"scene": ..., "seed": ..., "frameTime": ..., "frames": ..., "screen": [w, h], "actions": [...]}).
// Each is absent in a plain list of actions; the command line's own flags go first.
struct ScriptHeader {
    std::optional<std::string> scene;
    std::optional<uint64_t> seed;
    std::optional<double> frameTime;
    std::optional<long> frames;
    std::optional<std::pair<int, int>> screen;
};

struct ScriptAction {
    double at = 0.0;
    std::string action;
    nlohmann::ordered_json args; // the whole entry
    size_t index = 0;            // position in the file, for messages
};

class Script {
public:
    // Parses and checks the whole script; on a problem returns false with one message naming
    // the file and the entry.
    bool load(const std::string& file, std::string& error);
    bool parse(const nlohmann::ordered_json& doc, const std::string& file, std::string& error);

    // Runs every action due at `now` (unscaled seconds). Returns false when an expectation
    // failed or an action could not run; `error` says why.
    bool runDue(double now, std::string& error);
    bool finished() const { return next_ >= actions_.size() && releases_.empty() && !waiting_; }
    // An "awaitLog" holds the script until its line is written: the runner keeps stepping
    // frames of zero length (game time stands still) while something outside the game loop,
    // like an HTTP answer, arrives in real time. Returns false, with `error`, on the timeout.
    bool waiting() const { return waiting_; }
    bool pollWait(std::string& error);
    double endTime() const { return end_; }
    const ScriptHeader& header() const { return header_; }
    // Where "key" actions go: the front-end's keyboard (through the player's bindings). A run
    // that sets none gets its own the first time a key is pressed.
    void useDevices(eng::DeviceInput* devices) { devices_ = devices; }
    size_t failures() const { return failures_; }

private:
    bool run(const ScriptAction& a, double now, std::string& error);
    bool parseHeader(const nlohmann::ordered_json& doc, const std::string& file, std::string& error);
    enum class Kind { Button, Axis, Key, PadButton, PadAxis };
    struct Release {
        double at;
        std::string name;
        Kind kind;
    };
    eng::DeviceInput& devices();
    eng::DeviceInput* devices_ = nullptr;
    std::optional<eng::DeviceInput> ownDevices_;
    std::vector<ScriptAction> actions_;
    std::vector<Release> releases_;
    size_t next_ = 0;
    bool waiting_ = false;
    std::string waitText_;
    double waitDeadline_ = 0.0; // seconds of the steady clock
    size_t waitIndex_ = 0;
    double end_ = 0.0;
    size_t failures_ = 0;
    std::string file_;
    ScriptHeader header_;
};

} // namespace runner
