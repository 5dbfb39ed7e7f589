/*
 * Looks up raw key, mouse and pad events in the bindings and passes the matching named buttons and
 * axes to Input, with one source per device. Key, button and pad-axis events first call sync, so
 * new bindings apply from the next such event. Key and pad presses are offered to KeyCapture
 * before the bindings see them, while mouse motion only adds up until flushFrame publishes it.
 */
#include "engine/input/DeviceInput.h"

#include <cctype>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/KeyCapture.h"

namespace eng {

DeviceInput DeviceInput::followingTheRun() {
    DeviceInput d;
    d.follows_ = true;
    d.sync();
    return d;
}

DeviceInput::DeviceInput(InputBindings bindings) : bindings_(std::move(bindings)) {}

// revision_ starts at -1 and the shared counter at 0, so the first sync of a following layer
// copies the bindings; later ones copy only after the counter has moved.
void DeviceInput::sync() {
    if (!follows_ || revision_ == InputBindings::revision()) return;
    bindings_ = InputBindings::active();
    revision_ = InputBindings::revision();
}

const InputBindings& DeviceInput::bindings() {
    sync();
    return bindings_;
}

std::string DeviceInput::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool DeviceInput::listed(const std::vector<std::string>& names, const std::string& lowered) {
    for (const auto& n : names)
        if (lower(n) == lowered) return true;
    return false;
}

void DeviceInput::key(std::string_view keyName, bool down) {
    sync();
    // The key a player is binding does nothing else.
    if (down && KeyCapture::offer(KeyCapture::Device::Keyboard, keyName)) return;
    const std::string k = lower(keyName);
    if (down) keysHeld_.insert(k);
    else keysHeld_.erase(k);
    // Several keys can feed one button through the single keyboard source, so its state comes from
    // the whole held set: with Left Shift and Right Shift both down, releasing one leaves Sprint
    // held.
    for (const auto& [name, b] : bindings_.buttons) {
        if (!listed(b.keys, k)) continue;
        bool held = false;
        for (const auto& other : b.keys) held = held || keysHeld_.count(lower(other));
        Input::setButton(name, held, kKeyboard);
    }
    refreshKeyAxes();
}

void DeviceInput::refreshKeyAxes() {
    for (const auto& [name, a] : bindings_.axes) {
        if (a.negative.empty() && a.positive.empty()) continue;
        float v = 0.0f;
        // D and Right together sum to 2 and clamp to 1; A with D cancels to 0.
        for (const auto& k : a.positive) v += keysHeld_.count(lower(k)) ? 1.0f : 0.0f;
        for (const auto& k : a.negative) v -= keysHeld_.count(lower(k)) ? 1.0f : 0.0f;
        Input::setAxis(name, std::fmax(-1.0f, std::fmin(1.0f, v)), kKeyboard);
    }
}

void DeviceInput::mouseButton(std::string_view button, bool down) {
    sync();
    const std::string m = lower(button);
    for (const auto& [name, b] : bindings_.buttons)
        if (listed(b.mouse, m)) Input::setButton(name, down, kMouse);
}

void DeviceInput::mouseMotion(float dx, float dy) {
    if (std::isfinite(dx)) mouseDx_ += dx;
    if (std::isfinite(dy)) mouseDy_ += dy;
}

void DeviceInput::flushFrame() {
    sync();
    // Set even without motion, so last frame's value drops to 0. At 0.1 per pixel, 20 pixels to
    // the right give 2; y changes sign because pixels count downward.
    Input::setAxis("Mouse X", mouseDx_ * bindings_.mouseSensitivity, kMouse);
    Input::setAxis("Mouse Y", -mouseDy_ * bindings_.mouseSensitivity, kMouse);
    mouseDx_ = mouseDy_ = 0.0f;
}

void DeviceInput::padButton(std::string_view button, bool down) {
    sync();
    if (down && KeyCapture::offer(KeyCapture::Device::Gamepad, button)) return;
    const std::string p = lower(button);
    for (const auto& [name, b] : bindings_.buttons)
        if (listed(b.gamepad, p)) Input::setButton(name, down, kGamepad);
}

void DeviceInput::padAxis(std::string_view axis, float value) {
    sync();
    if (!std::isfinite(value)) value = 0.0f;
    // A stick or trigger pushed past half way is the control a player is binding.
    if (std::fabs(value) > 0.5f && KeyCapture::offer(KeyCapture::Device::Gamepad, axis)) return;
    const std::string p = lower(axis);
    // A value at the dead zone or beyond passes unscaled: with 0.2, an input of 0.15 gives 0 and
    // 0.25 stays 0.25.
    float v = std::fabs(value) < bindings_.deadZone ? 0.0f : value;
    for (const auto& [name, a] : bindings_.axes)
        if (listed(a.gamepad, p)) Input::setAxis(name, a.invertGamepad ? -v : v, kGamepad);
    // Triggers (and sticks) bound to buttons press past half way.
    for (const auto& [name, b] : bindings_.buttons)
        if (listed(b.gamepad, p)) Input::setButton(name, std::fabs(value) > 0.5f, kGamepad);
}

void DeviceInput::releaseAll() {
    // Cleared too, or the next key event would count keys whose release was missed as still held.
    keysHeld_.clear();
    mouseDx_ = mouseDy_ = 0.0f;
    Input::releaseSource(kKeyboard);
    Input::releaseSource(kMouse);
    Input::releaseSource(kGamepad);
}

void DeviceInput::releaseGamepad() { Input::releaseSource(kGamepad); }

} // namespace eng
