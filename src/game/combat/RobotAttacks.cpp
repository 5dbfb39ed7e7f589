#include "game/combat/RobotAttacks.h"

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/combat/DamageMessages.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(RobotAttacks)

void RobotAttacks::reflect(eng::Reflector<RobotAttacks>& r) {
    r.field("_Mask", &RobotAttacks::_Mask)
        .field("Kick", &RobotAttacks::Kick)
        .field("Punch", &RobotAttacks::Punch)
        .field("collider", &RobotAttacks::collider)
        .field("anim", &RobotAttacks::anim)
        .field("TimeToActivateButtons", &RobotAttacks::TimeToActivateButtons)
        .field("source", &RobotAttacks::source)
        .field("Kickclip", &RobotAttacks::Kickclip)
        .field("PunchClip", &RobotAttacks::PunchClip)
        .field("AttackAnimationNames", &RobotAttacks::AttackAnimationNames)
        .field("AttackParticles", &RobotAttacks::AttackParticles)
        .field("SpawnPoints", &RobotAttacks::SpawnPoints)
        .field("AttackBtns", &RobotAttacks::AttackBtns)
        .field("ButtonWait", &RobotAttacks::ButtonWait)
        .field("AttackLightColors", &RobotAttacks::AttackLightColors)
        .field("cameraFilter", &RobotAttacks::cameraFilter)
        .field("zoomBtn", &RobotAttacks::zoomBtn);
    r.method("Kickit", &RobotAttacks::Kickit)
        .method("Punchit", &RobotAttacks::Punchit)
        .method("KickSound", &RobotAttacks::KickSound)
        .method("PunchSound", &RobotAttacks::PunchSound)
        .method("EnableCollider", &RobotAttacks::EnableCollider)
        .method("CustomAttack", &RobotAttacks::CustomAttack)
        .method("SpawnAttackParticles", &RobotAttacks::SpawnAttackParticles)
        .method("EnableBtn", &RobotAttacks::EnableBtn);
}

namespace {

void setUsable(const eng::Ref<eng::Button>& button, bool usable) {
    if (eng::Button* b = button.get()) b->interactable = usable;
}

void setActive(const eng::Ref<eng::GameObject>& object, bool active) {
    if (eng::GameObject* o = object.get()) o->setActive(active);
}

} // namespace

// Coming back (after a transformation, say) everything is usable again: the lock-out
// routines that would have unlocked the buttons stopped when the robot was put away.
void RobotAttacks::onEnable() {
    if (ColorTintFilter* f = cameraFilter.get()) f->setEnabled(false);
    setUsable(Kick, true);
    setUsable(Punch, true);
    setSpecialButtons(true);
    if (!isTutorialRunning()) setActive(zoomBtn, true);
}

void RobotAttacks::setSpecialButtons(bool usable) {
    for (auto& b : AttackBtns) setUsable(b, usable);
}

// A tap that lands while the robot is put away (the moment between the last kill and the level
// panel) locks the button without a lock-out routine, which cannot run on a hidden robot; the
// robot's activation unlocks every button again.
void RobotAttacks::Kickit() {
    setUsable(Kick, false);
    if (eng::Animator* a = anim.get()) a->setTrigger("Kick");
    if (gameObject().activeInHierarchy()) startRoutine(LockOut(Kick));
}

void RobotAttacks::Punchit() {
    setUsable(Punch, false);
    if (eng::Animator* a = anim.get()) a->setTrigger("Punch");
    if (gameObject().activeInHierarchy()) startRoutine(LockOut(Punch));
}

eng::Routine RobotAttacks::LockOut(eng::Ref<eng::Button> button) {
    co_await eng::wait(TimeToActivateButtons);
    setUsable(button, true);
}

void RobotAttacks::KickSound() {
    if (eng::AudioSource* s = source.get(); s && !Kickclip.empty()) s->playOneShot(Kickclip);
}

void RobotAttacks::PunchSound() {
    if (eng::AudioSource* s = source.get(); s && !PunchClip.empty()) s->playOneShot(PunchClip);
}

void RobotAttacks::EnableCollider() {
    if (eng::BoxCollider* c = collider.get()) c->setEnabled(true);
}

void RobotAttacks::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& target = other.gameObject();
    if ((_Mask & (1 << target.layer())) != 0) damage::sendMeleeHit(target);
    // Each entry schedules its own closing, so quick entries close the volume at the first.
    startRoutine(CloseHitVolume());
}

eng::Routine RobotAttacks::CloseHitVolume() {
    co_await eng::wait(0.5);
    if (eng::BoxCollider* c = collider.get()) c->setEnabled(false);
}

template <class T>
const T* RobotAttacks::entry(const std::vector<T>& list, const char* name) const {
    if (attackIndex >= 0 && static_cast<size_t>(attackIndex) < list.size()) return &list[static_cast<size_t>(attackIndex)];
    eng::Log::error(gameObject().path() + ": RobotAttacks has no " + name + " entry for special attack " +
                    std::to_string(attackIndex));
    return nullptr;
}

void RobotAttacks::CustomAttack(int index) {
    attackIndex = index;
    setSpecialButtons(false);
    if (const std::string* trigger = entry(AttackAnimationNames, "AttackAnimationNames"))
        if (eng::Animator* a = anim.get()) a->setTrigger(*trigger);
    setActive(zoomBtn, false);
}

void RobotAttacks::SpawnAttackParticles(float /*wait*/) {
    const eng::Ref<eng::GameObject>* effect = entry(AttackParticles, "AttackParticles");
    const eng::Ref<eng::GameObject>* point = entry(SpawnPoints, "SpawnPoints");
    if (effect && point && effect->get() && point->get()) {
        const eng::Transform& at = point->get()->transform();
        // Templates wait inactive in the scene; the spawned effect plays.
        if (eng::GameObject* spawned = eng::instantiate(*effect->get(), at.position(), at.rotation())) spawned->setActive(true);
    }
    // Without a wait the buttons would stay locked for good; unlock at once then.
    const float* wait = entry(ButtonWait, "ButtonWait");
    invoke("EnableBtn", wait ? *wait : 0.0);
    if (ColorTintFilter* f = cameraFilter.get()) {
        if (const glm::vec4* colour = entry(AttackLightColors, "AttackLightColors")) f->color = *colour;
        f->setEnabled(true);
    }
}

void RobotAttacks::EnableBtn() {
    setSpecialButtons(true);
    if (ColorTintFilter* f = cameraFilter.get()) f->setEnabled(false);
    if (!isTutorialRunning()) setActive(zoomBtn, true);
}

} // namespace game
