#pragma once
// Spins the endless run's car through whole turns about one axis while it is in the air, then
// brings it down to the lane height and hands control back to the lane driving.
#include "engine/core/GameObject.h"

namespace eng {
class Rigidbody;
}

namespace game {

class PlayerControl;
class PlayerFollowCamera;

enum class RollDirection : int { Neutral = 0, Left = 1, Right = -1 };
enum class RollAxies : int { X = 0, Y = 1, Z = 2 };

class BarrelRoller : public eng::Behaviour {
    RS_COMPONENT(BarrelRoller, eng::Behaviour)
public:
    static void reflect(eng::Reflector<BarrelRoller>& r);

    eng::Ref<eng::Rigidbody> thisRigidbody;
    glm::vec3 initialRotation{0.0f};
    bool isDoingBarrelRoll = false;
    eng::Ref<PlayerControl> pc;
    eng::Ref<PlayerFollowCamera> playerCam;

    void DoBarrelRoll(RollAxies axies, RollDirection direction, int rollCount);
    void HittoGround();
    void DoCameraShake();
    void JumpDelay();

    void start() override;

    eng::Routine Roll(RollAxies axies, RollDirection direction, float duration, int count);
    eng::Routine Land(float targetY);

private:
    void setEuler(const glm::vec3& e);
    float laneHeight() const;
};

} // namespace game
