/*
 * Keeps named buttons and axes as one value per source and merges them. setButton and setAxis
 * change the source values between frames; beginFrame then turns the gathered button changes into
 * the held, down and up flags the getters report, so button readers see one steady state per
 * frame. Axes have no such step and read the latest values at once. The state sits in
 * function-local statics shared by the whole program.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/World.h"
#include "engine/input/KeyCapture.h"

namespace eng {
namespace {

struct Button {
    std::map<std::string, bool, std::less<>> sources;
    bool held = false;     // as of this frame
    bool down = false;     // this frame
    bool up = false;       // this frame
    bool taken = false;    // this frame's press was used by an on-screen shortcut
    // Latches, because comparing the held state at two frame starts would miss a tap that began
    // and ended between them.
    bool pressedSince = false;  // went down since the last beginFrame
    bool releasedSince = false; // went up since the last beginFrame
    bool anyHeld() const {
        return std::any_of(sources.begin(), sources.end(), [](const auto& s) { return s.second; });
    }
};

struct Axis {
    std::map<std::string, float, std::less<>> sources;
};

struct State {
    std::map<std::string, Button, std::less<>> buttons;
    std::map<std::string, Axis, std::less<>> axes;
};

State& state() {
    static State s;
    return s;
}

Input::Observer& observer() {
    static Input::Observer o;
    return o;
}

// Ties the layer to a world: the callback clears old input, then adds beginFrame to the Input
// phase, without which the button flags would not move.
[[maybe_unused]] const bool registered = World::registerInitializer([](World& w) {
    Input::reset();
    w.addPhaseHook(FramePhase::Input, [] { Input::beginFrame(); });
});

} // namespace

float Input::getAxis(std::string_view name) {
    auto& axes = state().axes;
    auto it = axes.find(name);
    if (it == axes.end()) return 0.0f;
    // Sources of -0.8 and 0.5 read as -0.8; at equal magnitude the first in source-name order
    // stays, as the test is strict.
    float best = 0.0f;
    for (const auto& [_, v] : it->second.sources)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

bool Input::getButton(std::string_view name) {
    auto& b = state().buttons;
    auto it = b.find(name);
    return it != b.end() && it->second.held;
}

bool Input::getButtonDown(std::string_view name) {
    auto& b = state().buttons;
    auto it = b.find(name);
    return it != b.end() && it->second.down;
}

bool Input::takeButtonDown(std::string_view name) {
    auto& b = state().buttons;
    auto it = b.find(name);
    if (it == b.end() || !it->second.down || it->second.taken) return false;
    it->second.taken = true;
    return true;
}

bool Input::getButtonUp(std::string_view name) {
    auto& b = state().buttons;
    auto it = b.find(name);
    return it != b.end() && it->second.up;
}

void Input::setButton(std::string_view name, bool held, std::string_view source) {
    auto& buttons = state().buttons;
    auto it = buttons.find(name);
    if (it == buttons.end()) it = buttons.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    // Edges are those of the merged state: a second source pressing a button already held, or one
    // of two letting go, latches nothing.
    bool before = b.anyHeld();
    auto s = b.sources.find(source);
    if (s == b.sources.end()) b.sources.emplace(std::string(source), held);
    else s->second = held;
    bool after = b.anyHeld();
    if (!before && after) b.pressedSince = true;
    if (before && !after) b.releasedSince = true;
    if (observer()) observer()(name, false, held ? 1.0f : 0.0f, source);
}

void Input::setAxis(std::string_view name, float value, std::string_view source) {
    if (!std::isfinite(value)) value = 0.0f;
    auto& axes = state().axes;
    auto it = axes.find(name);
    if (it == axes.end()) it = axes.emplace(std::string(name), Axis{}).first;
    auto s = it->second.sources.find(source);
    if (s == it->second.sources.end()) it->second.sources.emplace(std::string(source), value);
    else s->second = value;
    if (observer()) observer()(name, true, value, source);
}

void Input::setObserver(Observer o) { observer() = std::move(o); }

void Input::releaseSource(std::string_view source) {
    for (auto& [name, b] : state().buttons) {
        auto s = b.sources.find(source);
        if (s == b.sources.end()) continue;
        bool before = b.anyHeld();
        const bool held = s->second;
        b.sources.erase(s);
        if (before && !b.anyHeld()) b.releasedSince = true;
        // Only a held button is reported, so a source that was already up sends no second release.
        if (held && observer()) observer()(name, false, 0.0f, source);
    }
    for (auto& [name, a] : state().axes) {
        auto s = a.sources.find(source);
        if (s == a.sources.end()) continue;
        const float value = s->second;
        a.sources.erase(s);
        if (value != 0.0f && observer()) observer()(name, true, 0.0f, source);
    }
}

void Input::beginFrame() {
    for (auto& [name, b] : state().buttons) {
        bool now = b.anyHeld();
        // A tap between frames sets down and up together, with held true for this one frame; the
        // next beginFrame finds no new press and drops held.
        b.down = b.pressedSince;
        b.up = b.releasedSince;
        b.taken = false;
        b.held = now || b.pressedSince; // a tap within one frame reads as held for that frame
        b.pressedSince = false;
        b.releasedSince = false;
    }
}

// Cancels a pending key capture along with the values; the observer stays set.
void Input::reset() {
    KeyCapture::cancel();
    state().buttons.clear();
    state().axes.clear();
}

} // namespace eng
