/*
 * Gives the collider base a capsule shape from a radius, a whole length and an axis. Each setter
 * refuses a bad value before it stores anything, then reports the change through shapeChanged().
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

RS_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    r.property<float>("radius", [](const CapsuleCollider& c) { return c.radius_; }, [](CapsuleCollider& c, const float& v) { c.setRadius(v); },
                      within(0, kMaxColliderExtent));
    r.property<float>("height", [](const CapsuleCollider& c) { return c.height_; }, [](CapsuleCollider& c, const float& v) { c.setHeight(v); },
                      within(0, kMaxColliderExtent));
    r.property<int>("direction", [](const CapsuleCollider& c) { return c.direction_; }, [](CapsuleCollider& c, const int& v) { c.setDirection(v); });
}

void CapsuleCollider::setRadius(float r) {
    if (!checkSize(r, "radius", *this)) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!checkSize(h, "height", *this)) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // The axis later indexes the scale vector, so it must stay within 0 to 2.
    if (axis < 0 || axis > 2) {
        Log::error(name() + ": CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z); the value is refused");
        return;
    }
    direction_ = axis;
    shapeChanged();
}

void CapsuleCollider::shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const {
    g.kind = ShapeKind::Capsule;
    g.axis = direction_;
    float across = 0.0f;
    // The cross-section stays round under uneven scale by taking the larger of the two scales
    // across the axis: (1, 2, 3) along y gives 3.
    for (int i = 0; i < 3; ++i)
        if (i != direction_) across = std::max(across, scale[i]);
    g.radius = radius_ * across;
    // Takes the caps off the scaled half length: height 2 and radius 0.5 at scale 1 leave 0.5.
    // Clamped at 0, which is a sphere.
    g.halfSegment = std::max(0.0f, height_ * scale[direction_] * 0.5f - g.radius);
}

} // namespace eng
