#pragma once
// A notice that shows for a moment and then hides itself ("COINS ADDED!", "+1 SPIN"), for
// notices that nothing else takes down. Its moment runs in real time and only while no
// full-screen ad covers the screen: a notice raised by a video's reward comes up behind the
// video, and the player still sees it for its moment once the video is closed.
#include "engine/core/GameObject.h"

namespace game {

class TimedNotice : public eng::Behaviour {
    RS_COMPONENT(TimedNotice, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TimedNotice>& r);

    float seconds = 2.5f; // how long the notice stays in sight

    void onEnable() override;
    void update() override;

private:
    double inSight_ = 0.0;
};

} // namespace game
