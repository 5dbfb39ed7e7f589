/*
 * Runs timed animations by feeding an eased fraction to a callback. The Tweens functions capture a
 * start value and put a playing Tween in a list kept by the current world. A hook in the animation
 * phase advances each listed tween, then drops the dead ones. Finishing, killing and losing the
 * target all just mark a tween dead, so removal happens in one place.
 */
#include "engine/kit/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"

namespace eng {

// Input is clamped but output is not: OutBack gives about 1.09 at t = 0.5, so setters can receive
// values past the end.
float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = 3.14159265358979f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1;
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    // Four arcs of one parabola, each shifted to its own middle. For t = 0.5 the second applies: t
    // becomes about -0.045 and the result about 0.766.
    case Ease::OutBounce: {
        const float n1 = 7.5625f, d1 = 2.75f;
        if (t < 1 / d1) return n1 * t * t;
        if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
        if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
        t -= 2.625f / d1;
        return n1 * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
        // The formula would give about 1.0005 at t = 1, so the ends are returned exactly.
        if (t == 0 || t == 1) return t;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
    }
    }
    return t;
}

// Negative and non-finite durations become 0. hasTarget_ remembers that a target was given, which
// tells a tween whose object is gone from one that never had any.
Tween::Tween(Apply apply, float duration, GameObject* target)
    : apply_(std::move(apply)), duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f), target_(target), hasTarget_(target != nullptr) {}

void Tween::rewind() {
    elapsed_ = 0.0f;
    loopsDone_ = 0;
    playing_ = false;
    if (!killed_ && (!hasTarget_ || target_)) apply_(evaluateEase(ease_, 0.0f));
}

// Applies the end value without the ease, as each curve runs from 0 to 1. A yoyo of 2 loops ends
// back at 0, one of 3 at 1. The tween is marked dead before the callback, so calling complete
// again from there does nothing.
void Tween::complete() {
    if (killed_) return;
    if (!hasTarget_ || target_) apply_(loopType_ == LoopType::Yoyo && loops_ % 2 == 0 ? 0.0f : 1.0f);
    killed_ = true;
    playing_ = false;
    if (onComplete_) onComplete_();
}

void Tween::advance(float scaledDt, float unscaledDt) {
    if (!playing_ || killed_) return;
    // A lost target ends the tween without calling onComplete_.
    if (hasTarget_ && !target_) {
        killed_ = true;
        return;
    }
    float dt = unscaled_ ? unscaledDt : scaledDt;
    if (delay_ > 0.0f) {
        float used = std::min(delay_, dt);
        delay_ -= used;
        // Time left over from the delay goes into the tween: a delay of 0.05 in a step of 0.08
        // leaves 0.03.
        dt -= used;
        if (delay_ > 0.0f) return;
    }
    elapsed_ += dt;
    // One long step may span several loops: with duration 0.5, 3 loops and 1.2 elapsed, two loops
    // are counted and 0.2 remains, so t is 0.4.
    while (true) {
        if (duration_ <= 0.0f || elapsed_ >= duration_) {
            ++loopsDone_;
            if (loops_ >= 0 && loopsDone_ >= loops_) {
                complete();
                return;
            }
            elapsed_ = duration_ > 0.0f ? elapsed_ - duration_ : 0.0f;
            // Without this break a zero duration would spin here; it counts one loop per call
            // instead.
            if (duration_ <= 0.0f) break; // an endless zero-length tween rests at its end
            continue;
        }
        break;
    }
    float t = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
    // Odd yoyo loops mirror the time and not the eased value, so t = 0.4 evaluates the curve at
    // 0.6.
    bool backwards = loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1;
    apply_(evaluateEase(ease_, backwards ? 1.0f - t : t));
}

namespace {

struct TweenSystem {
    std::vector<TweenHandle> tweens;
};

[[maybe_unused]] const bool registered = World::registerInitializer([](World& w) {
    w.addPhaseHook(FramePhase::Animation, [&w] {
        TweenSystem* sys = w.findExtension<TweenSystem>();
        if (!sys) return;
        // Adding to the list during the loop would invalidate its iterators. Tweens started by a
        // callback first advance on the next frame.
        std::vector<TweenHandle> batch = sys->tweens; // callbacks may start new tweens
        for (auto& t : batch) t->advance(w.clock().deltaTime, w.clock().unscaledDeltaTime);
        auto& v = sys->tweens;
        v.erase(std::remove_if(v.begin(), v.end(), [](const TweenHandle& t) { return !t->isAlive(); }), v.end());
    });
});

TweenHandle start(Tween::Apply apply, float duration, GameObject* owner) {
    auto t = std::make_shared<Tween>(std::move(apply), duration, owner);
    World::current().extension<TweenSystem>().tweens.push_back(t);
    return t;
}

} // namespace

// The start is read now, not when a delay ends. Passing the object as target protects the raw
// pointer: advance checks it before applying.
TweenHandle Tweens::move(Transform& t, const glm::vec3& to, float duration) {
    glm::vec3 from = t.position();
    Transform* tr = &t;
    return start([tr, from, to](float e) { tr->setPosition(from + (to - from) * e); }, duration, &t.gameObject());
}

TweenHandle Tweens::moveLocal(Transform& t, const glm::vec3& to, float duration) {
    glm::vec3 from = t.localPosition();
    Transform* tr = &t;
    return start([tr, from, to](float e) { tr->setLocalPosition(from + (to - from) * e); }, duration, &t.gameObject());
}

TweenHandle Tweens::rotate(Transform& t, const glm::vec3& toEuler, float duration) {
    glm::vec3 from = t.localEulerAngles();
    // Turns the short way on each axis: 350 to 10 is +20, and 0 to 360 does not move.
    glm::vec3 delta(math::deltaAngle(from.x, toEuler.x), math::deltaAngle(from.y, toEuler.y), math::deltaAngle(from.z, toEuler.z));
    Transform* tr = &t;
    return start([tr, from, delta](float e) { tr->setLocalEulerAngles(from + delta * e); }, duration, &t.gameObject());
}

TweenHandle Tweens::scale(Transform& t, const glm::vec3& to, float duration) {
    glm::vec3 from = t.localScale();
    Transform* tr = &t;
    return start([tr, from, to](float e) { tr->setLocalScale(from + (to - from) * e); }, duration, &t.gameObject());
}

// Without an owner nothing stops the tween early except kill, so whatever the setter captures must
// live as long.
TweenHandle Tweens::value(float from, float to, float duration, std::function<void(float)> setter, GameObject* owner) {
    return start([from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); }, duration, owner);
}

TweenHandle Tweens::colour(const glm::vec4& from, const glm::vec4& to, float duration, std::function<void(const glm::vec4&)> setter,
                           GameObject* owner) {
    return start([from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); }, duration, owner);
}

int Tweens::killAll(GameObject* owner) {
    int n = 0;
    // Ownerless tweens have a null target too, so a null owner would otherwise match them all.
    if (!owner) return 0;
    if (auto* sys = World::current().findExtension<TweenSystem>())
        for (auto& t : sys->tweens)
            if (t->isAlive() && t->target() == owner) {
                // Only marked here, without onComplete_; the frame hook erases it, which keeps
                // this usable from a tween's callback.
                t->kill();
                ++n;
            }
    return n;
}

// Paused and delayed tweens count; killed ones still in the list do not.
int Tweens::activeCount() {
    auto* sys = World::current().findExtension<TweenSystem>();
    if (!sys) return 0;
    return static_cast<int>(std::count_if(sys->tweens.begin(), sys->tweens.end(), [](const TweenHandle& t) { return t->isAlive(); }));
}

} // namespace eng
