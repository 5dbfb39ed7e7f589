#pragma once
// The brain of an enemy robot that walks on the navigation mesh. A timed routine steps a
// six-state machine: it idles, wanders to random points, chases what its eyes (FieldOfView)
// report, attacks within range, and dies. The blows are hit boxes (AIHitBoxDamage) that the
// attack animation states arm through AIAttackBehaviour; incoming damage arrives as damage
// messages, each of which is one hit through RecieveDamage. A death counts a kill for the
// level and tells the enemy spawners.
//
// A scene can switch states off: a StateConditions entry sends the enemy to a substitute state
// whenever it would enter the switched-off one, and substitutes chain.
//
// Shooting robots are the same brain (ShootingBehaviour), firing from their attack animation.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Document.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/kit/Tween.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/ParticleBurst.h"
#include "engine/ui/Image.h"
#include "game/combat/AIHitBoxDamage.h"
#include "game/combat/ColliderType.h"
#include "game/combat/DamagePack.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/State.h"

namespace game {

class BaseBehaviour : public eng::Behaviour {
    RS_COMPONENT(BaseBehaviour, eng::Behaviour)
public:
    static void reflect(eng::Reflector<BaseBehaviour>& r);

    // The attack animations; the names are also the animator's attack state names.
    enum class AnimationNameAttack : int32_t { Attack1 = 0, Attack2 = 1, Attack3 = 2 };
    static const char* stateName(AnimationNameAttack a);

    // One attack: which hit box it uses and how hard it hits.
    struct AnimationOverrideBaseAttack {
        AnimationNameAttack ClipName = AnimationNameAttack::Attack1;
        ColliderType Type = ColliderType::RightHand;
        std::string Clip; // the clip the attack plays; kept with the scene, not consulted
        float Damage = 0.0f;
        static void reflect(eng::RecordReflector<AnimationOverrideBaseAttack>& r);
    };

    // A state substitution: with value false, entering StateToWork enters NextState instead.
    struct UsingState {
        State StateToWork = State::Idle;
        State NextState = State::Idle;
        bool value = true;
        static void reflect(eng::RecordReflector<UsingState>& r);
    };

    State AttackState = State::Idle;
    float UpdateDelay = 0.0f;
    float AnimationSpeed = 1.0f;
    eng::Ref<eng::Animator> Anim;
    int EnemyLayerMask = 0;
    int EnemyLayer = 10;
    float Speed = 1.0f;
    eng::Ref<eng::NavMeshAgent> Agent;
    float DetectionRange = 200.0f;
    float AttackRange = 20.0f;
    float AttackDelay = 3.0f;
    eng::Ref<FieldOfView> View;
    std::vector<AnimationOverrideBaseAttack> BaseAttackAnimationOverrideController;
    std::string IdleState = "Idle", WalkState = "Walk", DeadState = "Dead", SpecialState = "Special", HitState = "Hit";
    int AttackNumber = 0;
    bool useSpecial = false;
    float SpecialDamage = 300.0f;
    eng::Ref<eng::ParticleBurst> SpecialParticle;
    float SpecialAttackDelay = 2.0f;
    std::vector<UsingState> StateConditions;
    std::vector<eng::Ref<eng::Collider>> HitBox;
    std::vector<eng::Ref<AIHitBoxDamage>> HitBoxDamageCache;
    eng::Ref<eng::Image> FG; // fill of the health bar; its parent object is the bar
    float Health = 0.0f;
    float MaxHealth = 0.0f;
    bool isDead = false;
    eng::Ref<eng::GameObject> Pelvis;
    std::vector<eng::Ref<eng::Rigidbody>> body;
    std::vector<eng::Ref<eng::Collider>> Col;
    bool useAnimation = true;
    eng::EventList EventDead;
    float DelayTime = 2.0f;
    eng::EventList DelayedEventDead;
    bool isStarted = false;
    float WaitDelay = 0.0f; // the routine's interval, fixed at creation
    float wanderRadius = 0.0f;
    float wanderTimer = 0.0f;
    float timer = 0.0f;
    std::vector<eng::Prefab> expliosionParticles;
    eng::Ref<eng::AudioSource> voiceoverSource;
    std::vector<std::string> voiceoversSfx;

    // --- state changes ------------------------------------------------------------------
    void UpdateState(State s);
    bool ChangeState(State s);

    // --- attacks ------------------------------------------------------------------------
    void StartAttack();
    void StopAttack();
    void ResetAnimator();
    void SpecialAttack();
    void StartFireThrow();
    void StopFireThrow();
    // A hit box's blow reached the player: writes "Damage" and the amount to the log; it
    // changes no health.
    void GiveDamage(float amount);

    // --- damage and death ---------------------------------------------------------------
    void RecieveDamage(float amount);
    void Damage(float amount);
    void ApplyDamage(float amount);
    void ApplyDamage(DamagePack pack);
    void TakeDamage(DamagePack pack);
    void Dead();
    void RagdollActive(bool on);
    // A robot back from its pool: alive, at the health it was made with, standing.
    void OnSpawned();

    void awake() override;
    void onEnable() override;

protected:
    // The steps of the state routine's turns.
    void PatrolStep();
    void ChaseStep();
    void AttackStep();
    // A random point within wanderRadius, snapped onto the navigation mesh.
    bool RandomNavSphere(glm::vec3& point) const;
    void startStateRoutine();
    // Plays an idle or walk loop without restarting it when it already plays.
    void playLoop(const std::string& state);

private:
    eng::Routine StateRoutine();
    eng::Routine DelayedDeath();
    void collectHitBoxes();
    void setFill(float fill);

    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Pose> restPose_; // of the rag-doll parts, as made
    float spawnHealth_ = 0.0f;
    eng::RoutineHandle routine_;
    eng::TweenHandle fillTween_;
    bool reportedCycle_ = false;
    bool reportedNoHandler_ = false;
};

} // namespace game
