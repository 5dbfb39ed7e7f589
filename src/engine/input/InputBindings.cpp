/*
 * Builds, reads and writes the tables that tie device control names to named buttons and axes.
 * load turns input.json into bindings through parseJson and fromJson, falling back to the
 * defaults, and save writes the result of toJson back. The run's shared copy is loaded on the
 * first call of active and replaced by setActive, which raises a counter that followers compare to
 * learn of a change. Replacing the shared copy does not write the file; that takes a separate call
 * to save.
 */
#include "engine/input/InputBindings.h"
#include "engine/core/JsonReader.h"

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"

namespace eng {
namespace {

using ojson = nlohmann::ordered_json;

// A missing key succeeds with an empty list, so a binding need only state the devices it uses. On
// failure out may hold the names read before the bad entry, so the caller has to drop it, as
// fromJson does.
bool readNames(const ojson& j, const char* key, std::vector<std::string>& out, std::string& error) {
    out.clear();
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        error = std::string("\"") + key + "\" must be a list of names";
        return false;
    }
    for (const auto& n : *it) {
        if (!n.is_string()) {
            error = std::string("\"") + key + "\" must be a list of names";
            return false;
        }
        out.push_back(n.get<std::string>());
    }
    return true;
}

} // namespace

InputBindings InputBindings::defaults() {
    InputBindings b;
    // The lists are negative keys, positive keys and pad axes, followed by the inversion flag.
    const AxisBinding horizontal{{"A", "Left"}, {"D", "Right"}, {"leftx"}, false};
    // Pushing a stick up reads negative on the controller; up is positive for the game.
    const AxisBinding vertical{{"S", "Down"}, {"W", "Up"}, {"lefty"}, true};
    b.axes["Horizontal"] = horizontal;
    b.axes["Vertical"] = vertical;
    // The same bindings feed both name pairs, so a reader of either gets the same device movement.
    b.axes["Joystick Move X"] = horizontal;
    b.axes["Joystick Move Y"] = vertical;
    // Looking while aiming also goes by keys: J / L turn, I / K look up and down.
    b.axes["Mouse X"] = AxisBinding{{"J"}, {"L"}, {"rightx"}, false};
    b.axes["Mouse Y"] = AxisBinding{{"K"}, {"I"}, {"righty"}, true};
    // The lists here are keys, then gamepad, then mouse.
    b.buttons["Jump"] = ButtonBinding{{"Space"}, {"a"}, {}};
    b.buttons["Sprint"] = ButtonBinding{{"Left Shift", "Right Shift"}, {"leftstick"}, {}};
    b.buttons["Crouch"] = ButtonBinding{{"C", "Left Ctrl"}, {"rightstick"}, {}};
    b.buttons["Fire"] = ButtonBinding{{"X"}, {"righttrigger"}, {"left"}};
    b.buttons["Zoom"] = ButtonBinding{{"Z"}, {"lefttrigger"}, {"right"}};
    b.buttons["LEFT"] = ButtonBinding{{"Q"}, {"leftshoulder"}, {}};
    b.buttons["RIGHT"] = ButtonBinding{{"E"}, {"rightshoulder"}, {}};
    b.buttons["Pause"] = ButtonBinding{{"Escape"}, {"start"}, {}};
    // Vehicles and aircraft: boost (or throttle up) and brake (or throttle down); swimmers and
    // the drone rise and sink. Only one form is active at a time, so these may share keys
    // with the robot's own actions.
    b.buttons["Boost"] = ButtonBinding{{"Left Shift", "Right Shift"}, {"a"}, {}};
    b.buttons["Brake"] = ButtonBinding{{"Space"}, {"b"}, {}};
    b.buttons["Rise"] = ButtonBinding{{"R"}, {"rightshoulder"}, {}};
    b.buttons["Sink"] = ButtonBinding{{"V"}, {"leftshoulder"}, {}};
    // The drone's three weapons beside its lasers: machine gun, shotgun, rockets.
    b.buttons["Gun"] = ButtonBinding{{"F"}, {"x"}, {}};
    b.buttons["Shootgun"] = ButtonBinding{{"G"}, {"b"}, {}};
    b.buttons["Rocket"] = ButtonBinding{{"T"}, {"y"}, {}};

    // Melee on the face buttons beside jump, the special attacks on the pad's cross.
    b.buttons["Punch"] = ButtonBinding{{"F"}, {"x"}, {}};
    b.buttons["Kick"] = ButtonBinding{{"G"}, {"b"}, {}};
    // Entry i - 1 belongs to attack i: Attack1 gets key 1 and dpup, Attack6 key 6 and back. The
    // last two entries are empty, so Attack7 and Attack8 get keys only.
    const char* padAttacks[] = {"dpup", "dpright", "dpdown", "dpleft", "y", "back", "", ""};
    for (int i = 1; i <= 8; ++i) {
        ButtonBinding attack{{std::to_string(i)}, {}, {}};
        if (*padAttacks[i - 1]) attack.gamepad.push_back(padAttacks[i - 1]);
        b.buttons["Attack" + std::to_string(i)] = attack;
    }
    return b;
}

std::filesystem::path InputBindings::file() { return DataFolder::configPath() / "input.json"; }

bool InputBindings::fromJson(const ojson& j, std::string* error) {
    std::string why;
    auto fail = [&](const std::string& w) {
        if (error) *error = w;
        return false;
    };
    if (!j.is_object()) return fail("the bindings must be an object");
    // Everything is read into a fresh object and moved over *this at the end, so a failure on the
    // way leaves the current bindings as they were. Settings the document omits take the member
    // defaults, not the values *this had.
    InputBindings out;
    if (auto it = j.find("mouseSensitivity"); it != j.end()) {
        if (!it->is_number()) return fail("\"mouseSensitivity\" must be a number");
        out.mouseSensitivity = it->get<float>();
    }
    if (auto it = j.find("deadZone"); it != j.end()) {
        if (!it->is_number() || it->get<double>() < 0 || it->get<double>() >= 1) return fail("\"deadZone\" must be a number from 0 to below 1");
        out.deadZone = it->get<float>();
    }
    if (auto it = j.find("buttons"); it != j.end()) {
        if (!it->is_object()) return fail("\"buttons\" must be an object");
        for (auto b = it->begin(); b != it->end(); ++b) {
            if (!b->is_object()) return fail("button '" + b.key() + "' must be an object");
            ButtonBinding bb;
            // The first failing list stops the chain, so why holds the reason for that one.
            if (!readNames(*b, "keys", bb.keys, why) || !readNames(*b, "gamepad", bb.gamepad, why) || !readNames(*b, "mouse", bb.mouse, why))
                return fail("button '" + b.key() + "': " + why);
            out.buttons[b.key()] = bb;
        }
    }
    if (auto it = j.find("axes"); it != j.end()) {
        if (!it->is_object()) return fail("\"axes\" must be an object");
        for (auto a = it->begin(); a != it->end(); ++a) {
            if (!a->is_object()) return fail("axis '" + a.key() + "' must be an object");
            AxisBinding ab;
            if (!readNames(*a, "negative", ab.negative, why) || !readNames(*a, "positive", ab.positive, why) ||
                !readNames(*a, "gamepad", ab.gamepad, why))
                return fail("axis '" + a.key() + "': " + why);
            if (auto inv = a->find("invertGamepad"); inv != a->end()) {
                if (!inv->is_boolean()) return fail("axis '" + a.key() + "': \"invertGamepad\" must be true or false");
                ab.invertGamepad = inv->get<bool>();
            }
            out.axes[a.key()] = ab;
        }
    }
    *this = std::move(out);
    return true;
}

// Writes the fields fromJson reads, empty lists included, so an unbound action stays unbound after
// a reload instead of gaining its default.
ojson InputBindings::toJson() const {
    ojson j;
    j["mouseSensitivity"] = mouseSensitivity;
    j["deadZone"] = deadZone;
    ojson bs = ojson::object();
    for (const auto& [name, b] : buttons) bs[name] = {{"keys", b.keys}, {"gamepad", b.gamepad}, {"mouse", b.mouse}};
    j["buttons"] = bs;
    ojson as = ojson::object();
    for (const auto& [name, a] : axes)
        as[name] = {{"negative", a.negative}, {"positive", a.positive}, {"gamepad", a.gamepad}, {"invertGamepad", a.invertGamepad}};
    j["axes"] = as;
    return j;
}

namespace {
// The bindings are empty until first asked for; the revision counts calls of setActive, not that
// first load.
struct Active {
    std::optional<InputBindings> bindings;
    int revision = 0;
};
Active& activeState() {
    static Active a;
    return a;
}
} // namespace

const InputBindings& InputBindings::active() {
    Active& a = activeState();
    // The returned reference points at the shared object, so a later setActive changes what it
    // reads; DeviceInput keeps a copy instead.
    if (!a.bindings) a.bindings = load();
    return *a.bindings;
}

void InputBindings::setActive(InputBindings bindings) {
    Active& a = activeState();
    a.bindings = std::move(bindings);
    ++a.revision;
}

int InputBindings::revision() { return activeState().revision; }

bool InputBindings::save() const {
    const auto path = file();
    std::error_code ec;
    // The error code keeps this call from throwing; its value is ignored, and the write below
    // decides the result.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (writeFileAtomically(path, toJson().dump(2) + "\n")) return true;
    Log::error("Input bindings " + path.string() + " could not be written; the change lasts until the game ends");
    return false;
}

InputBindings InputBindings::load() {
    const auto path = file();
    auto text = readWholeFile(path);
    // With no text to read, the defaults are used and written out; they still serve if that write
    // fails.
    if (!text) {
        InputBindings d = defaults();
        d.save();
        return d;
    }
    InputBindings b;
    std::string error;
    const std::optional<ojson> j = parseJson(*text, path.string(), error, {.maxDepth = 16, .maxBytes = 1u << 20});
    if (!j) {
        Log::error(error + "; using the default bindings");
        return defaults();
    }
    if (b.fromJson(*j, &error)) {
        // A file written by an older version lacks the actions added since; they keep their
        // default keys instead of being unbound (an action is unbound by an empty key list).
        const InputBindings d = defaults();
        // try_emplace leaves names the file already has, so Jump with an empty key list stays
        // empty, while a file without Punch gains F and x.
        for (const auto& [name, binding] : d.buttons) b.buttons.try_emplace(name, binding);
        for (const auto& [name, binding] : d.axes) b.axes.try_emplace(name, binding);
        return b;
    }
    Log::error("Input bindings " + path.string() + ": " + error + "; using the default bindings");
    return defaults();
}

} // namespace eng
