#pragma once
// Code that runs while an animator is in a state: named C++ classes that controller documents
// list under a state's "behaviours". Each animator gets its own instance per state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    int layer = 0;
    float normalizedTime = 0.0f; // whole cycles plus the fraction of the current one
    float length = 1.0f;
    bool loop = true;
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void onStateEnter(Animator&, const AnimatorStateInfo&) {}
    virtual void onStateUpdate(Animator&, const AnimatorStateInfo&) {}
    virtual void onStateExit(Animator&, const AnimatorStateInfo&) {}
};

class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    static bool add(const std::string& name, Factory factory);
    static std::unique_ptr<StateMachineBehaviour> create(std::string_view name); // null when unknown
    static bool has(std::string_view name);
};

} // namespace eng

// Registers a behaviour class under a name. Use once, in its source file.
#define RS_REGISTER_STATE_BEHAVIOUR(Type, Name)                                                     \
    [[maybe_unused]] static const bool rs_state_behaviour_##Type = ::eng::StateBehaviourRegistry::add( \
        Name, [] { return std::unique_ptr<::eng::StateMachineBehaviour>(new Type()); });
