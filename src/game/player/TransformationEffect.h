#pragma once
// The short animated effect shown while the player changes form. "Forward" plays the change
// from the robot to the other form, false plays it back; `speed` scales how fast it runs. The
// effect turns and squeezes the object's first child (the visible shell) so that the object
// itself keeps the pose the handler gave it: the new form is put where the effect stands.
#include "engine/core/GameObject.h"

namespace game {

class TransformationEffect : public eng::Behaviour {
    RS_COMPONENT(TransformationEffect, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TransformationEffect>& r);

    bool Forward = true;
    float speed = 1.0f;
    // Seconds one play takes at speed 1.
    float length = 2.5f;

    // Starts the effect from its beginning in the given direction.
    void Play(bool forward, float animationSpeed);
    // 0 = robot shape, 1 = the other form's shape.
    float progress() const { return progress_; }

    void update() override;

private:
    void apply();
    float progress_ = 0.0f;
};

} // namespace game
