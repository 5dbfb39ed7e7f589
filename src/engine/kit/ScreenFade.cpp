/*
 * Moves an alpha in a straight line to its goal and hands it, with the colour, to the shared
 * ScreenEffects. fadeTo sets the fade up and lateUpdate advances it; setAlpha ends it at once.
 * Between fades nothing is published, so a changed colour shows only with the next fade or
 * setAlpha.
 */
#include "engine/kit/ScreenFade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene3d/ScreenEffects.h"

namespace eng {

RS_REGISTER_COMPONENT(ScreenFade)

void ScreenFade::reflect(Reflector<ScreenFade>& r) {
    r.field("colour", &ScreenFade::colour).field("unscaledTime", &ScreenFade::unscaledTime).field("coversUi", &ScreenFade::coversUi);
    r.method("FadeOut", &ScreenFade::FadeOut).method("FadeIn", &ScreenFade::FadeIn);
}

void ScreenFade::fadeTo(float alpha, float duration, std::function<void()> done) {
    if (!std::isfinite(alpha) || !std::isfinite(duration)) {
        Log::error(gameObject().path() + ": a screen fade needs a finite alpha and duration");
        return;
    }
    // Starting from the present alpha lets a new fade interrupt a running one without a jump; the
    // old callback is dropped uncalled.
    from_ = alpha_;
    to_ = std::clamp(alpha, 0.0f, 1.0f);
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0.0f;
    fading_ = true;
    done_ = std::move(done);
    if (duration_ == 0.0f) lateUpdate();
}

void ScreenFade::setAlpha(float a) {
    if (!std::isfinite(a)) return;
    alpha_ = std::clamp(a, 0.0f, 1.0f);
    fading_ = false;
    publish();
}

void ScreenFade::publish() {
    ScreenEffects& fx = ScreenEffects::current();
    fx.fade = glm::vec4(glm::vec3(colour), alpha_);
    fx.fadeCoversUi = coversUi;
}

void ScreenFade::lateUpdate() {
    if (!fading_) return;
    elapsed_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    float t = duration_ > 0.0f ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    alpha_ = from_ + (to_ - from_) * t;
    publish();
    if (t >= 1.0f) {
        fading_ = false;
        // Moved out before the call, so the callback can start another fade with its own callback.
        if (auto done = std::move(done_)) done();
    }
}

} // namespace eng
