#include "game/enemies/BaseBehaviour.h"

#include <algorithm>

#include "engine/anim/StatePoses.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/TurnTo.h"
#include "engine/core/Time.h"
#include "engine/kit/MinimapItem.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/kit/ObjectPool.h"
#include "game/enemies/DroneEnemySpawner.h"
#include "game/enemies/EnemyDeath.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(BaseBehaviour)

namespace {

constexpr float kFillTweenSeconds = 0.25f;
// How hard the death blast throws the rag-doll parts (metres per second at the centre).
constexpr float kRagdollBlast = 7.0f;
constexpr float kRagdollBlastRadius = 4.0f;

// A robot from a spawner's pool lies where it fell this long after its delayed death, then
// goes back to the pool.
constexpr double kCorpseSeconds = 3.0;

} // namespace

const char* BaseBehaviour::stateName(AnimationNameAttack a) {
    switch (a) {
    case AnimationNameAttack::Attack1: return "Attack1";
    case AnimationNameAttack::Attack2: return "Attack2";
    case AnimationNameAttack::Attack3: return "Attack3";
    }
    return "";
}

void BaseBehaviour::AnimationOverrideBaseAttack::reflect(eng::RecordReflector<AnimationOverrideBaseAttack>& r) {
    r.field("ClipName", &AnimationOverrideBaseAttack::ClipName)
        .field("Type", &AnimationOverrideBaseAttack::Type)
        .field("Clip", &AnimationOverrideBaseAttack::Clip)
        .field("Damage", &AnimationOverrideBaseAttack::Damage);
}

void BaseBehaviour::UsingState::reflect(eng::RecordReflector<UsingState>& r) {
    r.field("StateToWork", &UsingState::StateToWork).field("NextState", &UsingState::NextState).field("value", &UsingState::value);
}

void BaseBehaviour::reflect(eng::Reflector<BaseBehaviour>& r) {
    r.field("AttackState", &BaseBehaviour::AttackState)
        .field("UpdateDelay", &BaseBehaviour::UpdateDelay)
        .field("AnimationSpeed", &BaseBehaviour::AnimationSpeed)
        .field("Anim", &BaseBehaviour::Anim)
        .field("EnemyLayerMask", &BaseBehaviour::EnemyLayerMask)
        .field("EnemyLayer", &BaseBehaviour::EnemyLayer)
        .field("Speed", &BaseBehaviour::Speed)
        .field("Agent", &BaseBehaviour::Agent)
        .field("DetectionRange", &BaseBehaviour::DetectionRange)
        .field("AttackRange", &BaseBehaviour::AttackRange)
        .field("AttackDelay", &BaseBehaviour::AttackDelay)
        .field("View", &BaseBehaviour::View)
        .field("BaseAttackAnimationOverrideController", &BaseBehaviour::BaseAttackAnimationOverrideController)
        .field("IdleState", &BaseBehaviour::IdleState)
        .field("WalkState", &BaseBehaviour::WalkState)
        .field("DeadState", &BaseBehaviour::DeadState)
        .field("SpecialState", &BaseBehaviour::SpecialState)
        .field("HitState", &BaseBehaviour::HitState)
        .field("AttackNumber", &BaseBehaviour::AttackNumber)
        .field("useSpecial", &BaseBehaviour::useSpecial)
        .field("SpecialDamage", &BaseBehaviour::SpecialDamage)
        .field("SpecialParticle", &BaseBehaviour::SpecialParticle)
        .field("SpecialAttackDelay", &BaseBehaviour::SpecialAttackDelay)
        .field("StateConditions", &BaseBehaviour::StateConditions)
        .field("HitBox", &BaseBehaviour::HitBox)
        .field("HitBoxDamageCache", &BaseBehaviour::HitBoxDamageCache)
        .field("FG", &BaseBehaviour::FG)
        .field("Health", &BaseBehaviour::Health)
        .field("MaxHealth", &BaseBehaviour::MaxHealth)
        .field("isDead", &BaseBehaviour::isDead)
        .field("Pelvis", &BaseBehaviour::Pelvis)
        .field("body", &BaseBehaviour::body)
        .field("Col", &BaseBehaviour::Col)
        .field("useAnimation", &BaseBehaviour::useAnimation)
        .field("EventDead", &BaseBehaviour::EventDead)
        .field("DelayTime", &BaseBehaviour::DelayTime)
        .field("DelayedEventDead", &BaseBehaviour::DelayedEventDead)
        .field("isStarted", &BaseBehaviour::isStarted)
        .field("WaitDelay", &BaseBehaviour::WaitDelay)
        .field("wanderRadius", &BaseBehaviour::wanderRadius)
        .field("wanderTimer", &BaseBehaviour::wanderTimer)
        .field("timer", &BaseBehaviour::timer)
        .field("expliosionParticles", &BaseBehaviour::expliosionParticles)
        .field("voiceoverSource", &BaseBehaviour::voiceoverSource)
        .field("voiceoversSfx", &BaseBehaviour::voiceoversSfx);
    r.method("StartAttack", &BaseBehaviour::StartAttack)
        .method("StopAttack", &BaseBehaviour::StopAttack)
        .method("ResetAnimator", &BaseBehaviour::ResetAnimator)
        .method("SpecialAttack", &BaseBehaviour::SpecialAttack)
        .method("StartFireThrow", &BaseBehaviour::StartFireThrow)
        .method("StopFireThrow", &BaseBehaviour::StopFireThrow)
        .method("GiveDamage", &BaseBehaviour::GiveDamage)
        .method("RagdollActive", &BaseBehaviour::RagdollActive)
        .method("Dead", &BaseBehaviour::Dead);
    r.handler("RecieveDamage", &BaseBehaviour::RecieveDamage)
        .handler("Damage", &BaseBehaviour::Damage)
        .handler("ApplyDamage", static_cast<void (BaseBehaviour::*)(float)>(&BaseBehaviour::ApplyDamage))
        .handler("ApplyDamage", static_cast<void (BaseBehaviour::*)(DamagePack)>(&BaseBehaviour::ApplyDamage))
        .handler("TakeDamage", &BaseBehaviour::TakeDamage)
        .handler("OnSpawned", &BaseBehaviour::OnSpawned);
}

// =========================================================================================
// Lifecycle

void BaseBehaviour::awake() {
    if (!Anim) Anim = eng::Ref<eng::Animator>(getComponent<eng::Animator>());
    if (!Agent) Agent = eng::Ref<eng::NavMeshAgent>(getComponent<eng::NavMeshAgent>());
    if (eng::Animator* a = Anim.get()) a->speed = AnimationSpeed;
    if (eng::NavMeshAgent* a = Agent.get()) a->speed = Speed;
    WaitDelay = UpdateDelay;
    if (!View) View = eng::Ref<FieldOfView>(getComponent<FieldOfView>());
    if (FieldOfView* v = View.get()) v->viewRadius = DetectionRange;
    if (!useAnimation || Pelvis) {
        if (eng::GameObject* pelvis = Pelvis.get()) {
            body.clear();
            Col.clear();
            for (auto* b : pelvis->getComponentsInChildren<eng::Rigidbody>(true)) body.emplace_back(b);
            for (auto* c : pelvis->getComponentsInChildren<eng::Collider>(true)) Col.emplace_back(c);
        } else {
            eng::Log::error(gameObject().path() + ": BaseBehaviour without animation needs a Pelvis for its rag-doll");
        }
        RagdollActive(false);
    }
    restPose_.clear();
    for (auto& b : body)
        if (eng::Rigidbody* rb = b.get()) restPose_.push_back({rb->transform().localPosition(), rb->transform().localRotation()});
    spawnHealth_ = Health;
    timer = wanderTimer;
    if (eng::GameObject* vo = eng::GameObject::findWithTag("VoiceoverSfx"))
        voiceoverSource = eng::Ref<eng::AudioSource>(vo->getComponent<eng::AudioSource>());
}

void BaseBehaviour::onEnable() {
    collectHitBoxes();
    // Health given at activation is the full bar: a robot re-used after a fight starts over
    // with what it has left as its whole.
    MaxHealth = Health;
    setFill(1.0f);
    isStarted = true;
    startStateRoutine();
}

void BaseBehaviour::collectHitBoxes() {
    HitBoxDamageCache.clear();
    HitBox.clear();
    for (AIHitBoxDamage* box : gameObject().getComponentsInChildren<AIHitBoxDamage>(true)) {
        HitBoxDamageCache.emplace_back(box);
        eng::Collider* c = box->getComponent<eng::Collider>();
        HitBox.emplace_back(c);
        if (c) c->setEnabled(false);
    }
}

void BaseBehaviour::startStateRoutine() {
    // One state machine per robot: a routine still waiting out its turn is replaced, not
    // joined by a second one.
    if (routine_) stopRoutine(routine_);
    routine_ = startRoutine(StateRoutine());
}

void BaseBehaviour::setFill(float fill) {
    if (fillTween_) fillTween_->kill();
    fillTween_.reset();
    if (eng::Image* fg = FG.get()) fg->fillAmount = fill;
}

void BaseBehaviour::playLoop(const std::string& state) {
    eng::Animator* a = Anim.get();
    if (!a || a->isInState(state)) return;
    a->play(state);
}

// =========================================================================================
// The state machine

void BaseBehaviour::UpdateState(State s) {
    // Follow the substitutions to the state that is really entered. A chain longer than the
    // list has gone round in a circle: that is a scene mistake, reported once, and the state
    // asked for is kept rather than looping for ever.
    State next = s;
    for (size_t hops = 0;; ++hops) {
        const UsingState* sub = nullptr;
        for (const auto& c : StateConditions)
            if (c.StateToWork == next && !c.value) {
                sub = &c;
                break;
            }
        if (!sub) break;
        if (hops >= StateConditions.size()) {
            if (!reportedCycle_) {
                reportedCycle_ = true;
                eng::Log::error(gameObject().path() + ": the state substitutions of BaseBehaviour form a cycle; state " +
                                std::to_string(static_cast<int>(s)) + " is kept");
            }
            next = s;
            break;
        }
        next = sub->NextState;
    }
    AttackState = next;
}

bool BaseBehaviour::ChangeState(State s) {
    for (const auto& c : StateConditions)
        if (c.StateToWork == s && !c.value) {
            UpdateState(c.NextState);
            return true;
        }
    return false;
}

eng::Routine BaseBehaviour::StateRoutine() {
    while (isStarted) {
        double pause = WaitDelay;
        switch (AttackState) {
        case State::Idle:
            StopAttack();
            playLoop(IdleState);
            UpdateState(State::Rampage);
            break;
        case State::Rampage:
            StopAttack();
            timer = wanderTimer;
            UpdateState(State::Patrol);
            break;
        case State::Patrol:
            StopAttack();
            PatrolStep();
            break;
        case State::Chase:
            StopAttack();
            ChaseStep();
            break;
        case State::Attack:
            StartAttack();
            pause = eng::Random::range(1.0f, AttackDelay);
            break;
        case State::Dead:
            StopAttack();
            Dead();
            break;
        }
        co_await eng::wait(pause);
    }
}

void BaseBehaviour::PatrolStep() {
    eng::NavMeshAgent* agent = Agent.get();
    if (agent) {
        agent->setEnabled(true);
        agent->isStopped = false;
    }
    playLoop(WalkState);
    // One frame's time per turn, whatever the routine's interval: the wander timer runs slower
    // than the clock, which sets how long a robot walks toward one point.
    timer += eng::Time::deltaTime();
    if (timer >= wanderTimer) {
        glm::vec3 point;
        if (agent) {
            agent->speed = Speed;
            if (RandomNavSphere(point)) agent->setDestination(point);
        }
        timer = 0.0f;
    }
    if (View && View->Target) UpdateState(State::Chase);
}

bool BaseBehaviour::RandomNavSphere(glm::vec3& point) const {
    const glm::vec3 origin = transform().position();
    const glm::vec3 wish = origin + eng::Random::insideUnitSphere() * wanderRadius;
    // No mesh near the wish (an enemy at the edge of its ground): it keeps its current way.
    auto snapped = eng::NavMesh::current().samplePosition(wish, wanderRadius);
    if (!snapped) return false;
    point = *snapped;
    return true;
}

void BaseBehaviour::ChaseStep() {
    eng::NavMeshAgent* agent = Agent.get();
    if (agent) agent->isStopped = false;
    eng::GameObject* target = View ? View->Target.get() : nullptr;
    if (!target) {
        timer = wanderTimer;
        UpdateState(State::Patrol);
        if (View) View->setEnabled(true);
        return;
    }
    playLoop(WalkState);
    const glm::vec3 goal = target->transform().position();
    if (agent) {
        agent->speed = Speed;
        agent->setDestination(goal);
    }
    if (glm::length(goal - transform().position()) < AttackRange) {
        UpdateState(State::Attack);
        // The eyes rest while attacking; the target stays what they last saw.
        if (View) View->setEnabled(false);
    } else {
        UpdateState(State::Chase);
    }
}

void BaseBehaviour::StartAttack() {
    eng::Animator* a = Anim.get();
    if (a && !a->getBool("AttackEnter")) {
        a->setBool("AttackEnter", true);
        a->setBool("AttackExit", false);
    }
    AttackStep();
    const int clips = a ? std::max(1, a->currentStateClipCount(0)) : 1;
    invoke("ResetAnimator", static_cast<double>(clips));
}

void BaseBehaviour::AttackStep() {
    eng::NavMeshAgent* agent = Agent.get();
    if (agent) agent->speed = 0.0f;
    AttackNumber = eng::Random::range(1, 3); // 1 or 2; the third attack is never chosen
    if (eng::Animator* a = Anim.get()) a->setInteger("AttackNumber", AttackNumber);
    if (agent && agent->enabled()) agent->isStopped = true;
    if (useSpecial && !isInvoking("SpecialAttack")) invoke("SpecialAttack", SpecialAttackDelay);
    eng::GameObject* target = View ? View->Target.get() : nullptr;
    if (!target || !target->activeInHierarchy()) {
        UpdateState(State::Chase);
        if (View) View->setEnabled(true);
        return;
    }
    glm::vec3 toTarget = target->transform().position() - transform().position();
    const float distance = glm::length(toTarget);
    toTarget.y = 0.0f;
    if (glm::length(toTarget) > 0.00001f) eng::turnTo(transform(), eng::math::lookRotation(toTarget));
    if (distance > AttackRange) {
        UpdateState(State::Chase);
        if (View) View->setEnabled(true);
        ResetAnimator();
    }
}

void BaseBehaviour::ResetAnimator() {
    AttackNumber = 0;
    if (eng::Animator* a = Anim.get()) {
        a->setInteger("AttackNumber", 0);
        a->setBool("AttackEnter", false);
    }
}

void BaseBehaviour::StopAttack() {
    eng::Animator* a = Anim.get();
    if (!a || a->getBool("AttackExit")) return;
    a->setBool("AttackExit", true);
    a->setBool("AttackEnter", false);
}

void BaseBehaviour::SpecialAttack() {
    // A dead robot does not get up for a flame attack that was due when it fell.
    if (isDead) return;
    StopAttack();
    isStarted = false;
    if (eng::Animator* a = Anim.get()) a->play(SpecialState);
    // The flame is a show: it reports its strength and hurts nobody.
    eng::Log::debug("Damage" + eng::math::formatNumber(SpecialDamage));
}

void BaseBehaviour::StartFireThrow() {
    if (eng::ParticleBurst* p = SpecialParticle.get()) p->play();
}

void BaseBehaviour::StopFireThrow() {
    if (eng::ParticleBurst* p = SpecialParticle.get()) p->stop();
    isStarted = true;
    startStateRoutine();
}

// A blow that lands only reports itself: the player's health is hurt by bullets and weapons,
// never by a robot's fists.
void BaseBehaviour::GiveDamage(float amount) { eng::Log::debug("Damage" + eng::math::formatNumber(amount)); }

// =========================================================================================
// Damage and death

void BaseBehaviour::Damage(float amount) { RecieveDamage(amount); }
void BaseBehaviour::ApplyDamage(float amount) { RecieveDamage(amount); }
void BaseBehaviour::ApplyDamage(DamagePack pack) { RecieveDamage(static_cast<float>(pack.Damage)); }
void BaseBehaviour::TakeDamage(DamagePack pack) { RecieveDamage(static_cast<float>(pack.Damage)); }

void BaseBehaviour::RecieveDamage(float amount) {
    if (!(Health > 0.0f) || isDead) return;
    // A second hit while the hit animation plays does not start it over.
    if (eng::Animator* a = Anim.get(); a && a->currentStateName(0) != "Hit") a->play(HitState);
    Health -= amount;
    if (eng::Image* fg = FG.get()) {
        const float to = MaxHealth > 0.0f ? eng::math::clamp01(Health / MaxHealth) : 0.0f;
        if (fillTween_) fillTween_->kill();
        eng::Ref<eng::Image> fill(fg);
        fillTween_ = eng::Tweens::fill(fg->fillAmount, to, kFillTweenSeconds, [fill](float v) {
            if (eng::Image* f = fill.get()) f->fillAmount = v;
        }, &fg->gameObject());
    }
    if (Health > 0.0f) return;
    if (Handler* handler = Handler::Instance.get()) {
        handler->KillsCount += 1.0f;
        handler->levelCompleteCheck();
    } else if (!reportedNoHandler_) {
        reportedNoHandler_ = true;
        eng::Log::warning(gameObject().path() + ": an enemy died with no Handler in the scene; the kill is not counted");
    }
    if (auto* item = getComponentInChildren<eng::MinimapItem>(true)) item->Hide();
    StopAttack();
    Dead();
    UpdateState(State::Dead);
}

void BaseBehaviour::Dead() {
    if (isDead) return;
    // A robot sent by a spawner tells that spawner; one placed with the level tells the
    // handler's robot spawner (and the spaceship spawner where there is one).
    if (DroneEnemySpawner* own = enemy::spawnerOf(gameObject())) {
        own->CheckSpawning();
    } else if (Handler* handler = Handler::Instance.get()) {
        enemy::callOn(handler->RobotEnemySpawner.get(), "DroneEnemySpawner", "CheckSpawning");
        enemy::callOn(handler->DroneEnemySpawner.get(), "SpaceShipEnemySpawner", "SpawnEnemy");
    }
    isDead = true;
    cancelInvoke("SpecialAttack");
    EventDead.invoke();
    if (!expliosionParticles.empty()) {
        const auto& fx = expliosionParticles[eng::Random::below(expliosionParticles.size())];
        if (eng::GameObject* blast = eng::instantiate(fx, transform().position(), transform().rotation()))
            if (auto* burst = blast->getComponentInChildren<eng::ParticleBurst>()) burst->play();
    }
    if (auto* capsule = getComponent<eng::CapsuleCollider>()) capsule->setEnabled(false);
    if (FieldOfView* v = View.get()) v->setEnabled(false);
    if (eng::NavMeshAgent* a = Agent.get()) a->setEnabled(false);
    if (eng::Image* fg = FG.get())
        if (eng::Transform* bar = fg->transform().parent()) bar->gameObject().setActive(false);
    if (eng::Animator* a = Anim.get()) a->play(DeadState);
    startRoutine(DelayedDeath());
    if (eng::AudioSource* vo = voiceoverSource.get(); vo && !voiceoversSfx.empty())
        vo->playOneShot(voiceoversSfx[eng::Random::below(voiceoversSfx.size())]);
}

eng::Routine BaseBehaviour::DelayedDeath() {
    co_await eng::wait(DelayTime);
    // Asked for first: the delayed events may put the robot's object away.
    if (eng::ObjectPool::isSpawned(&gameObject())) eng::ObjectPool::despawn(&gameObject(), kCorpseSeconds);
    DelayedEventDead.invoke();
    setEnabled(false);
}

void BaseBehaviour::OnSpawned() {
    // Everything the last life changed goes back to how the robot was made: a pooled robot
    // must not come back dead, hurt, lying in its rag-doll pose or still counting down.
    cancelInvoke();
    stopAllRoutines();
    routine_ = {};
    isDead = false;
    Health = spawnHealth_;
    AttackState = State::Idle;
    timer = wanderTimer;
    RagdollActive(false);
    for (size_t i = 0; i < body.size() && i < restPose_.size(); ++i)
        if (eng::Rigidbody* rb = body[i].get()) {
            rb->transform().setLocalPosition(restPose_[i].position);
            rb->transform().setLocalRotation(restPose_[i].rotation);
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
    if (auto* capsule = getComponent<eng::CapsuleCollider>()) capsule->setEnabled(true);
    if (FieldOfView* v = View.get()) {
        v->setEnabled(true);
        v->Target.reset();
        v->LookAt.reset();
    }
    if (eng::NavMeshAgent* a = Agent.get()) a->setEnabled(true);
    if (eng::Image* fg = FG.get())
        if (eng::Transform* bar = fg->transform().parent()) bar->gameObject().setActive(true);
    if (auto* item = getComponentInChildren<eng::MinimapItem>(true)) item->Show();
    if (eng::Animator* a = Anim.get()) a->play(IdleState);
    if (!enabled()) setEnabled(true); // its enable starts the state routine
    else onEnable();
}

void BaseBehaviour::RagdollActive(bool on) {
    for (auto& b : body)
        if (eng::Rigidbody* rb = b.get()) rb->setIsKinematic(!on);
    for (auto& c : Col)
        if (eng::Collider* col = c.get()) col->setEnabled(on);
    // A pose-driven figure leaves its parts to the physics while they fall.
    if (auto* poses = getComponent<eng::StatePoses>()) poses->setEnabled(!on);
    if (!on || !isDead) return;
    // The parts of a robot's body stand on each other; the blast that killed it throws them
    // apart, or the corpse would stay upright.
    const glm::vec3 centre = transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
    for (auto& b : body)
        if (eng::Rigidbody* rb = b.get())
            rb->addExplosionForce(kRagdollBlast, centre, kRagdollBlastRadius, 1.0f, eng::ForceMode::VelocityChange);
}

} // namespace game
