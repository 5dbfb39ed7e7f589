#pragma once
// The chase camera of the endless run: it stays on a fixed line along the road (it does not
// follow lane changes, so the lanes slide under the car), a set height above and distance
// behind the vehicle, pitched down by `yawAngle`, and widens its view while the booster lasts.
#include "engine/core/GameObject.h"

namespace eng {
class Camera;
class CameraShake;
}

namespace game {

class PlayerFollowCamera : public eng::Behaviour {
    RS_COMPONENT(PlayerFollowCamera, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlayerFollowCamera>& r);
    static inline eng::Ref<PlayerFollowCamera> instance;

    eng::Ref<eng::GameObject> target;
    float height = 4.0f;
    float distance = 9.0f;
    float yawAngle = 12.0f; // degrees about the x axis
    float minFov = 60.0f;
    float maxFov = 75.0f;
    float currentFov = 60.0f;
    float defaultPosX = 0.0f;

    void StartCameraShakeSustained();
    void StopCameraShake();

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    eng::Camera* camera_ = nullptr;
    eng::CameraShake* shake_ = nullptr;
};

} // namespace game
