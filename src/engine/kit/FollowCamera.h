#pragma once
// Keeps its object (a camera) at an offset behind a target, looking at a focus point above the
// target. Following can be switched off (cutscenes) and on again.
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
    bool following = true;

    void setTarget(GameObject* t) { target = t; }
    void EnableFollowing() { following = true; }
    void DisableFollowing() { following = false; }
    glm::vec3 focusPoint() const;
    glm::vec3 desiredPosition() const;

    void lateUpdate() override;
};

} // namespace eng
