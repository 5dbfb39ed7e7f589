#include "desktop/Recorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCapture.h"
#include "engine/services/AtomicFile.h"
#include "engine/ui/UiSystem.h"

namespace desktop {

using json = nlohmann::ordered_json;

namespace {
// The runner's own source: a script driving the recorded run is not the player.
constexpr const char* kScriptSource = "script";
} // namespace

Recorder::Recorder(std::string file, std::string scene, uint64_t seed, double frameTime, int width, int height)
    : file_(std::move(file)), scene_(std::move(scene)), seed_(seed), frameTime_(frameTime), width_(width), height_(height) {
    eng::Input::setObserver([this](std::string_view name, bool axis, float value, std::string_view source) {
        if (source != kScriptSource) input(std::string(name), axis, value, std::string(source));
    });
    eng::UiSystem::setClickObserver([this](const eng::GameObject& clicked) { click(clicked.path()); });
    // A key pressed for "press a key" on the settings screen reaches no binding; the replay
    // presses it through its own keyboard, where the same capture takes it.
    eng::KeyCapture::setObserver([this](eng::KeyCapture::Device device, std::string_view name) {
        if (device == eng::KeyCapture::Device::Keyboard) push({{"action", "key"}, {"key", std::string(name)}});
        else push({{"action", "pad"}, {"control", std::string(name)}});
    });
}

Recorder::~Recorder() {
    eng::Input::setObserver({});
    eng::UiSystem::setClickObserver({});
    eng::KeyCapture::setObserver({});
}

void Recorder::beforeEvents(double now) { stamp_ = now; }
void Recorder::beforeStep(double next) { stamp_ = next; }

void Recorder::push(json action) {
    json entry = {{"at", stamp_}};
    entry.update(action);
    actions_.push_back(std::move(entry));
}

void Recorder::input(const std::string& name, bool axis, float value, const std::string& source) {
    Held& h = (axis ? axes_ : buttons_)[name];
    h.sources[source] = value;
    // What the game reads: a button is held while any source holds it, an axis is the
    // source value of largest magnitude.
    float now = 0.0f;
    for (const auto& [_, v] : h.sources)
        if (axis ? std::fabs(v) > std::fabs(now) : v > 0.0f) now = axis ? v : 1.0f;
    if (now == h.last) return;
    h.last = now;
    if (axis) {
        push({{"action", "axis"}, {"axis", name}, {"value", now}});
    } else if (now > 0.0f) {
        h.since = stamp_;
        h.entry = actions_.size();
        push({{"action", "hold"}, {"button", name}, {"for", 0.0}});
    } else {
        // Its length is known when it ends; a press and release between two frames is a hold
        // of 0 s.
        actions_[h.entry]["for"] = std::max(0.0, stamp_ - h.since);
    }
}

void Recorder::click(const std::string& path) { push({{"action", "click"}, {"path", path}}); }

bool Recorder::finish(long frames, double endTime) {
    stamp_ = endTime;
    // Still held at the end: held to the end.
    for (auto& [name, h] : buttons_)
        if (h.last > 0.0f) actions_[h.entry]["for"] = std::max(0.0, endTime - h.since);
    // What the last frame's step set would only reach a frame that never ran.
    json kept = json::array();
    for (json& a : actions_)
        if (a["at"].get<double>() < endTime) kept.push_back(std::move(a));
    actions_ = std::move(kept);
    json doc = {{"scene", scene_}, {"seed", seed_}, {"frameTime", frameTime_}, {"frames", frames},
                {"screen", {width_, height_}}, {"actions", actions_}};
    if (eng::writeFileAtomically(file_, doc.dump(1) + "\n")) return true;
    eng::Log::error("Record: " + file_ + " could not be written");
    return false;
}

} // namespace desktop
