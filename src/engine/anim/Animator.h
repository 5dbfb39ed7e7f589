#pragma once
// Plays an animator controller: parameters, one state machine per layer, events at normalised
// times that call methods by name on this object's components (once per loop), state
// behaviours and root motion. Runs in the animation phase of every frame, in scaled time.
// After each step comes the inverse-kinematics pass: components of the animator's object that
// are AnimatorIKReceivers set goals for the hands, and the hand bones are pulled toward them.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"

namespace eng {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// A component that takes part in the animator's inverse-kinematics pass. It is called once per
// layer after every animation step, on the animator's own object, and sets its goals there;
// goal weights go back to 0 before each pass, so a goal holds only while it is set every frame.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void onAnimatorIK(int layer) = 0;
};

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
    // The current state of a layer as its index in the controller's layer (-1 without one), for
    // what matches states every frame without comparing their names.
    int currentStateIndex(int layer = 0) const;
    // Counts the controllers this animator was given: state indices stay valid while it holds.
    uint32_t controllerChanges() const { return controllerChanges_; }

    // Root motion of the last update: world velocity and the position change it made.
    glm::vec3 rootVelocity() const { return rootVelocity_; }
    glm::vec3 deltaPosition() const { return deltaPosition_; }

    // One animation step of dt scaled seconds (the frame hook calls it), then the IK pass.
    void advance(float dt);

    // Inverse kinematics. Weights are held to 0..1. The hand bones, when set, are moved from
    // their own pose toward the hand goals by the weights after each pass (the pose they had
    // when a goal first pulled them is where they return when the weights fall to 0). Foot
    // goals are kept but move nothing: the robots have no foot bones.
    Ref<GameObject> leftHand, rightHand;
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    void setIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    void setIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    float getIKPositionWeight(AvatarIKGoal goal) const;
    float getIKRotationWeight(AvatarIKGoal goal) const;
    glm::vec3 getIKPosition(AvatarIKGoal goal) const;
    glm::quat getIKRotation(AvatarIKGoal goal) const;
    // The pass on its own: receivers for every layer (at least one), then the hand bones.
    void runIK();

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

    struct IKGoalState {
        float positionWeight = 0.0f, rotationWeight = 0.0f;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct HandRest {
        Ref<GameObject> bone; // the bone the rest pose belongs to
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool pulled = false;
    };
    void poseHand(const Ref<GameObject>& bone, const IKGoalState& goal, HandRest& rest);
    // The receivers among this object's components, found again only when its components
    // changed: a component that leaves counts as a loss of the object (lossesBelow), and one
    // that comes is added at the end of the list, so the count and the losses tell when to look
    // again without touching any component.
    struct IKReceiverRef {
        Ref<Component> component;
        AnimatorIKReceiver* receiver;
    };
    void refreshIKReceivers();
    std::vector<IKReceiverRef> ikReceivers_;
    size_t ikSeenCount_ = 0;
    uint64_t ikSeenLosses_ = ~uint64_t{0};
    std::array<IKGoalState, 4> ik_{};
    std::array<HandRest, 2> handRest_{};

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_; // one per parameter: floats, ints, bools and triggers as numbers
    std::vector<LayerState> layers_;
    glm::vec3 rootVelocity_{0.0f};
    glm::vec3 deltaPosition_{0.0f};
    mutable std::set<std::string, std::less<>> reported_;
    bool registered_ = false;
    uint32_t controllerChanges_ = 0;
};

} // namespace eng
