/*
 * Places an object behind its target once per frame, in lateUpdate. The goal is the target's
 * position plus the offset, turned by a frame built from the target's forward vector; place then
 * moves there and aims at the focus point. A one-shot flag, set on enable and by Snap, makes the
 * next followed frame skip the smoothing.
 */
#include "engine/kit/FollowCamera.h"

#include "engine/core/Mathf.h"

namespace eng {

RS_REGISTER_COMPONENT(FollowCamera)

void FollowCamera::reflect(Reflector<FollowCamera>& r) {
    r.field("target", &FollowCamera::target).field("offset", &FollowCamera::offset).field("focusOffset", &FollowCamera::focusOffset);
    r.field("smoothTime", &FollowCamera::smoothTime).field("rotateWithTarget", &FollowCamera::rotateWithTarget);
    r.field("followPitch", &FollowCamera::followPitch).field("bank", &FollowCamera::bank, within(0, 1));
    r.field("following", &FollowCamera::following);
    r.method("EnableFollowing", &FollowCamera::EnableFollowing).method("DisableFollowing", &FollowCamera::DisableFollowing);
    r.method("Snap", &FollowCamera::Snap);
}

glm::vec3 FollowCamera::focusPoint() const {
    GameObject* t = target.get();
    return t ? t->transform().position() + focusOffset : transform().position();
}

glm::quat FollowCamera::frame() const {
    GameObject* t = target.get();
    if (!t || !rotateWithTarget) return glm::quat(1, 0, 0, 0);
    // The heading (and the pitch when asked) turns the offset; the roll never does, so the
    // camera does not swing round a target that banks or tumbles.
    const glm::vec3 f = t->transform().forward();
    // A target facing +x gives atan2(1, 0), 90 degrees about +y, which turns an offset of (0, 3,
    // -6) into (-6, 3, 0): still behind it.
    const float yaw = std::atan2(f.x, f.z);
    glm::quat q = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    if (followPitch) {
        const float flat = std::sqrt(f.x * f.x + f.z * f.z);
        const float pitch = std::atan2(-f.y, flat); // nose down is a positive turn about +x
        q = q * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    }
    return q;
}

glm::vec3 FollowCamera::desiredPosition() const {
    GameObject* t = target.get();
    if (!t) return transform().position();
    return t->transform().position() + frame() * offset;
}

void FollowCamera::Snap() { snapNext_ = true; }

void FollowCamera::onEnable() { snapNext_ = true; }

void FollowCamera::place(const glm::vec3& pos) {
    transform().setPosition(pos);
    glm::vec3 look = focusPoint() - pos;
    // Standing on the focus point leaves no direction to normalise, so the old rotation stays.
    if (glm::length(look) <= 1e-5f) return;
    glm::vec3 up(0, 1, 0);
    if (bank > 0.0f)
        if (GameObject* t = target.get()) up = glm::normalize(math::lerp(up, t->transform().up(), bank));
    transform().setRotation(math::lookRotation(glm::normalize(look), up));
}

void FollowCamera::lateUpdate() {
    if (!following || !target) return;
    glm::vec3 goal = desiredPosition();
    glm::vec3 pos = goal;
    if (smoothTime > 0.0f && !snapNext_) {
        float dt = Time::deltaTime();
        // The share stays below 1 however long the frame, so the camera cannot overshoot:
        // smoothTime 0.3 with dt 0.1 closes a quarter of the gap.
        pos = math::lerp(transform().position(), goal, dt / (smoothTime + dt));
    }
    // Cleared only after a frame that followed, so a snap requested while following is off waits.
    snapNext_ = false;
    place(pos);
}

} // namespace eng
