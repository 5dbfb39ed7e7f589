#pragma once
// Turns device events (keys, mouse, gamepad) into the named buttons and axes of the input
// layer, through the bindings. The desktop loop feeds it from its window's events; tests feed
// it directly. Each device is its own source, so a key and an on-screen button holding "Jump"
// at once release independently.
#include <set>
#include <string>
#include <string_view>

#include "engine/input/InputBindings.h"

namespace eng {

class DeviceInput {
public:
    // Keeps these bindings.
    explicit DeviceInput(InputBindings bindings = InputBindings::defaults());
    // Follows the run's bindings (InputBindings::active()), picking up every change the
    // settings screen makes: the front-ends' devices.
    static DeviceInput followingTheRun();

    void key(std::string_view keyName, bool down);
    void mouseButton(std::string_view button, bool down);
    void mouseMotion(float dx, float dy); // pixels, y down
    void padButton(std::string_view button, bool down);
    void padAxis(std::string_view axis, float value); // -1..1 (triggers 0..1)
    // Once per frame, before the world steps: the mouse motion gathered since the last call
    // becomes this frame's "Mouse X" and "Mouse Y", and then starts again from nothing.
    void flushFrame();
    // Everything a device holds goes up (focus lost, gamepad unplugged).
    void releaseAll();
    void releaseGamepad();

    const InputBindings& bindings();

    static constexpr const char* kKeyboard = "keyboard";
    static constexpr const char* kMouse = "mouse";
    static constexpr const char* kGamepad = "gamepad";

private:
    void refreshKeyAxes();
    void sync(); // the run's bindings, when this layer follows them and they changed
    static std::string lower(std::string_view s);
    static bool listed(const std::vector<std::string>& names, const std::string& lowered);

    InputBindings bindings_;
    bool follows_ = false;
    int revision_ = -1;
    std::set<std::string> keysHeld_; // lower-case names
    float mouseDx_ = 0.0f, mouseDy_ = 0.0f;
};

} // namespace eng
