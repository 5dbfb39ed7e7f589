/*
 * Gives the collider base a box shape, kept as a full size in local units.
 */
#include "engine/physics/BoxCollider.h"

namespace eng {

RS_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    r.property<glm::vec3>("size", [](const BoxCollider& c) { return c.size_; }, [](BoxCollider& c, const glm::vec3& v) { c.setSize(v); },
                          within(0, kMaxColliderExtent));
}

void BoxCollider::setSize(const glm::vec3& s) {
    // One refused side leaves the whole old size in place.
    if (!checkSize(s.x, "size.x", *this) || !checkSize(s.y, "size.y", *this) || !checkSize(s.z, "size.z", *this)) return;
    size_ = s;
    shapeChanged();
}

void BoxCollider::shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const {
    g.kind = ShapeKind::Box;
    // Half extents are half the scaled size: a side of 2 at scale 3 gives 3.
    g.halfExtents = size_ * scale * 0.5f;
}

} // namespace eng
