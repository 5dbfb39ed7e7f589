#pragma once
// Tweens: a value moved from a start to an end over a duration with an ease; moves, turns and
// scales of transforms, and any float or colour through a setter (fill amounts, alphas).
// They run in the animation phase, in scaled time unless made unscaled, and stop by
// themselves when their object is destroyed.
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace eng {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack, OutBounce, OutElastic };
enum class LoopType { Restart, Yoyo };

float evaluateEase(Ease ease, float t); // t in 0..1

class Tween {
public:
    using Apply = std::function<void(float eased)>;
    Tween(Apply apply, float duration, GameObject* target);

    Tween& setEase(Ease e) { ease_ = e; return *this; }
    // loops < 0: forever.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& setUnscaled(bool unscaled) { unscaled_ = unscaled; return *this; }
    Tween& setDelay(float seconds) { delay_ = seconds; return *this; }
    Tween& onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Back to the start value, paused.
    void rewind();
    void kill() { killed_ = true; playing_ = false; }
    void complete();
    bool isPlaying() const { return playing_ && !killed_; }
    bool isAlive() const { return !killed_; }
    float elapsed() const { return elapsed_; }
    GameObject* target() const { return target_.get(); }

    // One step of the tween (the frame hook calls it).
    void advance(float scaledDt, float unscaledDt);

private:
    Apply apply_;
    float duration_;
    Ref<GameObject> target_;
    bool hasTarget_;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    int loopsDone_ = 0;
    bool playing_ = true;
    bool killed_ = false;
    std::function<void()> onComplete_;
};

using TweenHandle = std::shared_ptr<Tween>;

class Tweens {
public:
    static TweenHandle move(Transform& t, const glm::vec3& to, float duration);
    static TweenHandle moveLocal(Transform& t, const glm::vec3& to, float duration);
    static TweenHandle rotate(Transform& t, const glm::vec3& toEulerDegrees, float duration);
    static TweenHandle scale(Transform& t, const glm::vec3& to, float duration);
    static TweenHandle value(float from, float to, float duration, std::function<void(float)> setter, GameObject* owner = nullptr);
    static TweenHandle colour(const glm::vec4& from, const glm::vec4& to, float duration, std::function<void(const glm::vec4&)> setter,
                              GameObject* owner = nullptr);
    // Fill amounts (health bars, timers): a float from..to through the setter.
    static TweenHandle fill(float from, float to, float duration, std::function<void(float)> setter, GameObject* owner = nullptr) {
        return value(from, to, duration, std::move(setter), owner);
    }
    // Kills every tween of the object.
    static int killAll(GameObject* owner);
    static int activeCount();
};

} // namespace eng
