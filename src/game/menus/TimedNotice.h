#pragma once
// A notice that shows for a moment and then hides itself ("COINS ADDED!", "+1 SPIN"), for
// notices that nothing else takes down. Its moment runs in real time and only while no
// full-screen ad covers the screen: a notice raised by a video's reward comes up behind the
// video, and the player still sees it for its moment once the video is closed. It fades in as
// it comes up and fades out over the end of its moment, through a CanvasGroup on its object
// (added when the notice has none), rather than popping on and off.
#include "engine/core/GameObject.h"

namespace eng {
class CanvasGroup;
}

namespace game {

class TimedNotice : public eng::Behaviour {
    RS_COMPONENT(TimedNotice, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TimedNotice>& r);

    float seconds = 2.5f; // how long the notice stays in sight
    static constexpr double kFadeIn = 0.2;  // seconds to come up
    static constexpr double kFadeOut = 0.5; // the end of its moment, over which it goes

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void showAlpha();
    double inSight_ = 0.0;
    eng::CanvasGroup* group_ = nullptr;
};

} // namespace game
