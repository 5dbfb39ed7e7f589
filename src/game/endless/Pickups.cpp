/*
 * Runs a pickup from waiting, through an optional magnet flight, to being taken and perhaps put
 * back. Contact with the player applies the effect to the saved coins or the run controller. The
 * consumed flag blocks a second take, and isMoving keeps a second flight from starting.
 */
#include "game/endless/Pickups.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/core/SaveData.h"
#include "game/endless/Effects.h"
#include "game/endless/GameplayController.h"
#include "game/endless/PlayerControl.h"
#include "game/core/Helper.h"

namespace game {

RS_REGISTER_COMPONENT(Pickups)

void Pickups::reflect(eng::Reflector<Pickups>& r) {
    using T = Pickups;
    r.field("pickupsType", &T::pickupsType).field("pickupValue", &T::pickupValue).field("destroyUponUse", &T::destroyUponUse);
    r.field("respawn", &T::respawn).field("respawnAfter", &T::respawnAfter).field("attractableWithMagnet", &T::attractableWithMagnet);
    r.field("attractableRadius", &T::attractableRadius).field("pickupEffect", &T::pickupEffect);
    r.field("effectSpawnOffset", &T::effectSpawnOffset).field("clip", &T::clip);
    r.field("consumed", &T::consumed).field("isMoving", &T::isMoving);
    r.method("Respawn", &T::Respawn);
}

void Pickups::awake() {
    // The sound sits on an object of its own, so deactivating the pickup when it is taken does not
    // cut it off.
    eng::GameObject* o = eng::GameObject::create(gameObject().name() + "_audioSource");
    auto* a = o->addComponent<eng::AudioSource>();
    a->clip = clip;
    a->playOnAwake = false;
    audio_ = a;
    // The parent and local position are noted before a magnet flight can detach the pickup, and
    // Respawn relies on both.
    if (eng::Transform* p = transform().parent()) startParent_ = &p->gameObject();
    startLocal_ = transform().localPosition();
}

void Pickups::start() {
    // The vehicle is looked up only here, so if no Player object exists yet, this pickup is never
    // attracted.
    if (attractableWithMagnet)
        if (eng::GameObject* p = eng::GameObject::findWithTag("Player")) vehicle_ = p->getComponent<PlayerControl>();
}

void Pickups::update() {
    if (consumed || !attractableWithMagnet || isMoving || !vehicle_) return;
    GameplayController* gc = GameplayController::Instance.get();
    if (!gc || !gc->IsMagnetActive()) return;
    if (glm::distance(transform().position(), vehicle_->transform().position()) <= attractableRadius) startRoutine(Attract());
}

eng::Routine Pickups::Attract() {
    isMoving = true;
    transform().setParent(nullptr, true);
    float rate = 0.01f;
    while (isMoving && vehicle_) {
        const glm::vec3 target = vehicle_->transform().position();
        const glm::vec3 here = transform().position();
        if (glm::distance(here, target) <= 0.1f) break;
        if (here.z < target.z) rate *= 10.0f; // fallen behind: catch up at once
        // The step is a fraction of the remaining gap, capped at 1 so it cannot overshoot. With a
        // speed of 50 and 0.02 s frames it is 0.036, and once behind it becomes 0.36, then 1 on
        // the next frame.
        const float f = std::min(1.0f, eng::Time::deltaTime() * vehicle_->currentSpeed / 0.2777778f * rate);
        transform().setPosition(here + (target - here) * f);
        co_await eng::nextFrame();
    }
    co_await eng::nextFrame();
}

void Pickups::onTriggerEnter(eng::Collider& other) {
    if (consumed || !other.gameObject().compareTag("Player")) return;
    take();
}

void Pickups::take() {
    if (audio_) {
        eng::Log::info("Play");
        audio_->transform().setPosition(transform().position());
        audio_->play();
    }
    consumed = true;
    // Ends a flight in progress, which would otherwise go on moving the taken pickup.
    if (attractableWithMagnet) {
        isMoving = false;
        stopAllRoutines();
    }
    GameplayController* gc = GameplayController::Instance.get();
    switch (pickupsType) {
    case PickupsType::COIN:
        // The value is clamped before the cast because converting a float outside the integer's
        // range is undefined. Fractions are dropped, so 1.9 adds 1 coin.
        if (SaveData::Instance) SaveData::Instance->Coins = Helper::SaturatingAdd(SaveData::Instance->Coins, static_cast<long long>(std::clamp(pickupValue, -1e9f, 1e9f)));
        if (gc) gc->UpdateCoins();
        break;
    case PickupsType::BOLT:
        if (!gc) break;
        // The count runs 0, 1, 2, and the next bolt resets it and extends the booster. With 2 s
        // left and a value of 5, both the remaining time and its maximum become 7.
        if (gc->boltsCollected == 2) {
            gc->boltsCollected = 0;
            gc->boosterLifeTime += pickupValue;
            gc->maxBoosterLifeTime = gc->boosterLifeTime;
        } else {
            gc->boltsCollected += 1;
        }
        break;
    case PickupsType::MAGNET:
        if (!gc) break;
        gc->magnetLifeTime += pickupValue;
        gc->maxMagnetLifeTime = gc->magnetLifeTime;
        break;
    case PickupsType::PlayerChange:
        eng::Log::info("Call");
        if (gc) gc->ChangePlayers();
        break;
    }
    SpawnEffect(pickupEffect, transform().position() + effectSpawnOffset);
    if (destroyUponUse) {
        // Deactivated rather than destroyed, so that Respawn can bring the same object back.
        gameObject().setActive(false);
        if (respawn) invoke("Respawn", respawnAfter);
    }
}

void Pickups::Respawn() {
    consumed = false;
    isMoving = false;
    gameObject().setActive(true);
    // Reattaching before setting the local position puts the pickup at its old place on the
    // parent, wherever that has moved since. With no parent recorded, it returns to the scene
    // root.
    transform().setParent(startParent_ ? &startParent_->transform() : nullptr, false);
    transform().setLocalPosition(startLocal_);
    stopAllRoutines();
}

} // namespace game
