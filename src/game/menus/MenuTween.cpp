/*
 * Animates scale and fill as coroutines. Both public tweens capture the starting value and hand a
 * setter to tweenBy, which calls it each frame with progress shaped by menuEase.
 */
#include "game/menus/MenuTween.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

float menuEase(const std::string& ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (ease == "out-quad") return 1.0f - (1.0f - t) * (1.0f - t);
    if (ease == "out-back") {
        const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
        // Overshoots before settling: at t = 0.5, u is -0.5 and the result is about 1.09, while t
        // = 1 gives exactly 1.
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    if (ease == "out-bounce") {
        const float n = 7.5625f, d = 2.75f;
        if (t < 1.0f / d) return n * t * t;
        if (t < 2.0f / d) {
            // Centres t on this arc, so the curve dips to 0.75 in the middle and meets 1 at both
            // ends. The later arcs do the same with shallower dips.
            t -= 1.5f / d;
            return n * t * t + 0.75f;
        }
        if (t < 2.5f / d) {
            t -= 2.25f / d;
            return n * t * t + 0.9375f;
        }
        t -= 2.625f / d;
        return n * t * t + 0.984375f;
    }
    return t;
}

namespace {

// Runs `apply` with the eased progress every frame until `seconds` of real time have passed,
// ending exactly at 1.
eng::Routine tweenBy(double seconds, std::string ease, std::function<bool(float)> apply) {
    const double from = eng::Time::realtimeSinceStartup();
    while (true) {
        // A duration of zero or less counts as finished, which also avoids the division.
        const double t = seconds > 0 ? (eng::Time::realtimeSinceStartup() - from) / seconds : 1.0;
        if (t >= 1.0) break;
        // The setter returns false once its target is gone, and the tween stops.
        if (!apply(menuEase(ease, static_cast<float>(t)))) co_return;
        co_await eng::nextFrame();
    }
    apply(1.0f);
}

} // namespace

eng::Routine tweenScale(eng::Ref<eng::GameObject> object, float to, double seconds, std::string ease) {
    // Only x is read, so an unevenly scaled object becomes uniform on the first step.
    const float start = object ? object->transform().localScale().x : to;
    co_await tweenBy(seconds, std::move(ease), [object, start, to](float k) {
        eng::GameObject* o = object.get();
        if (!o) return false;
        const float s = start + (to - start) * k;
        o->transform().setLocalScale({s, s, s});
        return true;
    });
}

eng::Routine tweenFill(eng::Ref<eng::Image> image, float to, double seconds) {
    const float start = image ? image->fillAmount : to;
    co_await tweenBy(seconds, "linear", [image, start, to](float k) {
        eng::Image* i = image.get();
        if (!i) return false;
        i->fillAmount = start + (to - start) * k;
        return true;
    });
}

} // namespace game
