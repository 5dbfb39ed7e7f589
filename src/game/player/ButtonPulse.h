#pragma once
// The looping pulse that draws the eye to a button (the dolphin transformation while the robot
// stands in water): its object grows and shrinks back, over and over, while playing, and rests
// at its own size while paused.
#include "engine/core/GameObject.h"
#include "engine/kit/Tween.h"

namespace game {

class ButtonPulse : public eng::Behaviour {
    RS_COMPONENT(ButtonPulse, eng::Behaviour)
public:
    static void reflect(eng::Reflector<ButtonPulse>& r);

    float scale = 1.15f;   // largest size, times the resting size
    float duration = 0.4f; // seconds from rest to largest
    bool playOnEnable = false;
    // Whether it is pulsing now (run-time state, for the inspector and scripted runs).
    bool playing = false;

    void Play();
    void Pause();
    bool isPlaying() const { return tween_ && tween_->isPlaying(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    eng::TweenHandle tween_;
    glm::vec3 rest_{1.0f};
};

} // namespace game
