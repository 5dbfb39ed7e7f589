/*
 * Places the camera behind and above the target in lateUpdate(), taking y and z from the vehicle
 * but x from the camera's own starting position. The field of view eases towards a wide or a
 * normal value, depending on the booster. The first camera to start publishes itself through the
 * static instance, which PlayerFx reads.
 */
#include "game/endless/PlayerFollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/kit/CameraShake.h"
#include "engine/scene3d/Camera.h"
#include "game/endless/GameplayController.h"

namespace game {

RS_REGISTER_COMPONENT(PlayerFollowCamera)

void PlayerFollowCamera::reflect(eng::Reflector<PlayerFollowCamera>& r) {
    using T = PlayerFollowCamera;
    r.field("target", &T::target).field("height", &T::height).field("distance", &T::distance).field("yawAngle", &T::yawAngle);
    r.field("minFov", &T::minFov).field("maxFov", &T::maxFov).field("currentFov", &T::currentFov).field("defaultPosX", &T::defaultPosX);
    r.method("StartCameraShakeSustained", &T::StartCameraShakeSustained).method("StopCameraShake", &T::StopCameraShake);
}

void PlayerFollowCamera::awake() {
    // Replaces any configured defaultPosX, so the camera's x in the scene decides the line it
    // stays on.
    defaultPosX = transform().position().x;
    camera_ = gameObject().getComponentInChildren<eng::Camera>(true);
    shake_ = gameObject().getComponentInChildren<eng::CameraShake>(true);
}

void PlayerFollowCamera::start() {
    if (!instance) instance = this;
}

void PlayerFollowCamera::onDestroy() {
    // Only the registered camera clears the reference; destroying a second one leaves the first in
    // place.
    if (instance.get() == this) instance = nullptr;
}

void PlayerFollowCamera::StartCameraShakeSustained() {
    if (shake_) shake_->StartSustainedShake();
    if (auto* a = getComponent<eng::AudioSource>()) a->play();
}

void PlayerFollowCamera::StopCameraShake() {
    if (shake_) shake_->stopShake();
}

void PlayerFollowCamera::lateUpdate() {
    if (!target) {
        target = eng::GameObject::findWithTag("Player");
        return;
    }
    const glm::quat rotation = eng::math::eulerToQuat(glm::vec3(yawAngle, 0.0f, 0.0f));
    const glm::vec3 t = target->transform().position();
    // Both offsets follow the tilted axes, so height is not purely vertical. With 12 degrees,
    // distance 9 and height 4, the camera sits about 1.9 + 3.9 = 5.8 above the target and 8.8 -
    // 0.8 = 8.0 behind it.
    const glm::vec3 p = glm::vec3(defaultPosX, t.y, t.z) - eng::math::forward(rotation) * distance + eng::math::up(rotation) * height;
    transform().setPositionAndRotation(p, rotation);
    GameplayController* gc = GameplayController::Instance.get();
    currentFov = gc && gc->IsBoosterActive() ? maxFov : minFov;
    // Closes part of the gap each frame: at 60 frames per second that is 1/120, so a gap of 15
    // shrinks by 0.125 first. The cap at 1 prevents overshooting after a frame longer than 2 s.
    if (camera_) camera_->fieldOfView += (currentFov - camera_->fieldOfView) * std::min(1.0f, eng::Time::deltaTime() * 0.5f);
}

} // namespace game
