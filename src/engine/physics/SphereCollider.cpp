/*
 * A sphere-shaped collider whose radius is checked when set and scaled when its geometry is built.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace eng {

RS_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    r.property<float>("radius", [](const SphereCollider& c) { return c.radius_; }, [](SphereCollider& c, const float& v) { c.setRadius(v); },
                      within(0, kMaxColliderExtent));
}

void SphereCollider::setRadius(float r) {
    if (!checkSize(r, "radius", *this)) return;
    radius_ = r;
    shapeChanged();
}

// A sphere cannot stretch, so the largest axis scale counts: radius 0.5 at scale (1, 3, 2) gives
// 1.5.
void SphereCollider::shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const {
    g.kind = ShapeKind::Sphere;
    g.radius = radius_ * std::max({scale.x, scale.y, scale.z});
}

} // namespace eng
