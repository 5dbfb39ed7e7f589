#pragma once
// A colour over the whole picture whose alpha moves to a goal over a time (scene changes, a
// death, a cutscene cut). Data only: the renderer draws ScreenEffects::fade.
#include <functional>

#include "engine/core/GameObject.h"

namespace eng {

class ScreenFade : public Behaviour {
    RS_COMPONENT(ScreenFade, Behaviour)
public:
    static void reflect(Reflector<ScreenFade>& r);

    glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f}; // alpha of the colour is ignored: alpha() is the amount
    bool unscaledTime = true;
    bool coversUi = false;

    void fadeTo(float alpha, float duration, std::function<void()> done = {});
    void FadeOut(float duration) { fadeTo(1.0f, duration); } // to the colour
    void FadeIn(float duration) { fadeTo(0.0f, duration); }  // back to the picture
    void setAlpha(float a);
    float alpha() const { return alpha_; }
    bool isFading() const { return fading_; }

    void lateUpdate() override;

private:
    void publish();
    float alpha_ = 0.0f;
    float from_ = 0.0f, to_ = 0.0f, duration_ = 0.0f, elapsed_ = 0.0f;
    bool fading_ = false;
    std::function<void()> done_;
};

} // namespace eng
