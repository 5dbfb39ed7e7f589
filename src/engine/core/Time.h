#pragma once
// The clock of the running world. Game time is the time at the start of the frame and is
// constant through the frame; inside a fixed step the frame delta reads as the fixed delta.
#include <cstdint>

namespace eng {

struct Clock {
    double time = 0.0;          // scaled game time at the start of this frame
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtimeSinceStartup = 0.0;
    float deltaTime = 0.0f;     // scaled, capped at maximumDeltaTime
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static double realtimeSinceStartup();
    static float deltaTime();          // the fixed delta inside a fixed step
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale); // negative or NaN is refused with an error
    // The clock stands still: a pause panel, a level's briefing, a full-screen ad. Controls
    // that act on the world take no press then, so none is carried out when play resumes.
    static bool paused() { return timeScale() <= 0.0f; }
    static uint64_t frameCount();
};

} // namespace eng
