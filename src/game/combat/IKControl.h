#pragma once
// Keeps the robot's hands on the gun while it aims: in the animator's inverse-kinematics pass
// each hand's goals take the weights and the pose of its target; out of aiming every weight is
// 0 and the hands are the animation's own.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace game {

class IKControl : public eng::Behaviour, public eng::AnimatorIKReceiver {
    RS_COMPONENT(IKControl, eng::Behaviour)
public:
    static void reflect(eng::Reflector<IKControl>& r);

    struct IK {
        float PositionWeight = 0.0f;
        float RotationWeight = 0.0f;
        eng::Ref<eng::GameObject> Target;
        static void reflect(eng::RecordReflector<IK>& r);
    };
    IK LeftHandIK, RightHandIK;
    eng::Ref<eng::Animator> animator; // found on this object on the first frame

    void start() override;
    void onAnimatorIK(int layer) override;

private:
    void findAnimator();
    bool searched_ = false;
};

} // namespace game
