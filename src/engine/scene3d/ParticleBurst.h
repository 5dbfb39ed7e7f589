#pragma once
// A puff, a spark shower, a flash of panels: particles thrown out from a point at once and
// falling, fading and shrinking over their life. The motion is worked out from the time since
// the burst began, so it costs nothing per frame and looks the same on every run.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

struct Particle {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    glm::vec4 color{1.0f};
};

class ParticleBurst : public Behaviour {
    RS_COMPONENT(ParticleBurst, Behaviour)
public:
    static void reflect(Reflector<ParticleBurst>& r);

    int count = 24;
    float speed = 6.0f;
    float speedJitter = 0.5f; // each particle's speed varies by up to this fraction
    float spread = 180.0f;    // half-angle of the cone around the object's up, degrees (180: all round)
    float lifetime = 0.8f;
    float size = 0.3f;
    float endSize = 0.05f;
    glm::vec4 color{1.0f, 0.8f, 0.3f, 1.0f};
    glm::vec4 endColor{1.0f, 0.3f, 0.1f, 0.0f};
    float gravity = -9.81f;
    bool playOnAwake = true;
    bool loop = false;
    bool destroyWhenDone = false;
    int seed = 1;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }

    // The particles as they are now, in world space.
    void particles(std::vector<Particle>& out) const;

    void Play() { play(); }
    void Stop() { stop(); }

    void onEnable() override;
    void update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
    glm::vec3 origin_{0.0f};
};

} // namespace eng
