/*
 * Runs the blow-up and return of one traffic vehicle. Trigger hits, collision hits and the damage
 * message all end in ApplyDamage, which replaces the vehicle with a sound, a random explosion and
 * a wreck, then deactivates it; DestroyCarfalse removes the wreck later. The isDead flag is set by
 * the first hit and cleared in onEnable, so one activation gives at most one explosion. The
 * renderers collected in awake are switched off and on by those same two steps.
 */
#include "game/enemies/TrafficCars.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/kit/MinimapItem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/player/Handler.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(TrafficCars)

void TrafficCars::reflect(eng::Reflector<TrafficCars>& r) {
    using T = TrafficCars;
    r.field("expliosionParticles", &T::expliosionParticles).field("DestroyCar", &T::DestroyCar).field("robotblast", &T::robotblast);
    r.field("destroyercar", &T::destroyercar).field("isDead", &T::isDead);
    r.method("ApplyDamage", &T::ApplyDamage).method("DestroyCarfalse", &T::DestroyCarfalse);
    r.handler("ApplyDamage", &T::ApplyDamage);
}

namespace {

bool isShot(const eng::GameObject& o) { return o.compareTag("Bullet") || o.compareTag("PowerAttack"); }

// The sound outlives the hidden vehicle: it plays from a short-lived object where it blew up.
void blastSound(const std::string& clip, const glm::vec3& at) {
    if (clip.empty()) return;
    eng::GameObject* o = eng::GameObject::create("TrafficBlast");
    o->transform().setPosition(at);
    o->addComponent<eng::AudioSource>()->playOneShot(clip);
    // The object lives for 2 seconds, so a longer clip would be cut off here.
    eng::destroy(o, 2.0);
}

} // namespace

void TrafficCars::awake() {
    for (auto* m : gameObject().getComponentsInChildren<eng::MeshRenderer>(true)) renderers_.emplace_back(m);
}

void TrafficCars::showRenderers(bool on) {
    for (auto& m : renderers_)
        if (m) m->setEnabled(on);
}

void TrafficCars::onEnable() {
    // A vehicle the traffic system reuses comes back whole and visible.
    isDead = false;
    showRenderers(true);
    if (auto* item = getComponent<eng::MinimapItem>()) item->Show();
}

void TrafficCars::onDisable() {
    if (auto* item = getComponent<eng::MinimapItem>()) item->Hide();
}

void TrafficCars::onTriggerEnter(eng::Collider& other) {
    if (!isDead && isShot(other.gameObject())) ApplyDamage();
}

void TrafficCars::onCollisionEnter(const eng::Collision& collision) {
    // Solid contact counts only for bullets; a power attack has to arrive as a trigger, where
    // isShot accepts both tags.
    if (!isDead && collision.gameObject && collision.gameObject->compareTag("Bullet")) ApplyDamage();
}

void TrafficCars::ApplyDamage() {
    eng::Log::info("Tha Tha");
    if (isDead) return;
    // Set before any effect, so a second hit in the same frame cannot spawn another wreck or pay
    // the reward twice.
    isDead = true;
    const glm::vec3 at = transform().position();
    const glm::quat q = transform().rotation();
    if (!isTutorialRunning()) showRenderers(false);
    blastSound(robotblast, at);
    if (!expliosionParticles.empty()) {
        const auto& fx = expliosionParticles[static_cast<size_t>(eng::Random::range(0, static_cast<int>(expliosionParticles.size())))];
        if (fx) eng::instantiate(fx, at, q);
    }
    // Kept in the field because DestroyCarfalse has to find this wreck again when the delayed call
    // fires.
    if (DestroyCar) destroyercar = eng::instantiate(DestroyCar, at, q);
    if (GameManager::Instance().CurrentMode == ModeType::WarMode)
        if (Handler* h = Handler::Instance.get()) h->Reward();
    if (auto* item = getComponent<eng::MinimapItem>()) item->Hide();
    // The wreck goes 2 s later (delayed calls keep firing while the vehicle is inactive).
    invoke("DestroyCarfalse", 2.0);
    gameObject().setActive(false);
}

void TrafficCars::DestroyCarfalse() {
    // The wreck may already be gone, hence the check; clearing the reference makes a repeated call
    // harmless.
    if (destroyercar) eng::destroy(destroyercar.get());
    destroyercar = nullptr;
}

} // namespace game
