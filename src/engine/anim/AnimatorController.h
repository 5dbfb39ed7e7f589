#pragma once
// An animator controller is a content document (content/animators/<Name>.json):
//
// {"parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "Attack", "type": "trigger"}],
//  "layers": [{"name": "Base", "defaultState": "Idle",
//    "states": [{"name": "Run", "length": 0.8, "loop": true, "speed": 1, "clips": 1,
//                "events": [{"time": 0.5, "method": "Footstep", "args": []}],
//                "behaviours": ["EnemyAttack"],
//                "rootMotion": {"velocity": [0, 0, 3], "scaleBy": ["Speed"]}}],
//    "transitions": [{"from": "Idle", "to": "Run", "exitTime": 0.9,
//                     "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]}]}
//
// "from" may be "Any" (from every state). Condition modes: "if", "ifNot" (bools and
// triggers), "greater", "less" (floats and ints), "equals", "notEqual" (ints). A transition
// with an exit time waits until the state's normalised time passes it. Transitions switch at
// once: nothing in the game's logic depends on blending.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationEvent {
    float time = 0.0f; // normalised, 0..1 of one cycle
    std::string method;
    nlohmann::ordered_json args = nlohmann::ordered_json::array();
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f; // seconds of one cycle at speed 1
    bool loop = true;
    float speed = 1.0f;
    int clipCount = 1;
    std::vector<AnimationEvent> events;
    std::vector<std::string> behaviours;
    glm::vec3 rootVelocity{0.0f};      // metres per second in the object's axes
    std::vector<int> rootScaleBy;      // parameter indices multiplied into it
};

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1; // -1: any state
    int to = -1;
    std::optional<float> exitTime;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorLayerDef {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions;
    int stateIndex(std::string_view name) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDef> layers;

    int parameterIndex(std::string_view name) const;

    // Parses a controller; on a broken document logs one error naming it and returns null.
    static std::shared_ptr<const AnimatorController> fromJson(const nlohmann::ordered_json& doc, const std::string& name);
    // content/animators/<name>.json, read once and cached.
    static std::shared_ptr<const AnimatorController> load(const std::string& name);
};

} // namespace eng
