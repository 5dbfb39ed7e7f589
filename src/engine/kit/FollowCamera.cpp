#include "engine/kit/FollowCamera.h"

#include "engine/core/Mathf.h"

namespace eng {

RS_REGISTER_COMPONENT(FollowCamera)

void FollowCamera::reflect(Reflector<FollowCamera>& r) {
    r.field("target", &FollowCamera::target).field("offset", &FollowCamera::offset).field("focusOffset", &FollowCamera::focusOffset);
    r.field("smoothTime", &FollowCamera::smoothTime).field("rotateWithTarget", &FollowCamera::rotateWithTarget);
    r.field("following", &FollowCamera::following);
    r.method("EnableFollowing", &FollowCamera::EnableFollowing).method("DisableFollowing", &FollowCamera::DisableFollowing);
}

glm::vec3 FollowCamera::focusPoint() const {
    GameObject* t = target.get();
    return t ? t->transform().position() + focusOffset : transform().position();
}

glm::vec3 FollowCamera::desiredPosition() const {
    GameObject* t = target.get();
    if (!t) return transform().position();
    glm::vec3 off = offset;
    if (rotateWithTarget) {
        // Only the heading turns the offset: the camera does not roll with a tumbling target.
        glm::vec3 f = t->transform().forward();
        float yaw = std::atan2(f.x, f.z);
        off = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * offset;
    }
    return t->transform().position() + off;
}

void FollowCamera::lateUpdate() {
    if (!following || !target) return;
    glm::vec3 goal = desiredPosition();
    glm::vec3 pos = goal;
    if (smoothTime > 0.0f) {
        float dt = Time::deltaTime();
        pos = math::lerp(transform().position(), goal, dt / (smoothTime + dt));
    }
    transform().setPosition(pos);
    glm::vec3 look = focusPoint() - pos;
    if (glm::length(look) > 1e-5f) transform().setRotation(math::lookRotation(glm::normalize(look)));
}

} // namespace eng
