/*
 * Holds one pending request for a press and the name that answered it: begin arms it, a matching
 * offer fills it, and take hands the name out and empties the slot.
 */
#include "engine/input/KeyCapture.h"

namespace eng {
namespace {

struct State {
    std::optional<KeyCapture::Device> waitingFor;
    std::optional<std::string> captured;
};

State& state() {
    static State s;
    return s;
}

KeyCapture::Observer& observer() {
    static KeyCapture::Observer o;
    return o;
}

} // namespace

void KeyCapture::begin(Device device) {
    state().waitingFor = device;
    state().captured.reset();
}

void KeyCapture::cancel() { state() = State{}; }

bool KeyCapture::waiting() { return state().waitingFor.has_value(); }

std::optional<KeyCapture::Device> KeyCapture::device() { return state().waitingFor; }

std::optional<std::string> KeyCapture::take() {
    std::optional<std::string> out = std::move(state().captured);
    state().captured.reset();
    return out;
}

bool KeyCapture::offer(Device device, std::string_view name) {
    State& s = state();
    // With nothing awaited the optional is empty and differs from any device, so the press goes on
    // to the bindings.
    if (s.waitingFor != device || name.empty()) return false;
    // Cleared before the observer runs, so waiting() is already false there.
    s.waitingFor.reset();
    s.captured = std::string(name);
    if (observer()) observer()(device, name);
    return true;
}

void KeyCapture::setObserver(Observer o) { observer() = std::move(o); }

} // namespace eng
