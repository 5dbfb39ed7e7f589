#pragma once
// The robot on foot as a physics character: a capsule on a rigid body whose motion across the
// ground comes from the animation's root motion. Each physics step the controller hands it a
// move; it probes for ground, turns the robot, jumps or adds the extra fall gravity, crouches
// (and stays crouched under a low ceiling) and drives the walk, run and jump blend of the
// animator. The aim, kick and punch buttons are only on screen while the robot stands.
//
// The ground probe is a short sphere cast from just above the feet: it reaches the ground only
// when m_GroundCheckDistance is longer than half the capsule radius, so the robot's scene sets
// it to suit its capsule.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class TPCharacter : public eng::Behaviour {
    RS_COMPONENT(TPCharacter, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TPCharacter>& r);

    float m_MovingTurnSpeed = 360.0f;     // degrees per second at full forward speed
    float m_StationaryTurnSpeed = 180.0f; // degrees per second standing still
    float m_JumpPower = 12.0f;
    float m_GravityMultiplier = 2.0f;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1.0f;
    float m_AnimSpeedMultiplier = 1.0f;
    float m_GroundCheckDistance = 0.1f;
    int Mask = eng::Physics::DefaultRaycastLayers;
    bool CanUseSprint = false;

    eng::Ref<eng::Rigidbody> m_Rigidbody;
    eng::Ref<eng::Animator> m_Animator;
    eng::Ref<eng::CapsuleCollider> m_Capsule;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.0f;
    static constexpr float k_Half = 0.5f;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    glm::vec3 m_GroundNormal{0.0f, 1.0f, 0.0f};
    float m_CapsuleHeight = 0.0f;
    glm::vec3 m_CapsuleCenter{0.0f};
    bool m_Crouching = false;

    eng::Ref<eng::GameObject> zoom, Kick, Punch;
    eng::Ref<eng::AudioSource> source;
    std::string Jump; // clip

    // One step of free movement: move is a world direction, length 1 is full speed.
    void Move(glm::vec3 move, bool crouch, bool jump);
    // A jump without the checks (kept horizontal speed, up at m_JumpPower).
    void Move();
    void StrafeMotion(float turn, float forward);
    void ResetAnimator();
    bool UseSprint() const { return CanUseSprint; }
    // Whether root motion drives the body (on while grounded).
    bool rootMotion() const { return rootMotion_; }

    void start() override;
    void lateUpdate() override;

private:
    void firstFrame();
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    bool headroomBlocked() const;
    void UpdateAnimator(const glm::vec3& move);
    void setRootMotion(bool on);
    void showGroundButtons(bool on);

    bool started_ = false;
    bool rootMotion_ = true;
};

} // namespace game
