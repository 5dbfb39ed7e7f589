/*
 * Turns a requested move into rotation, jumps, crouching and animator parameters, while the
 * animation's own travel supplies the ground speed. The three-argument Move probes the ground,
 * splits the request into turn and forward amounts, rotates, jumps or falls, fits the capsule and
 * then feeds the animator. These steps share the grounded flag and the probe distance, which a
 * jump shortens and a fall restores. lateUpdate then converts animation travel into body velocity,
 * but only while grounded, so a jump keeps its momentum.
 */
#include "game/player/TPCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(TPCharacter)

void TPCharacter::reflect(eng::Reflector<TPCharacter>& r) {
    r.field("m_MovingTurnSpeed", &TPCharacter::m_MovingTurnSpeed)
        .field("m_StationaryTurnSpeed", &TPCharacter::m_StationaryTurnSpeed)
        .field("m_JumpPower", &TPCharacter::m_JumpPower)
        .field("m_GravityMultiplier", &TPCharacter::m_GravityMultiplier)
        .field("m_RunCycleLegOffset", &TPCharacter::m_RunCycleLegOffset)
        .field("m_MoveSpeedMultiplier", &TPCharacter::m_MoveSpeedMultiplier)
        .field("m_AnimSpeedMultiplier", &TPCharacter::m_AnimSpeedMultiplier)
        .field("m_GroundCheckDistance", &TPCharacter::m_GroundCheckDistance)
        .field("Mask", &TPCharacter::Mask)
        .field("CanUseSprint", &TPCharacter::CanUseSprint)
        .field("zoom", &TPCharacter::zoom)
        .field("Kick", &TPCharacter::Kick)
        .field("Punch", &TPCharacter::Punch)
        .field("source", &TPCharacter::source)
        .field("Jump", &TPCharacter::Jump)
        // Run-time state, shown in the inspector and read by scripted runs.
        .field("m_IsGrounded", &TPCharacter::m_IsGrounded)
        .field("m_Crouching", &TPCharacter::m_Crouching);
    r.method("Move", static_cast<void (TPCharacter::*)()>(&TPCharacter::Move));
}

void TPCharacter::start() { firstFrame(); }

// Both Move overloads call this too, so they work before start has run. The guard matters: a
// second run could record a crouched capsule or a shortened probe distance as the original.
void TPCharacter::firstFrame() {
    if (started_) return;
    started_ = true;
    m_Animator = eng::Ref<eng::Animator>(getComponent<eng::Animator>());
    m_Rigidbody = eng::Ref<eng::Rigidbody>(getComponent<eng::Rigidbody>());
    m_Capsule = eng::Ref<eng::CapsuleCollider>(getComponent<eng::CapsuleCollider>());
    if (eng::CapsuleCollider* c = m_Capsule.get()) {
        m_CapsuleHeight = c->height();
        m_CapsuleCenter = c->center();
    }
    if (eng::Rigidbody* rb = m_Rigidbody.get())
        rb->setConstraints(rb->constraints() | eng::FreezeRotation);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    if (eng::Animator* a = m_Animator.get()) rootMotion_ = a->applyRootMotion;
}

void TPCharacter::Move(glm::vec3 move, bool crouch, bool jump) {
    firstFrame();
    // A NaN would slip past the length test below, since comparisons with it are false, and end up
    // in the body's rotation.
    if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) move = glm::vec3(0.0f);
    // Only longer vectors are cut, so a half-pushed stick still asks for half the motion.
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    move = transform().inverseTransformDirection(move);
    // Must come first: the projection below needs the fresh ground normal, and the jump-or-fall
    // choice needs the fresh grounded flag.
    CheckGroundStatus();
    move = move - m_GroundNormal * glm::dot(move, m_GroundNormal);
    // In local space, a move straight right gives a turn of pi/2 and a forward amount of 0; no
    // move gives 0 for both.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();
    if (m_IsGrounded) HandleGroundedMovement(crouch, jump);
    else HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator(move);
}

// Launches at once, without the grounded, crouch and animator state checks that an ordinary jump
// must pass. Horizontal velocity is kept.
void TPCharacter::Move() {
    firstFrame();
    if (eng::Rigidbody* rb = m_Rigidbody.get()) {
        const glm::vec3 v = rb->velocity();
        rb->setVelocity({v.x, m_JumpPower, v.z});
    }
    m_IsGrounded = false;
    setRootMotion(false);
}

void TPCharacter::CheckGroundStatus() {
    const float radius = m_Capsule ? m_Capsule->radius() : 0.5f;
    // With a radius of 0.5 the half-size sphere starts centred 0.6 above the object's position and
    // meets level ground there after 0.35 of travel. A probe distance below that reports airborne
    // even when standing.
    const glm::vec3 origin = transform().position() + glm::vec3(0.0f, radius + 0.1f, 0.0f);
    eng::RaycastHit hit;
    if (eng::Physics::sphereCast(origin, radius * 0.5f, {0.0f, -1.0f, 0.0f}, &hit, m_GroundCheckDistance, Mask)) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        setRootMotion(true);
        showGroundButtons(true);
    } else {
        m_IsGrounded = false;
        m_GroundNormal = {0.0f, 1.0f, 0.0f};
        setRootMotion(false);
        showGroundButtons(false);
    }
}

void TPCharacter::showGroundButtons(bool on) {
    // The tutorial brings the aim button in when it teaches aiming.
    if (!isTutorialRunning())
        if (eng::GameObject* z = zoom.get()) z->setActive(on);
    if (eng::GameObject* k = Kick.get()) k->setActive(on);
    if (eng::GameObject* p = Punch.get()) p->setActive(on);
}

void TPCharacter::ApplyExtraTurnRotation() {
    // Degrees per second times the turn in radians, as the robot's handling was tuned.
    const float turnSpeed = eng::math::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, eng::math::clamp01(m_ForwardAmount));
    // The rate falls as the facing nears the goal: a turn of 1.57 at turnSpeed 180 over 0.02 s
    // gives about 5.7 degrees, and half the turn gives half of that at the same turnSpeed.
    const float degrees = m_TurnAmount * turnSpeed * eng::Time::deltaTime();
    if (degrees == 0.0f) return;
    const glm::quat turned = transform().rotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    if (eng::Rigidbody* rb = m_Rigidbody.get()) rb->setRotation(turned);
    else transform().setRotation(turned);
}

void TPCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    if (!jump || crouch) return;
    eng::Animator* anim = m_Animator.get();
    // Being on the ground is not enough: the animator must also be in its "Grounded" state, so a
    // jump is refused during other animations or without an animator.
    if (!anim || !anim->isInState("Grounded", 0)) return;
    if (eng::AudioSource* s = source.get(); s && !Jump.empty()) s->playOneShot(Jump);
    tellTutorial("EnableWaterAttack");
    if (eng::Rigidbody* rb = m_Rigidbody.get()) {
        const glm::vec3 v = rb->velocity();
        // Vertical speed is replaced, not added to, so the take-off is equally strong on a slope
        // or a bump.
        rb->setVelocity({v.x, m_JumpPower, v.z});
    }
    m_IsGrounded = false;
    setRootMotion(false);
    // Too short to reach the ground the character is leaving, so the next probe cannot ground it
    // again and cancel the jump.
    m_GroundCheckDistance = 0.1f;
}

void TPCharacter::HandleAirborneMovement() {
    eng::Rigidbody* rb = m_Rigidbody.get();
    if (!rb) return;
    // Gravity acts m_GravityMultiplier times while airborne, whatever the robot's mass.
    const glm::vec3 g = eng::Physics::gravity();
    // Normal gravity already acts once, so only the remainder is added: a multiplier of 2 adds one
    // more g, and 1 adds nothing.
    rb->addForce(g * m_GravityMultiplier - g, eng::ForceMode::Acceleration);
    // While rising the probe stays tiny so the take-off surface is not found; the full distance
    // returns once the body falls, which allows landing.
    m_GroundCheckDistance = rb->velocity().y < 0.0f ? m_OrigGroundCheckDistance : 0.01f;
}

bool TPCharacter::headroomBlocked() const {
    const eng::CapsuleCollider* c = m_Capsule.get();
    const eng::Rigidbody* rb = m_Rigidbody.get();
    if (!c) return false;
    // Sweeps upward from the base to the saved standing height, not the current one, so a crouched
    // character learns whether it has room to stand.
    const float r = c->radius() * k_Half;
    const glm::vec3 base = rb ? rb->position() : transform().position();
    return eng::Physics::sphereCast(base + glm::vec3(0.0f, r, 0.0f), r, {0.0f, 1.0f, 0.0f}, nullptr, m_CapsuleHeight - r,
                                    eng::Physics::AllLayers, eng::QueryTriggerInteraction::Ignore);
}

void TPCharacter::ScaleCapsuleForCrouching(bool crouch) {
    eng::CapsuleCollider* c = m_Capsule.get();
    if (!c) return;
    if (m_IsGrounded && crouch) {
        // Without this the capsule would halve again on each call while crouch is held: 2, 1, 0.5
        // and so on.
        if (m_Crouching) return;
        c->setHeight(c->height() / 2.0f);
        c->setCenter(c->center() / 2.0f);
        m_Crouching = true;
        return;
    }
    // Reached on standing up and in the air: under a low ceiling the capsule keeps its present
    // size and the crouch flag stays on, until a later call finds room.
    if (headroomBlocked()) {
        m_Crouching = true;
        return;
    }
    // Restores the saved size instead of doubling, so repeated crouches cannot accumulate error.
    c->setHeight(m_CapsuleHeight);
    c->setCenter(m_CapsuleCenter);
    m_Crouching = false;
}

void TPCharacter::PreventStandingInLowHeadroom() {
    if (!m_Crouching && headroomBlocked()) m_Crouching = true;
}

void TPCharacter::UpdateAnimator(const glm::vec3& move) {
    eng::Animator* a = m_Animator.get();
    if (!a) return;
    const float dt = eng::Time::deltaTime();
    a->setFloat("Forward", m_ForwardAmount, 0.1f, dt);
    a->setFloat("Turn", m_TurnAmount, 0.1f, dt);
    a->setBool("Crouch", m_Crouching);
    a->setBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded)
        if (const eng::Rigidbody* rb = m_Rigidbody.get()) a->setFloat("Jump", rb->velocity().y);
    // The leg in front at this moment of the run cycle leads the jump.
    const float runCycle = eng::math::repeat(a->normalizedTime(0) + m_RunCycleLegOffset, 1.0f);
    // The sign picks the leg and the forward amount scales it, so standing still gives 0. The
    // wrapped cycle keeps only the fraction: 3.4 plus an offset of 0.2 becomes 0.6.
    const float jumpLeg = (runCycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) a->setFloat("JumpLeg", jumpLeg);
    // Playback speed also affects how far the animation travels per frame, so this multiplier
    // changes ground speed through lateUpdate as well as the look.
    a->speed = (m_IsGrounded && glm::length(move) > 0.0f) ? m_AnimSpeedMultiplier : 1.0f;
}

void TPCharacter::StrafeMotion(float turn, float forward) {
    eng::Animator* a = m_Animator.get();
    if (!a) return;
    const float dt = eng::Time::deltaTime();
    a->setFloat("StrafeForward", forward, 0.1f, dt);
    a->setFloat("StrafeTurn", turn, 0.1f, dt);
}

// Covers Forward and Turn only; the crouch, ground and strafe parameters keep their values.
void TPCharacter::ResetAnimator() {
    eng::Animator* a = m_Animator.get();
    if (!a) return;
    const float dt = eng::Time::deltaTime();
    a->setFloat("Forward", 0.0f, 0.1f, dt);
    a->setFloat("Turn", 0.0f, 0.1f, dt);
}

void TPCharacter::setRootMotion(bool on) {
    rootMotion_ = on;
    if (eng::Animator* a = m_Animator.get()) a->applyRootMotion = on;
}

// After the animation step: the animation's travel, scaled, becomes the body's speed across
// the ground; the fall (or the jump) stays the body's own.
void TPCharacter::lateUpdate() {
    const float dt = eng::Time::deltaTime();
    // Skipping the airborne case preserves jump momentum, and requiring a positive dt protects the
    // division below.
    if (!m_IsGrounded || !(dt > 0.0f)) return;
    eng::Animator* a = m_Animator.get();
    eng::Rigidbody* rb = m_Rigidbody.get();
    if (!a || !rb) return;
    // Travel of 0.1 in a 0.02 s frame with a multiplier of 1 becomes 5 units per second.
    glm::vec3 v = a->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = rb->velocity().y;
    rb->setVelocity(v);
}

} // namespace game
