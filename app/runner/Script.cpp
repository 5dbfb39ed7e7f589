/*
 * Turns a JSON list of timed actions into checked entries and plays them against the engine as run
 * time passes. Loading reads the text, then checks every entry for its members, value types,
 * ranges and known names, gives it a start time and sorts the list. The playing side is called
 * again and again with the current time: it first undoes presses that have ended, then runs the
 * actions now due, which may queue new releases or start a wait for a log line. While such a wait
 * is open no further action starts, until polling finds the line or the deadline passes. Running
 * an entry reads its members without checking them again, so only a script that parsed
 * successfully may be run.
 */
#include "runner/Script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <climits>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/JsonReader.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NameMatch.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Platform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"

namespace runner {

using json = nlohmann::ordered_json;

namespace {

// Presses and their releases must pass the same source name to the input layer, so that a release
// undoes what the script itself set.
const char kSource[] = "script";

// The members an entry must have and may have besides "action" and "at"; parse refuses every other
// member. This covers names only, the types and ranges of the values are checked separately.
struct ActionShape {
    const char* action;
    std::vector<const char*> required;
    std::vector<const char*> optional;
};

// A new action needs a row here and a branch in Script::run. An action without a "path" needs its
// branch before the object lookup there, because everything after that point reads "path" from the
// entry.
const std::vector<ActionShape>& actionShapes() {
    static const std::vector<ActionShape> s = {
        {"press", {"button"}, {}},
        {"key", {"key"}, {"for"}},
        {"pad", {"control"}, {"for", "value"}},
        {"hold", {"button", "for"}, {}},
        {"axis", {"axis", "value"}, {"for"}},
        {"wait", {"seconds"}, {}},
        {"click", {"path"}, {}},
        {"tap", {"path"}, {}},
        {"call", {"path", "component", "method"}, {"args"}},
        {"timeScale", {"value"}, {}},
        {"offline", {"value"}, {}},
        {"loadScene", {"scene"}, {}},
        {"expectActive", {"path", "value"}, {}},
        {"expectLog", {"text"}, {}},
        {"awaitLog", {"text"}, {"timeout"}},
        {"expectField", {"path", "component", "field", "value"}, {}},
        {"setSession", {"field", "value"}, {}},
        {"sendMessage", {"path", "message"}, {"value"}},
    };
    return s;
}

// The index counts from 0 and the message from 1, so index 0 reads "action 1".
std::string describe(const std::string& file, size_t index) { return file + ": action " + std::to_string(index + 1); }

// The menu choices a level scene reads when it loads. The menus set them in a real run; a
// script sets them before loading the level, so that any mode and level can be started.
struct SessionField {
    const char* name;
    // Both ends are allowed values.
    int min, max;
    // One of the two is set: a plain number, or a mode stored by its number.
    int game::GameManager::*value;
    // A separate pointer type is needed because a pointer to an int member cannot point to an enum
    // member.
    game::ModeType game::GameManager::*mode;
};

const std::vector<SessionField>& sessionFields() {
    using G = game::GameManager;
    // The upper bound follows this enumerator, so a mode numbered after it would be refused by
    // scripts until this line changes.
    constexpr int lastMode = static_cast<int>(game::ModeType::Endless);
    static const std::vector<SessionField> f = {
        {"CurrentLevel", 1, 1000, &G::CurrentLevel, nullptr},
        {"CurrentPlayer", 0, 3, &G::CurrentPlayer, nullptr},
        {"CurrentEnvironment", 1, 5, &G::CurrentEnvironment, nullptr},
        {"CurrentMode", 0, lastMode, nullptr, &G::CurrentMode},
        {"TransformMode", 0, lastMode, nullptr, &G::TransformMode},
    };
    return f;
}

// Answers null for an unknown name, which parse uses as its check. The pointer leads into a static
// table, so it stays valid for the whole run.
const SessionField* sessionField(const std::string& name) {
    for (const auto& f : sessionFields())
        if (name == f.name) return &f;
    return nullptr;
}

// The input layer's names: every button and axis the game reads has a default binding, and
// the on-screen widgets feed the same names.
const std::vector<std::string>& inputNames(bool axes) {
    // Built once, on the first call, from the default bindings and not from the player's current
    // ones, so rebinding a key does not change which names a script may use.
    static const auto names = [] {
        std::pair<std::vector<std::string>, std::vector<std::string>> n;
        const eng::InputBindings d = eng::InputBindings::defaults();
        for (const auto& [name, _] : d.buttons) n.first.push_back(name);
        for (const auto& [name, _] : d.axes) n.second.push_back(name);
        return n;
    }();
    return axes ? names.second : names.first;
}

// The keyboard's key names, as the desktop's window reports them: letters and digits, and these.
const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Space", "Escape", "Return", "Tab", "Backspace", "Delete", "Insert", "Home", "End",
                                      "PageUp", "PageDown", "Up", "Down", "Left", "Right", "Left Shift", "Right Shift",
                                      "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt", "CapsLock", "-", "=", "[", "]",
                                      ";", "'", ",", ".", "/", "\\", "`"};
        // The arguments are a count and a character: each call appends a string one character
        // long.
        for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
        // A char plus a std::string joins text, so this gives "F1" to "F12".
        for (int f = 1; f <= 12; ++f) n.push_back('F' + std::to_string(f));
        return n;
    }();
    return names;
}

// The standard controller's buttons and axes, by the names the bindings use.
const std::vector<std::string>& padNames() {
    static const std::vector<std::string> names = {
        "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
        "dpup", "dpdown", "dpleft", "dpright", "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
    return names;
}

// Decides whether a "pad" action moves a control to a value or presses it. These names must also
// stand in padNames, and an axis missing here would be sent as a button.
bool isPadAxisName(const std::string& control) {
    for (const char* axis : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"})
        if (control == axis) return true;
    return false;
}

// Takes any range whose elements have a `name`, so it serves both the methods and the fields of a
// type.
std::vector<std::string> namesOf(const auto& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

// Names a script refers to that are known before the run: input buttons and axes, component
// types and their methods and fields. A typo here would otherwise run and test nothing.
bool checkNames(const json& e, const std::string& name, std::string& problem) {
    // Answers true for a known name, otherwise fills `problem` with the name given and its closest
    // matches. It reads the member as a string without a test, so parse must first have checked
    // that the member is present and is a string.
    auto known = [&](const char* key, const std::vector<std::string>& names, const char* what) {
        const std::string given = e[key].get<std::string>();
        if (std::find(names.begin(), names.end(), given) != names.end()) return true;
        problem = std::string("unknown ") + what + " '" + given + "'" + eng::closestNamesNote(given, names);
        return false;
    };
    if ((name == "press" || name == "hold") && !known("button", inputNames(false), "button")) return false;
    if (name == "axis" && !known("axis", inputNames(true), "axis")) return false;
    if (name == "key" && !known("key", keyNames(), "key")) return false;
    if (name == "pad" && !known("control", padNames(), "gamepad control")) return false;
    // Of the actions, only "call" and "expectField" take a component; for the others the name
    // check ends here.
    if (!e.contains("component")) return true;
    std::vector<std::string> types;
    for (const auto& [typeName, _] : eng::ComponentRegistry::all()) types.push_back(typeName);
    if (!known("component", types, "component")) return false;
    // The dereference rests on the check just above, which found this name in the registry's own
    // list.
    const eng::TypeInfo& type = *eng::ComponentRegistry::find(e["component"].get<std::string>());
    if (name == "call") {
        // The joined text is a temporary that lives until the end of the whole expression, so the
        // pointer taken from it is good for the length of this call.
        if (!known("method", namesOf(type.methods), (type.name + " method").c_str())) return false;
        const eng::MethodInfo& m = *type.method(e["method"].get<std::string>());
        // Missing "args" count as an empty list, the same default that Script::run passes to the
        // call. A method that takes arguments is therefore refused here when none are given.
        if (!eng::argsMatch(m, e.value("args", json::array()))) {
            std::string want;
            for (const auto& t : m.argTypes) want += (want.empty() ? "" : ", ") + t;
            problem = type.name + "." + m.name + " takes (" + want + "), not " + e.value("args", json::array()).dump();
            return false;
        }
    }
    if (name == "expectField" && !known("field", namesOf(type.fields), (type.name + " field").c_str())) return false;
    return true;
}

} // namespace

// The front-end's devices go first; otherwise the script makes its own on first use and keeps
// them. Releases ask again at the time they fall due, so useDevices should not be called between a
// press and its release, or the release would reach other devices than the press did.
eng::DeviceInput& Script::devices() {
    if (devices_) return *devices_;
    if (!ownDevices_) ownDevices_ = eng::DeviceInput::followingTheRun();
    return *ownDevices_;
}

bool Script::load(const std::string& file, std::string& error) {
    auto text = eng::readWholeFile(file);
    if (!text) {
        error = file + ": cannot be read";
        return false;
    }
    const std::optional<json> doc = eng::parseJson(*text, file, error, {.maxDepth = 16});
    if (!doc) return false;
    return parse(*doc, file, error);
}

bool Script::parseHeader(const json& doc, const std::string& file, std::string& error) {
    header_ = {};
    // An unknown member is an error rather than ignored, so a misspelt "seed" cannot quietly run
    // with another seed.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "actions" && it.key() != "scene" && it.key() != "seed" && it.key() != "frameTime" && it.key() != "frames" &&
            it.key() != "screen") {
            error = file + ": unknown member \"" + it.key() + "\" (a recorded script has scene, seed, frameTime, frames, screen and actions)";
            return false;
        }
    // Always answers false, so that a check can set the message and leave in one statement.
    auto bad = [&](const char* what) {
        error = file + ": \"" + what + "\" must be " +
                (std::string(what) == "scene" ? "a scene name" : std::string(what) == "frameTime" ? "a number from 0.0001 to 1" :
                 std::string(what) == "screen" ? "[width, height] from 64 to 8192" : "a whole number from 1 on");
        return false;
    };
    if (doc.contains("scene")) {
        if (!doc["scene"].is_string() || doc["scene"].get<std::string>().empty()) return bad("scene");
        header_.scene = doc["scene"].get<std::string>();
    }
    if (doc.contains("seed")) {
        // This holds only for whole numbers stored as unsigned, so -1 and 2.5 are both refused
        // before the conversion.
        if (!doc["seed"].is_number_unsigned()) return bad("seed");
        header_.seed = doc["seed"].get<uint64_t>();
    }
    if (doc.contains("frameTime")) {
        // Written as "not inside the range" so that a NaN, for which both comparisons are false,
        // is refused too.
        if (!doc["frameTime"].is_number() || !(doc["frameTime"].get<double>() >= 1e-4 && doc["frameTime"].get<double>() <= 1.0))
            return bad("frameTime");
        header_.frameTime = doc["frameTime"].get<double>();
    }
    if (doc.contains("frames")) {
        // The upper limit also keeps the number within a 32-bit long, so the cast below loses
        // nothing on platforms where long is that small.
        if (!doc["frames"].is_number_unsigned() || doc["frames"].get<uint64_t>() < 1 || doc["frames"].get<uint64_t>() > 100'000'000)
            return bad("frames");
        header_.frames = static_cast<long>(doc["frames"].get<uint64_t>());
    }
    if (doc.contains("screen")) {
        const json& sc = doc["screen"];
        // The type is tested before the value is read, since reading a number out of a string or
        // an array would throw.
        auto side = [](const json& v) { return v.is_number_unsigned() && v.get<uint64_t>() >= 64 && v.get<uint64_t>() <= 8192; };
        if (!sc.is_array() || sc.size() != 2 || !side(sc[0]) || !side(sc[1])) return bad("screen");
        header_.screen = std::pair<int, int>(sc[0].get<int>(), sc[1].get<int>());
    }
    return true;
}

// Stops at the first problem. The entries before it are already in actions_ by then, so after a
// false answer the script must not be run. The checks of one entry build on each other: members
// first, then types and ranges, then names.
bool Script::parse(const json& input, const std::string& file, std::string& error) {
    file_ = file;
    actions_.clear();
    header_ = {};
    // A recorded script is an object: what the run started from, and its actions.
    if (input.is_object() && input.contains("actions") && !parseHeader(input, file, error)) return false;
    const json& doc = input.is_object() && input.contains("actions") ? input["actions"] : input;
    if (!doc.is_array()) {
        error = file + ": a script is a JSON array of actions (or an object with \"actions\")";
        return false;
    }
    // The start time for an entry without "at". For a press at 2, a wait of 1 second and another
    // press, the times are 2, 2 and 3. A "hold" does not move it: an entry after a hold at 0 also
    // starts at 0 unless it has its own "at".
    double cursor = 0.0;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        std::string where = describe(file, i);
        if (!e.is_object() || !e.contains("action") || !e["action"].is_string()) {
            error = where + ": needs an \"action\" name";
            return false;
        }
        std::string name = e["action"].get<std::string>();
        auto shape = std::find_if(actionShapes().begin(), actionShapes().end(), [&](const ActionShape& s) { return name == s.action; });
        if (shape == actionShapes().end()) {
            error = where + ": unknown action '" + name + "'";
            return false;
        }
        std::set<std::string> allowed{"action", "at"};
        // Required members are checked for presence here, which lets the later checks and
        // Script::run index them directly.
        for (const char* r : shape->required) {
            allowed.insert(r);
            if (!e.contains(r)) {
                error = where + " (" + name + "): missing \"" + r + "\"";
                return false;
            }
        }
        for (const char* o : shape->optional) allowed.insert(o);
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!allowed.count(it.key())) {
                error = where + " (" + name + "): unknown member \"" + it.key() + "\"";
                return false;
            }
        // Times beyond a few days of play cannot be meant, and their frame numbers would not fit.
        constexpr double kMaxSeconds = 1e6;
        // A missing key is fine and leaves `out` at the default the caller gave it; false means
        // the key is there with a bad value and `error` is set.
        auto number = [&](const char* key, double& out) {
            if (!e.contains(key)) return true;
            if (!e[key].is_number() || !(e[key].get<double>() >= 0.0 && e[key].get<double>() <= kMaxSeconds)) {
                error = where + " (" + name + "): \"" + key + "\" must be a number from 0 to 1000000";
                return false;
            }
            out = e[key].get<double>();
            return true;
        };
        // An explicit "at" may lie before the previous entry's time, since the list is sorted at
        // the end.
        double at = cursor;
        if (!number("at", at)) return false;
        // Both keys can share one variable because no action accepts "for" and "seconds" together.
        double dur = 0.0;
        if (!number("for", dur) || !number("seconds", dur)) return false;
        // Read only to check its range; Script::run takes the timeout from the entry again, with
        // its own default.
        double timeout = 0.0;
        if (!number("timeout", timeout)) return false;
        for (const char* key : {"button", "axis", "key", "control", "path", "component", "method", "scene", "text", "field", "message"})
            if (e.contains(key) && !e[key].is_string()) {
                error = where + " (" + name + "): \"" + key + "\" must be a string";
                return false;
            }
        // The range is checked for every control, although only sticks and triggers use the value
        // when the action runs.
        if (name == "pad" && e.contains("value") && (!e["value"].is_number() || !(std::fabs(e["value"].get<double>()) <= 1.0))) {
            error = where + " (pad): \"value\" must be a number from -1 to 1";
            return false;
        }
        if ((name == "axis" || name == "timeScale") && (!e["value"].is_number() || !std::isfinite(e["value"].get<double>()))) {
            error = where + " (" + name + "): \"value\" must be a number";
            return false;
        }
        if ((name == "offline" || name == "expectActive") && !e["value"].is_boolean()) {
            error = where + " (" + name + "): \"value\" must be true or false";
            return false;
        }
        if (name == "setSession") {
            if (!e["field"].is_string() || !sessionField(e["field"].get<std::string>())) {
                std::string names;
                for (const auto& f : sessionFields()) names += std::string(names.empty() ? "" : ", ") + f.name;
                error = where + " (setSession): \"field\" must be one of " + names;
                return false;
            }
            const SessionField& f = *sessionField(e["field"].get<std::string>());
            // An unsigned number too large for long long is caught before the conversion that
            // could not hold it. The range itself comes from the table: CurrentEnvironment accepts
            // 5 and refuses 6.
            if (!e["value"].is_number_integer() || (e["value"].is_number_unsigned() && e["value"].get<unsigned long long>() > LLONG_MAX) ||
                e["value"].get<long long>() < f.min || e["value"].get<long long>() > f.max) {
                error = where + " (setSession): \"value\" of " + f.name + " must be a whole number from " + std::to_string(f.min) +
                        " to " + std::to_string(f.max);
                return false;
            }
        }
        if (name == "sendMessage" && e.contains("value") && !e["value"].is_number()) {
            error = where + " (sendMessage): \"value\" must be a number";
            return false;
        }
        if (name == "call" && e.contains("args") && !e["args"].is_array()) {
            error = where + " (call): \"args\" must be an array";
            return false;
        }
        // Has to come after the type checks, because checkNames reads the names as strings and
        // "args" as an array.
        if (std::string problem; !checkNames(e, name, problem)) {
            error = where + " (" + name + "): " + problem;
            return false;
        }
        // An explicit "at" also moves the cursor, so the entries after it follow from that time
        // and not from the earlier one.
        cursor = at;
        if (name == "wait") cursor += dur;
        // The position in the file is kept with the entry, because sorting may move it and
        // messages must still name the place where it was written.
        actions_.push_back(ScriptAction{at, name, e, i});
        end_ = std::max(end_, cursor + dur);
        // Each time is within the limit by itself, but a start of 600000 with a hold of 600000
        // passes it together.
        if (end_ > kMaxSeconds) {
            error = where + " (" + name + "): the script would run past 1000000 s";
            return false;
        }
    }
    // Must be stable: entries with the same time keep their order in the file, so a "setSession"
    // written before a "loadScene" at the same second still runs first.
    std::stable_sort(actions_.begin(), actions_.end(), [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
    return true;
}

// Expects `now` never to go back between calls. A failed action does not stop the others that are
// due: each failure is logged and counted, while `error` keeps only the first. Releases happen
// even while an "awaitLog" is open.
bool Script::runDue(double now, std::string& error) {
    bool ok = true;
    // Releases first: a hold that ends now and a press that starts now both count.
    for (auto it = releases_.begin(); it != releases_.end();) {
        // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to
        // slightly less than 1.0, and something due at 1.0 must still count as due then.
        if (it->at <= now + 1e-9) {
            if (it->kind == Kind::Axis) eng::Input::setAxis(it->name, 0.0f, kSource);
            else if (it->kind == Kind::Key) devices().key(it->name, false);
            else if (it->kind == Kind::PadButton) devices().padButton(it->name, false);
            else if (it->kind == Kind::PadAxis) devices().padAxis(it->name, 0.0f);
            else eng::Input::setButton(it->name, false, kSource);
            // Erasing moves the later elements down, so the loop goes on from the returned
            // iterator instead of advancing.
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    // The wait is tested again before each action, so an "awaitLog" also holds back those due at
    // the same time. They are not lost: next_ stays on them and a later call finds them due.
    while (!waiting_ && next_ < actions_.size() && actions_[next_].at <= now + 1e-9) {
        // Moved on before the action runs, so an action that fails is not tried again on the next
        // frame.
        const ScriptAction& a = actions_[next_++];
        std::string message;
        if (!run(a, now, message)) {
            ++failures_;
            std::string full = describe(file_, a.index) + " (" + a.action + "): " + message;
            eng::Log::error("Script: " + full);
            if (ok) error = full;
            ok = false;
        }
    }
    return ok;
}

// Answers true both when the line has been found and while the wait goes on; waiting() tells the
// two apart. False comes once, on the timeout.
bool Script::pollWait(std::string& error) {
    if (!waiting_) return true;
    // The log is searched before the clock is read, so a line that has arrived counts even if this
    // poll comes after the deadline. The whole text must match, not a part of it.
    for (const auto& line : eng::Log::history())
        if (line.text == waitText_) {
            waiting_ = false;
            return true;
        }
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now < waitDeadline_) return true;
    // The timeout closes the wait as well, so the remaining actions can go on after the failure.
    waiting_ = false;
    ++failures_;
    error = describe(file_, waitIndex_) + " (awaitLog): no log line \"" + waitText_ + "\" in time";
    eng::Log::error("Script: " + error);
    return false;
}

// Actions that need no object return early; the rest share the object lookup, and the last two
// also share the component lookup. On failure `error` holds only the cause, as runDue puts the
// file, position and action in front.
bool Script::run(const ScriptAction& a, double now, std::string& error) {
    const json& e = a.args;
    const std::string& name = a.action;
    if (name == "press" || name == "hold") {
        std::string button = e["button"].get<std::string>();
        eng::Input::setButton(button, true, kSource);
        // A press lasts one frame: released before the next frame's input phase. A hold for
        // 0 s is a tap shorter than a frame: down and up in the same frame.
        if (name == "hold" && e["for"].get<double>() == 0.0) {
            // No release is queued here, as the button is already up again.
            eng::Input::setButton(button, false, kSource);
            return true;
        }
        // One microsecond is more than runDue's margin of a nanosecond, so a second call at the
        // same `now` leaves the button down. It is far less than 0.0001 s, the shortest frame time
        // a script header may give, so the next frame's call releases it.
        double len = name == "press" ? 1e-6 : e["for"].get<double>();
        releases_.push_back(Release{now + len, button, Kind::Button});
        return true;
    }
    if (name == "key") {
        // A key of the keyboard, through the player's bindings, as the desktop's keyboard
        // sends it: a press lasts one frame unless held "for" a time.
        const std::string key = e["key"].get<std::string>();
        devices().key(key, true);
        releases_.push_back(Release{now + (e.contains("for") ? e["for"].get<double>() : 1e-6), key, Kind::Key});
        return true;
    }
    if (name == "pad") {
        // A gamepad control, through the player's bindings: a button pressed for one frame (or
        // "for" a time), or a stick or trigger moved to "value" (1 by default) and back.
        const std::string control = e["control"].get<std::string>();
        const double len = e.contains("for") ? e["for"].get<double>() : 1e-6;
        if (isPadAxisName(control)) {
            // The value matters only for a stick or trigger; the branch for buttons ignores it.
            devices().padAxis(control, e.value("value", 1.0f));
            releases_.push_back(Release{now + len, control, Kind::PadAxis});
        } else {
            devices().padButton(control, true);
            releases_.push_back(Release{now + len, control, Kind::PadButton});
        }
        return true;
    }
    if (name == "axis") {
        std::string axis = e["axis"].get<std::string>();
        eng::Input::setAxis(axis, e["value"].get<float>(), kSource);
        // Without "for" the axis keeps its value until another action sets it, unlike a key or a
        // gamepad control, which by default goes back after one frame.
        if (e.contains("for")) releases_.push_back(Release{now + e["for"].get<double>(), axis, Kind::Axis});
        return true;
    }
    // Nothing is left to do: parse has already moved the start times of the entries that follow.
    if (name == "wait") return true;
    if (name == "timeScale") {
        eng::Time::setTimeScale(e["value"].get<float>());
        return true;
    }
    if (name == "offline") {
        eng::Reachability::setForcedOffline(e["value"].get<bool>());
        return true;
    }
    if (name == "loadScene") {
        eng::SceneManager::loadScene(e["scene"].get<std::string>());
        return true;
    }
    if (name == "setSession") {
        const SessionField& f = *sessionField(e["field"].get<std::string>());
        game::GameManager& g = game::GameManager::Instance();
        const int v = e["value"].get<int>();
        // Exactly one of the two pointers is set in each table row. The cast below gets a number
        // that parse has limited to 0 up to the last mode.
        if (f.value) g.*f.value = v;
        else g.*f.mode = static_cast<game::ModeType>(v);
        return true;
    }
    if (name == "awaitLog") {
        waitText_ = e["text"].get<std::string>();
        // A line written before this action ran satisfies it at once, without opening a wait.
        for (const auto& line : eng::Log::history())
            if (line.text == waitText_) return true;
        waiting_ = true;
        waitIndex_ = a.index;
        // The deadline counts from the moment the action runs, not from its "at". Without a
        // "timeout" it is 10 real seconds; with 0, the first poll fails unless the line is there
        // by then.
        waitDeadline_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() +
                        e.value("timeout", 10.0);
        return true;
    }
    if (name == "expectLog") {
        std::string text = e["text"].get<std::string>();
        // Looks just once and for the exact text; a line that may still be on its way needs
        // "awaitLog".
        for (const auto& line : eng::Log::history())
            if (line.text == text) return true;
        error = "no log line \"" + text + "\"";
        return false;
    }
    std::string path = e["path"].get<std::string>();
    eng::GameObject* target = eng::GameObject::findByPath(path, true);
    if (!target) {
        // Every path in the world is gathered only after the lookup has failed, to suggest similar
        // ones. The walk uses its own stack, so a deep hierarchy does not deepen the call stack.
        std::vector<std::string> paths;
        const std::vector<eng::GameObject*> roots = eng::World::current().allRoots();
        std::vector<const eng::GameObject*> open(roots.begin(), roots.end());
        while (!open.empty()) {
            const eng::GameObject* o = open.back();
            open.pop_back();
            paths.push_back(o->path());
            for (const eng::GameObject* child : o->transform().children()) open.push_back(child);
        }
        std::sort(paths.begin(), paths.end());
        error = "no object at '" + path + "'" + eng::closestNamesNote(path, paths);
        return false;
    }
    if (name == "sendMessage") {
        // As a hit, a pickup or a trigger of the game sends it: a whole number arrives as an
        // int amount (a damage pack's damage), any other number as a float, none as nothing.
        eng::Payload payload;
        if (e.contains("value")) {
            // The way the number is written decides: 25 goes as an int, while 25.0 is stored as a
            // floating-point number and goes as a float.
            if (e["value"].is_number_integer()) payload = eng::Payload(e["value"].get<int>());
            else payload = eng::Payload(e["value"].get<float>());
        }
        target->sendMessage(e["message"].get<std::string>(), payload);
        return true;
    }
    if (name == "expectActive") {
        bool want = e["value"].get<bool>();
        if (target->activeInHierarchy() == want) return true;
        error = "'" + path + "' is " + (target->activeInHierarchy() ? "active" : "inactive");
        return false;
    }
    if (name == "tap") {
        // As a finger would: a press and release at the centre of the object's rect, taken by
        // whatever is on top there.
        if (!target->activeInHierarchy() || !eng::UiSystem::get().tap(*target)) {
            // One message serves both causes: an inactive object, for which no tap is tried, and a
            // tap the UI did not accept.
            error = "'" + path + "' is not on screen and cannot be tapped";
            return false;
        }
        return true;
    }
    if (name == "click") {
        if (!target->activeInHierarchy()) {
            error = "'" + path + "' is inactive and cannot be clicked";
            return false;
        }
        bool clicked = false;
        // Only the first clickable component gets the click. Unlike "tap", it is called directly,
        // so something lying on top of the object does not stop it.
        for (const auto& c : target->components())
            if (auto* clickable = dynamic_cast<eng::Clickable*>(c.get())) {
                clickable->onPointerClick();
                clicked = true;
                break;
            }
        if (!clicked) error = "'" + path + "' has nothing to click";
        return clicked;
    }
    std::string componentName = e["component"].get<std::string>();
    const eng::TypeInfo* type = eng::ComponentRegistry::find(componentName);
    // A null type skips the component lookup, so an unknown type and a missing component end in
    // the same message.
    eng::Component* component = type ? target->getComponent(*type) : nullptr;
    if (!component) {
        error = "'" + path + "' has no " + componentName;
        return false;
    }
    if (name == "call") {
        json args = e.value("args", json::array());
        if (!component->callMethod(e["method"].get<std::string>(), args)) {
            error = "the call failed (see the log)";
            return false;
        }
        return true;
    }
    if (name == "expectField") {
        std::string field = e["field"].get<std::string>();
        const eng::FieldInfo* f = type->field(field);
        if (!f) {
            error = componentName + " has no field '" + field + "'";
            return false;
        }
        eng::SaveContext sc;
        // The field is compared in its JSON form. Numbers compare by value, so 2 equals 2.0, but
        // with no tolerance, and the string "2" does not equal the number 2.
        json value = f->write(*component, sc);
        if (value == e["value"]) return true;
        error = componentName + "." + field + " is " + value.dump() + ", expected " + e["value"].dump();
        return false;
    }
    // Reached only by an action that has a row in actionShapes, with a path and a component, but
    // no branch above.
    error = "not runnable";
    return false;
}

} // namespace runner
