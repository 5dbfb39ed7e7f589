#pragma once
// "Press a key": a settings screen asks for the next press of one device, and the device
// layer hands that press over instead of feeding it to the bindings, so the key being bound
// does not also jump, fire or pause. One capture at a time; a new one replaces the old.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class KeyCapture {
public:
    enum class Device { Keyboard, Gamepad };

    static void begin(Device device);
    static void cancel();
    static bool waiting();
    static std::optional<Device> device(); // what is being waited for
    // The captured name (a key name, or a gamepad button or axis name), once.
    static std::optional<std::string> take();

    // A device layer offers each press; true when the capture took it.
    static bool offer(Device device, std::string_view name);

    // Told of every press a capture took (the desktop's recorder: the key reached no binding).
    using Observer = std::function<void(Device device, std::string_view name)>;
    static void setObserver(Observer observer);
};

} // namespace eng
