#include "game/player/ButtonPulse.h"

namespace game {

RS_REGISTER_COMPONENT(ButtonPulse)

void ButtonPulse::reflect(eng::Reflector<ButtonPulse>& r) {
    r.field("scale", &ButtonPulse::scale)
        .field("duration", &ButtonPulse::duration)
        .field("playOnEnable", &ButtonPulse::playOnEnable)
        .field("playing", &ButtonPulse::playing);
    r.method("Play", &ButtonPulse::Play).method("Pause", &ButtonPulse::Pause);
}

void ButtonPulse::awake() { rest_ = transform().localScale(); }

void ButtonPulse::onEnable() {
    if (playOnEnable) Play();
}

void ButtonPulse::onDisable() {
    // Tweens of an inactive object would be dropped by the kit; start again on the next Play.
    if (tween_) tween_->kill();
    tween_.reset();
    playing = false;
    transform().setLocalScale(rest_);
}

void ButtonPulse::Play() {
    if (isPlaying()) return;
    playing = true;
    if (tween_ && tween_->isAlive()) {
        tween_->play();
        return;
    }
    tween_ = eng::Tweens::scale(transform(), rest_ * scale, duration);
    tween_->setLoops(-1, eng::LoopType::Yoyo).setEase(eng::Ease::InOutSine);
}

void ButtonPulse::Pause() {
    // Stopped mid-beat it would stay grown over its neighbours, which come back when the offer
    // ends: it settles at its resting size, and the next Play starts a fresh beat.
    playing = false;
    if (tween_) tween_->kill();
    tween_.reset();
    transform().setLocalScale(rest_);
}

} // namespace game
