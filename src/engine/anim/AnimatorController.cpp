/*
 * Turns a controller's JSON document into an AnimatorController whose names are already resolved
 * to indices. load finds and reads the file, fromJson hands the document to parse, and parse fills
 * the controller through the small typed readers above it. Parameters are read before layers, and
 * a layer's states before its transitions, because the later parts look names up in the earlier
 * ones. A broken rule is thrown as an exception and becomes one logged error and a null result in
 * fromJson, so a half-filled controller never reaches a caller.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/core/JsonReader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"

namespace eng {

using ojson = nlohmann::ordered_json;

// Returns the first match, or -1 when there is none. parse refuses a repeated state name within a
// layer, so in a parsed controller the first match is the only one.
int AnimatorLayerDef::stateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Also serves as parse's duplicate test: it is called before the new parameter is added, so a hit
// means an earlier entry has the name.
int AnimatorController::parameterIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Thrown for a document that breaks the format; fromJson catches it as a std::exception, together
// with the JSON library's own errors.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only a missing key gives the fallback. A key that is present with another type, null included,
// throws.
float number(const ojson& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw Bad(std::string("'") + key + "' must be a number");
    return it->get<float>();
}

// Has no fallback: a missing key fails with the same message as a value of the wrong type.
std::string text(const ojson& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) throw Bad(std::string("'") + key + "' must be a string");
    return it->get<std::string>();
}

// Returns a reference into j, or to the static empty array when the key is missing, so the result
// must not outlive j. The array is static because a reference to a local one would dangle.
const ojson& list(const ojson& j, const char* key) {
    static const ojson empty = ojson::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) throw Bad(std::string("'") + key + "' must be a list");
    return *it;
}

// Matching is exact and case-sensitive: "Float" is refused.
AnimatorParameterType parameterType(const std::string& t) {
    static const std::map<std::string, AnimatorParameterType> names{
        {"float", AnimatorParameterType::Float}, {"int", AnimatorParameterType::Int}, {"bool", AnimatorParameterType::Bool}, {"trigger", AnimatorParameterType::Trigger}};
    auto it = names.find(t);
    if (it == names.end()) throw Bad("unknown parameter type '" + t + "'");
    return it->second;
}

ConditionMode conditionMode(const std::string& m) {
    static const std::map<std::string, ConditionMode> names{{"if", ConditionMode::If},         {"ifNot", ConditionMode::IfNot},
                                                            {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                                            {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
    auto it = names.find(m);
    if (it == names.end()) throw Bad("unknown condition mode '" + m + "'");
    return it->second;
}

// Fills c in place and throws at the first broken rule, leaving c partly filled, so the caller has
// to discard it then.
void parse(const ojson& doc, AnimatorController& c) {
    if (!doc.is_object()) throw Bad("a controller is a JSON object");
    for (const auto& p : list(doc, "parameters")) {
        AnimatorParameter ap;
        ap.name = text(p, "name");
        ap.type = parameterType(text(p, "type"));
        if (c.parameterIndex(ap.name) >= 0) throw Bad("parameter '" + ap.name + "' is listed twice");
        if (auto d = p.find("default"); d != p.end()) {
            // A bool default sets only defaultBool. A number sets all three fields: 2.7 gives 2.7
            // as float, 2 as int and true as bool.
            if (d->is_boolean()) ap.defaultBool = d->get<bool>();
            else if (d->is_number()) {
                // Within an int's range, so that the int default is the number as written.
                if (!(std::abs(d->get<double>()) <= 2147483647.0))
                    throw Bad("parameter '" + ap.name + "': default must be from -2147483647 to 2147483647");
                ap.defaultFloat = d->get<float>();
                // Converted from the double, because a float rounds large whole numbers: 16777217
                // would become 16777216, and 2147483647 would round up past the int range.
                ap.defaultInt = static_cast<int>(d->get<double>());
                ap.defaultBool = ap.defaultFloat != 0.0f;
            } else throw Bad("parameter '" + ap.name + "': default must be a number or a bool");
        }
        c.parameters.push_back(ap);
    }
    // Searches the parameters already stored in c, so it can only be used after the loop above.
    auto paramOf = [&](const std::string& name) {
        int i = c.parameterIndex(name);
        if (i < 0) throw Bad("unknown parameter '" + name + "'");
        return i;
    };
    const ojson& layers = list(doc, "layers");
    if (layers.empty()) throw Bad("a controller needs at least one layer");
    for (const auto& l : layers) {
        AnimatorLayerDef layer;
        // c.layers holds the layers finished so far, so an unnamed first layer becomes "Layer 0".
        layer.name = l.contains("name") ? text(l, "name") : "Layer " + std::to_string(c.layers.size());
        for (const auto& s : list(l, "states")) {
            AnimatorStateDef st;
            st.name = text(s, "name");
            if (layer.stateIndex(st.name) >= 0) throw Bad("state '" + st.name + "' is listed twice");
            st.length = number(s, "length", 1.0f);
            // Written as a negation so that a NaN is refused as well as zero and negative lengths.
            if (!(st.length > 0.0f)) throw Bad("state '" + st.name + "': length must be above 0");
            st.speed = number(s, "speed", 1.0f);
            st.loop = s.value("loop", true);
            const float clips = number(s, "clips", 1.0f);
            if (!(clips >= 1.0f && clips <= 1000.0f)) throw Bad("state '" + st.name + "': clips must be from 1 to 1000");
            // The fraction is dropped, so 2.9 counts as 2. The range check above keeps the cast
            // within an int.
            st.clipCount = static_cast<int>(clips);
            for (const auto& e : list(s, "events")) {
                AnimationEvent ev;
                ev.time = number(e, "time", 0.0f);
                if (ev.time < 0.0f || ev.time > 1.0f) throw Bad("state '" + st.name + "': event time must be in 0..1");
                ev.method = text(e, "method");
                if (e.contains("args")) ev.args = list(e, "args");
                st.events.push_back(ev);
            }
            for (const auto& b : list(s, "behaviours")) {
                // Names are checked against the registry while parsing, so a behaviour has to be
                // registered before a controller that lists it is parsed. The type test comes
                // first because get would throw on a value that is not a string.
                if (!b.is_string() || !StateBehaviourRegistry::has(b.get<std::string>()))
                    throw Bad("state '" + st.name + "': unknown behaviour " + b.dump());
                st.behaviours.push_back(b.get<std::string>());
            }
            if (auto rm = s.find("rootMotion"); rm != s.end()) {
                const ojson& v = list(*rm, "velocity");
                // A rootMotion without a velocity reads as an empty list and fails here too.
                if (v.size() != 3) throw Bad("state '" + st.name + "': rootMotion.velocity must be [x, y, z]");
                st.rootVelocity = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
                for (const auto& p : list(*rm, "scaleBy")) st.rootScaleBy.push_back(paramOf(p.get<std::string>()));
            }
            layer.states.push_back(std::move(st));
        }
        // Guarantees that index 0, the default state when the document names none, exists.
        if (layer.states.empty()) throw Bad("layer '" + layer.name + "' has no states");
        if (l.contains("defaultState")) {
            // Looked up after all states of the layer are stored, so the order of states in the
            // document does not matter.
            layer.defaultState = layer.stateIndex(text(l, "defaultState"));
            if (layer.defaultState < 0) throw Bad("layer '" + layer.name + "': unknown default state '" + text(l, "defaultState") + "'");
        }
        for (const auto& t : list(l, "transitions")) {
            AnimatorTransition tr;
            std::string from = text(t, "from"), to = text(t, "to");
            // "Any" is reserved as a source and becomes -1, which is also stateIndex's answer for
            // an unknown name. The check below therefore looks at the text too: "Any" passes with
            // -1, while a misspelt state name with -1 is refused. As a target, "Any" gets no such
            // treatment.
            tr.from = from == "Any" ? -1 : layer.stateIndex(from);
            tr.to = layer.stateIndex(to);
            if ((tr.from < 0 && from != "Any") || tr.to < 0) throw Bad("transition " + from + " -> " + to + " names an unknown state");
            // Without the key exitTime stays empty, which is distinct from an exit time of 0.
            if (t.contains("exitTime")) tr.exitTime = number(t, "exitTime", 0.0f);
            for (const auto& cj : list(t, "conditions")) {
                AnimatorCondition cond;
                cond.parameter = paramOf(text(cj, "parameter"));
                // A condition without a mode is an "if".
                cond.mode = conditionMode(cj.value("mode", std::string("if")));
                cond.threshold = number(cj, "threshold", 0.0f);
                tr.conditions.push_back(cond);
            }
            layer.transitions.push_back(std::move(tr));
        }
        c.layers.push_back(std::move(layer));
    }
}

} // namespace

// Catches every std::exception, so a wrong type met by the JSON library's get or value is reported
// the same way as a Bad.
std::shared_ptr<const AnimatorController> AnimatorController::fromJson(const ojson& doc, const std::string& name) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    try {
        parse(doc, *c);
    } catch (const std::exception& e) {
        Log::error("Animator controller " + name + ": " + e.what());
        return nullptr;
    }
    return c;
}

// Callers that load the same file share one constant controller. The key is the full path, so the
// same name under another content folder is a separate entry. The cache has no lock, so calls must
// not overlap between threads.
std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    auto file = Project::contentPath("animators/" + name + ".json");
    std::string key = file.string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string error;
    const std::optional<ojson> doc = readJsonFile(file, error);
    if (!doc) {
        Log::error("Animator controller " + name + ": " + error);
        return nullptr;
    }
    auto c = fromJson(*doc, name);
    // Failures are not stored, so the next load reads the file again and logs again if it is still
    // broken.
    if (c) cache[key] = c;
    return c;
}

} // namespace eng
