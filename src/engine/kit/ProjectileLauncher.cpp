/*
 * Turns a request to shoot into a pooled projectile in flight. Auto-fire, the reflected Fire and
 * fireAll all end in fire(), which asks canFire, has ensurePool make the pool if needed, spawns a
 * shot at the muzzle and launches it in shooter()'s name. Only then does it take a round and set
 * nextShotAt_, so a failed spawn costs neither. Both values, with removing_, decide the next
 * canFire.
 */
#include "engine/kit/ProjectileLauncher.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/Projectile.h"

namespace eng {

RS_REGISTER_COMPONENT(ProjectileLauncher)

void ProjectileLauncher::reflect(Reflector<ProjectileLauncher>& r) {
    r.field("poolName", &ProjectileLauncher::poolName)
        .field("projectile", &ProjectileLauncher::projectile)
        .field("preload", &ProjectileLauncher::preload)
        .field("muzzle", &ProjectileLauncher::muzzle)
        .field("fireRate", &ProjectileLauncher::fireRate)
        .field("ammunition", &ProjectileLauncher::ammunition)
        .field("muzzleSpeed", &ProjectileLauncher::muzzleSpeed)
        .field("owner", &ProjectileLauncher::owner)
        .field("ownerTag", &ProjectileLauncher::ownerTag)
        .field("spread", &ProjectileLauncher::spread)
        .field("autoFire", &ProjectileLauncher::autoFire)
        .field("removeWhenEmpty", &ProjectileLauncher::removeWhenEmpty)
        .field("removeDelay", &ProjectileLauncher::removeDelay)
        .field("onFire", &ProjectileLauncher::onFire);
    r.method("Fire", &ProjectileLauncher::Fire);
}

namespace {

// A direction within `degrees` of +z, uniform over the cap.
glm::vec3 scatter(float degrees) {
    if (!(degrees > 0.0f)) return {0.0f, 0.0f, 1.0f};
    const float maxAngle = glm::radians(std::fmin(degrees, 180.0f));
    // Equal steps of the cosine cover equal areas of a sphere, so the cosine is drawn evenly; an
    // evenly drawn angle would crowd shots at the centre. With 60 degrees and a draw of 0.5 it is
    // 1 - 0.5 * 0.5 = 0.75, about 41 degrees off the axis.
    const float cosT = 1.0f - Random::value() * (1.0f - std::cos(maxAngle));
    const float sinT = std::sqrt(std::fmax(0.0f, 1.0f - cosT * cosT));
    const float phi = 2.0f * std::numbers::pi_v<float> * Random::value();
    return {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
}

} // namespace

GameObject* ProjectileLauncher::shooter() const {
    if (GameObject* o = owner.get()) return o;
    if (!ownerTag.empty())
        if (GameObject* o = GameObject::findWithTag(ownerTag)) return o;
    return &gameObject();
}

bool ProjectileLauncher::canFire() const {
    // Negative ammunition passes as endless; the small tolerance keeps rounding from holding back
    // a shot that is just due.
    return enabled() && gameObject().activeInHierarchy() && !removing_ && ammunition != 0 && Time::time() + 1e-9 >= nextShotAt_;
}

bool ProjectileLauncher::ensurePool() {
    // fire() works out the name the same way; the two must agree, or it would spawn from a pool
    // not checked here.
    const std::string name = poolName.empty() ? projectile.path() : poolName;
    if (name.empty()) {
        Log::error(gameObject().path() + ": ProjectileLauncher has neither a pool name nor a projectile");
        return false;
    }
    if (ObjectPool::exists(name)) return true;
    if (!projectile) {
        Log::error(gameObject().path() + ": ProjectileLauncher pool '" + name + "' does not exist and no projectile is set");
        return false;
    }
    return ObjectPool::create(name, projectile, preload);
}

void ProjectileLauncher::onEnable() { removing_ = false; }

void ProjectileLauncher::fireAll(const std::vector<Ref<ProjectileLauncher>>& guns) {
    for (const auto& g : guns)
        if (ProjectileLauncher* l = g.get()) l->fire();
}

Projectile* ProjectileLauncher::fire() {
    if (!canFire()) return nullptr;
    // A broken set-up reports once per try of the player, not once per frame of auto-fire.
    if (!ensurePool()) {
        autoFire = false;
        return nullptr;
    }
    const Transform& at = muzzle ? muzzle->transform() : transform();
    const glm::quat rot = at.rotation();
    const std::string name = poolName.empty() ? projectile.path() : poolName;
    GameObject* shot = ObjectPool::spawn(name, at.position(), rot);
    if (!shot) return nullptr;
    auto* p = shot->getComponent<Projectile>();
    if (!p) {
        Log::error(gameObject().path() + ": ProjectileLauncher pool '" + name + "' makes objects without a Projectile");
        ObjectPool::despawn(shot);
        autoFire = false;
        return nullptr;
    }
    p->launch(rot * scatter(spread) * muzzleSpeed, shooter());
    if (ammunition > 0) --ammunition;
    // Counted from this shot, so time lost to a late frame is not made up: at 4 per second the
    // next is due 0.25 s from now.
    if (fireRate > 0.0f) nextShotAt_ = Time::time() + 1.0 / fireRate;
    // Listeners see the round already taken, and one that refills the ammunition here prevents the
    // removal below.
    onFire.invoke();
    if (ammunition == 0 && removeWhenEmpty) {
        removing_ = true;
        destroy(&gameObject(), removeDelay);
    }
    return p;
}

void ProjectileLauncher::update() {
    if (autoFire) fire();
}

} // namespace eng
