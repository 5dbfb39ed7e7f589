#pragma once
// The named-button input layer. Axes ("Joystick Move X", "Horizontal", "Mouse X", ...) and
// buttons ("Jump", "Sprint", "Fire", ...) are fed by sources: on-screen widgets, devices and
// the runner's script. Each source sets its own value; a button is held while any source
// holds it, an axis reads the source value of largest magnitude. Went-down and went-up are
// per frame: a press and release between two frames still reads as down in the next one.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Input {
public:
    static float getAxis(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    // Went down this frame and nobody took the press yet; takes it. One press clicks one
    // on-screen button: Esc on the pause button opens the pause panel, and the same press must
    // not reach the panel's resume button. getButtonDown still reads the press.
    static bool takeButtonDown(std::string_view name);

    // Sources.
    static void setButton(std::string_view name, bool held, std::string_view source = "script");
    static void setAxis(std::string_view name, float value, std::string_view source = "script");
    // Drops every value a source set (a widget that is disabled, a device unplugged).
    static void releaseSource(std::string_view source);

    // The frame's input phase: turns the changes since the last frame into this frame's edges.
    static void beginFrame();
    // Everything back to rest (a new world in tests).
    static void reset();

    // Told of every value a source sets (1 or 0 for a button), and of each value a released
    // source drops (as 0): the desktop's recorder of what a player did.
    using Observer = std::function<void(std::string_view name, bool axis, float value, std::string_view source)>;
    static void setObserver(Observer observer);
};

} // namespace eng
