/*
 * Turns the distance an object covers between frames into a smoothed speed, and that speed into
 * pitch and volume for the AudioSource beside it. Enabling resets the hum to idle, and the next
 * update only records a position, so measuring starts one frame later.
 */
#include "engine/kit/EngineHum.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace eng {

RS_REGISTER_COMPONENT(EngineHum)

void EngineHum::reflect(Reflector<EngineHum>& r) {
    r.field("topSpeed", &EngineHum::topSpeed)
        .field("idlePitch", &EngineHum::idlePitch)
        .field("topPitch", &EngineHum::topPitch)
        .field("idleVolume", &EngineHum::idleVolume)
        .field("topVolume", &EngineHum::topVolume)
        .field("smoothing", &EngineHum::smoothing);
}

namespace {
float share(float speed, float top) {
    // Written as a negated test so that a NaN top speed also yields 0, which means idle.
    if (!(top > 0.0f) || !std::isfinite(speed)) return 0.0f;
    return std::clamp(speed / top, 0.0f, 1.0f);
}
} // namespace

float EngineHum::pitchAt(float speed) const { return idlePitch + (topPitch - idlePitch) * share(speed, topSpeed); }
float EngineHum::volumeAt(float speed) const { return idleVolume + (topVolume - idleVolume) * share(speed, topSpeed); }

AudioSource* EngineHum::source() {
    if (!source_ || source_->isDestroyRequested()) source_ = getComponent<AudioSource>();
    return source_;
}

void EngineHum::onEnable() {
    placed_ = false;
    speed_ = 0.0f;
    if (AudioSource* s = source()) {
        s->pitch = pitchAt(0.0f);
        s->volume = volumeAt(0.0f);
    }
}

void EngineHum::update() {
    const float dt = Time::deltaTime();
    const glm::vec3 at = transform().position();
    if (!placed_) {
        last_ = at;
        placed_ = true;
        return;
    }
    if (!(dt > 0.0f)) return; // paused: the hum holds
    const float now = glm::length(at - last_) / dt;
    last_ = at;
    // Share of the gap closed this frame: dt 0.03 with smoothing 0.15 gives 0.2. The clamp keeps a
    // frame longer than smoothing from overshooting.
    const float k = smoothing > 0.0f ? std::clamp(dt / smoothing, 0.0f, 1.0f) : 1.0f;
    speed_ += (now - speed_) * k;
    if (AudioSource* s = source()) {
        s->pitch = pitchAt(speed_);
        s->volume = volumeAt(speed_);
    }
}

} // namespace eng
