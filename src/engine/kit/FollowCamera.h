#pragma once
// Keeps its object (a camera) at an offset behind a target, looking at a focus point above the
// target. Following can be switched off (cutscenes) and on again. As a chase camera for
// vehicles and aircraft it turns with the target's heading (and, if asked, its pitch), leans
// with a share of the target's bank, and jumps straight behind the target when it is switched
// on, so a form that takes over from another starts with its camera where it belongs.
#include "engine/core/GameObject.h"

namespace eng {

class FollowCamera : public Behaviour {
    RS_COMPONENT(FollowCamera, Behaviour)
public:
    static void reflect(Reflector<FollowCamera>& r);

    Ref<GameObject> target;
    glm::vec3 offset{0.0f, 3.0f, -6.0f}; // in the target's axes when rotateWithTarget, else world
    glm::vec3 focusOffset{0.0f, 1.0f, 0.0f}; // the point looked at, from the target
    float smoothTime = 0.0f; // seconds to close most of the gap; 0 snaps
    bool rotateWithTarget = true;
    bool followPitch = false; // the offset also tilts with the target's nose (aircraft)
    float bank = 0.0f;        // share of the target's roll the camera takes, 0..1
    bool following = true;

    void setTarget(GameObject* t) { target = t; }
    void EnableFollowing() { following = true; }
    void DisableFollowing() { following = false; }
    glm::vec3 focusPoint() const;
    glm::vec3 desiredPosition() const;

    // Puts the camera at its place behind the target at once.
    void Snap();

    void onEnable() override;
    void lateUpdate() override;

private:
    glm::quat frame() const; // the target's heading (and pitch) that the offset turns with
    void place(const glm::vec3& pos);
    bool snapNext_ = true;
};

} // namespace eng
