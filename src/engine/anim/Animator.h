#pragma once
// Plays an animator controller: parameters, one state machine per layer, events at normalised
// times that call methods by name on this object's components (once per loop), state
// behaviours and root motion. Runs in the animation phase of every frame, in scaled time.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"

namespace eng {

class Animator : public Behaviour {
    RS_COMPONENT(Animator, Behaviour)
public:
    static void reflect(Reflector<Animator>& r);

    std::string controllerName; // content/animators/<name>.json
    float speed = 1.0f;
    bool applyRootMotion = true;

    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Parameters. An unknown name or a name of another type writes one error (once per name).
    void setFloat(std::string_view name, float value);
    // Damped: v <- v + (target - v) * dt / (dampTime + dt); call every frame to keep moving.
    void setFloat(std::string_view name, float target, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // A trigger stays set until a transition uses it or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Jumps to a state (layer -1: the first layer that has it); unknown names write an error.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    std::string currentStateName(int layer = 0) const;
    bool isInState(std::string_view state, int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    AnimatorStateInfo currentStateInfo(int layer = 0) const;
    // How many animation clips the current state of a layer blends (its "clips"; 0 when the
    // animator has no controller or no such layer).
    int currentStateClipCount(int layer = 0) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // Root motion of the last update: world velocity and the position change it made.
    glm::vec3 rootVelocity() const { return rootVelocity_; }
    glm::vec3 deltaPosition() const { return deltaPosition_; }

    // One animation step of dt scaled seconds (the frame hook calls it).
    void advance(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    ~Animator() override;

private:
    struct LayerState {
        int state = -1;
        float time = 0.0f; // normalised, grows past 1 for loops
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours; // per state
        bool entered = false;
    };
    int param(std::string_view name, AnimatorParameterType type) const;
    void enter(int layer, int state, float time);
    void exitState(int layer);
    bool conditionsHold(const AnimatorTransition& t) const;
    void fireEvents(int layer, float from, float to, bool inclusiveFrom);
    void callEvent(const AnimationEvent& e);
    void applyRoot(float dt);
    bool ensureController();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_; // one per parameter: floats, ints, bools and triggers as numbers
    std::vector<LayerState> layers_;
    glm::vec3 rootVelocity_{0.0f};
    glm::vec3 deltaPosition_{0.0f};
    mutable std::set<std::string, std::less<>> reported_;
    bool registered_ = false;
};

} // namespace eng
