#pragma once
// Which keys, mouse buttons and gamepad controls feed which named buttons and axes. The
// bindings live in "input.json" in the config folder, where a player can edit them; the file
// is written with the defaults the first time the game runs. Key names are the keyboard's own
// key names ("W", "Space", "Left Shift", "1"), gamepad names the standard controller's ("a",
// "start", "leftshoulder", "leftx", "righttrigger"), mouse buttons "left", "right", "middle".
//   {"mouseSensitivity": 0.1, "deadZone": 0.2,
//    "buttons": {"Jump": {"keys": ["Space"], "gamepad": ["a"], "mouse": []}},
//    "axes": {"Horizontal": {"negative": ["A", "Left"], "positive": ["D", "Right"],
//                            "gamepad": ["leftx"], "invertGamepad": false}}}
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct ButtonBinding {
    std::vector<std::string> keys;
    std::vector<std::string> gamepad; // buttons, or trigger/stick axes pressed past half way
    std::vector<std::string> mouse;
};

struct AxisBinding {
    std::vector<std::string> negative; // keys
    std::vector<std::string> positive;
    std::vector<std::string> gamepad;  // stick or trigger axes
    bool invertGamepad = false;
};

class InputBindings {
public:
    float mouseSensitivity = 0.1f; // axis units per pixel of mouse motion
    float deadZone = 0.2f;         // gamepad sticks below this read as 0
    std::map<std::string, ButtonBinding> buttons;
    std::map<std::string, AxisBinding> axes;

    static InputBindings defaults();
    static std::filesystem::path file(); // input.json in the config folder

    // The player's bindings. A missing file is created with the defaults; a broken one gets
    // one error and the defaults (and is left alone for the player to fix).
    static InputBindings load();
    // The bindings of this run: read from input.json on first use, changed by the settings
    // screen. Every change counts up revision(), so a device layer picks the new ones up.
    static const InputBindings& active();
    static void setActive(InputBindings bindings);
    static int revision();
    // Writes these bindings to input.json atomically; false (with an error logged) when the
    // file cannot be written.
    bool save() const;

    // Reads a document; returns false with the reason in `error` when it is not valid.
    bool fromJson(const nlohmann::ordered_json& j, std::string* error);
    nlohmann::ordered_json toJson() const;
};

} // namespace eng
