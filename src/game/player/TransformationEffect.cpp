/*
 * Moves progress_ between 0 and 1 over time and poses the first child from it; the pose depends on
 * progress_ alone, so both directions pass through the same shapes.
 */
#include "game/player/TransformationEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace game {

RS_REGISTER_COMPONENT(TransformationEffect)

void TransformationEffect::reflect(eng::Reflector<TransformationEffect>& r) {
    r.field("Forward", &TransformationEffect::Forward).field("speed", &TransformationEffect::speed).field("length", &TransformationEffect::length);
}

void TransformationEffect::Play(bool forward, float animationSpeed) {
    Forward = forward;
    speed = animationSpeed;
    progress_ = forward ? 0.0f : 1.0f;
    apply();
}

void TransformationEffect::update() {
    // At speed 1 and length 2.5 this is 0.4 per second; a length of zero or less holds progress_
    // still.
    const float rate = length > 0.0f ? speed / length : 0.0f;
    const float step = eng::Time::deltaTime() * rate;
    progress_ = std::clamp(progress_ + (Forward ? step : -step), 0.0f, 1.0f);
    apply();
}

void TransformationEffect::apply() {
    if (transform().childCount() == 0) return;
    eng::Transform* shell = transform().child(0);
    // Two turns over the change, and a squeeze in the middle when the parts fold over.
    const float squeeze = 1.0f - 0.35f * std::sin(progress_ * 3.14159265f);
    // Halfway the shell has turned 360 degrees, is 0.65 wide and about 1.54 tall; at both ends it
    // looks unturned and is unscaled.
    shell->setLocalEulerAngles({0.0f, progress_ * 720.0f, 0.0f});
    shell->setLocalScale({squeeze, 1.0f / squeeze, squeeze});
}

} // namespace game
