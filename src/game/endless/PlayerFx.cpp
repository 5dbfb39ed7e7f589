/*
 * Polls GameplayController each frame and switches the magnet and booster effects to match,
 * without being told when either begins or ends. The magnet is compared with the effect's own
 * playing state, the booster with the state remembered in boosting_. PlayerControl calls
 * SpawnExplosionEffect() when it hits traffic while boosted or jumping.
 */
#include "game/endless/PlayerFx.h"

#include "engine/audio/AudioSource.h"
#include "game/endless/Effects.h"
#include "game/endless/GameplayController.h"
#include "game/endless/PlayerFollowCamera.h"

namespace game {

RS_REGISTER_COMPONENT(PlayerFx)

void PlayerFx::reflect(eng::Reflector<PlayerFx>& r) {
    using T = PlayerFx;
    r.field("magnetActiveFx", &T::magnetActiveFx).field("boostActiveFx", &T::boostActiveFx);
    r.field("shieldActiveFx", &T::shieldActiveFx).field("ChangePlayerActiveFx", &T::ChangePlayerActiveFx);
    r.field("FlyingParticle", &T::FlyingParticle).field("Nitro", &T::Nitro).field("source", &T::source);
    r.field("trafficHitExplosionEffect", &T::trafficHitExplosionEffect).field("playerCam", &T::playerCam);
}

void PlayerFx::start() {
    // Index 3 is the fourth child, hence the check for more than three children. An assigned
    // source is kept.
    if (!source && transform().childCount() > 3) source = transform().child(3)->gameObject().getComponent<eng::AudioSource>();
    if (!playerCam) playerCam = PlayerFollowCamera::instance;
}

void PlayerFx::update() {
    GameplayController* gc = GameplayController::Instance.get();
    if (!gc) return;
    if (magnetActiveFx) {
        const bool on = gc->IsMagnetActive();
        // The isPlaying() test avoids restarting the effect each frame, and starts it again if it
        // has ended while the magnet is still active.
        if (on && !magnetActiveFx->isPlaying()) magnetActiveFx->play();
        if (!on && magnetActiveFx->isPlaying()) magnetActiveFx->stop();
    }
    const bool boost = gc->IsBoosterActive();
    // Acting only on the change plays the nitro sound once per boost; extending a running booster
    // does not repeat it.
    if (boost && !boosting_) {
        if (boostActiveFx) boostActiveFx->play();
        if (source) source->playOneShot(Nitro);
    } else if (!boost && boosting_) {
        if (boostActiveFx) boostActiveFx->stop();
        if (source) source->stop();
    }
    boosting_ = boost;
}

void PlayerFx::SpawnExplosionEffect(const glm::vec3& position) {
    SpawnEffect(trafficHitExplosionEffect, position);
}

} // namespace game
