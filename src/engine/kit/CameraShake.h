#pragma once
// Camera shake as data: an offset (and a small turn) that the renderer adds to the camera that
// draws. A shake runs for a time, or until stopped when it was started sustained.
#include "engine/core/GameObject.h"

namespace eng {

class CameraShake : public Behaviour {
    RS_COMPONENT(CameraShake, Behaviour)
public:
    static void reflect(Reflector<CameraShake>& r);

    float magnitude = 0.3f;   // metres
    float rotationDegrees = 1.0f;
    float frequency = 25.0f;  // new offsets per second

    // duration < 0: sustained until stopShake().
    void startShake(float magnitude, float duration);
    void StartSustainedShake() { startShake(magnitude, -1.0f); }
    void stopShake();
    bool isShaking() const { return shaking_; }
    glm::vec3 offset() const { return offset_; }

    void lateUpdate() override;
    void onDisable() override;

private:
    void publish();
    bool shaking_ = false;
    float current_ = 0.0f;
    float remaining_ = 0.0f;
    float total_ = 0.0f;
    float sinceNew_ = 0.0f;
    glm::vec3 offset_{0.0f};
    glm::vec3 turn_{0.0f};
};

} // namespace eng
