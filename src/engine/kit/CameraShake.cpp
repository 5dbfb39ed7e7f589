/*
 * Produces a random camera offset and turn and hands them to the current ScreenEffects. startShake
 * only sets the state; lateUpdate picks new values at the set frequency and publishes them, and
 * stopShake publishes zeros so no offset is left behind.
 */
#include "engine/kit/CameraShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene3d/ScreenEffects.h"

namespace eng {

RS_REGISTER_COMPONENT(CameraShake)

void CameraShake::reflect(Reflector<CameraShake>& r) {
    r.field("magnitude", &CameraShake::magnitude).field("rotationDegrees", &CameraShake::rotationDegrees).field("frequency", &CameraShake::frequency);
    r.method("StartSustainedShake", &CameraShake::StartSustainedShake).method("StopShake", &CameraShake::stopShake);
}

void CameraShake::startShake(float m, float duration) {
    if (!std::isfinite(m) || !std::isfinite(duration)) return;
    shaking_ = true;
    current_ = std::fabs(m);
    remaining_ = total_ = duration;
    sinceNew_ = 1e9f; // a fresh offset on the next frame
}

void CameraShake::stopShake() {
    shaking_ = false;
    offset_ = turn_ = glm::vec3(0.0f);
    publish();
}

void CameraShake::onDisable() {
    if (shaking_) stopShake();
}

void CameraShake::publish() {
    ScreenEffects& fx = ScreenEffects::current();
    fx.shakeOffset = offset_;
    fx.shakeRotation = turn_;
}

void CameraShake::lateUpdate() {
    if (!shaking_) return;
    float dt = Time::unscaledDeltaTime(); // a paused game still shakes out
    float strength = current_;
    // A negative total marks a sustained shake, which skips both the countdown and the fade.
    if (total_ >= 0.0f) {
        remaining_ -= dt;
        if (remaining_ <= 0.0f) {
            stopShake();
            return;
        }
        // With 1.5 s left of 2 s the strength is 75% of its start.
        strength *= total_ > 0.0f ? remaining_ / total_ : 0.0f; // fades out over its time
    }
    sinceNew_ += dt;
    if (frequency <= 0.0f || sinceNew_ >= 1.0f / frequency) {
        sinceNew_ = 0.0f;
        offset_ = Random::insideUnitSphere() * strength;
        // Dividing by current_ leaves just the fade, so the turn's size follows rotationDegrees
        // and not the magnitude; a zero magnitude gives no turn.
        turn_ = Random::insideUnitSphere() * (rotationDegrees * (current_ > 0.0f ? strength / current_ : 0.0f));
    }
    publish();
}

} // namespace eng
