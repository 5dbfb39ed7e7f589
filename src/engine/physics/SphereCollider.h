#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
    RS_COMPONENT(SphereCollider, Collider)
public:
    static void reflect(Reflector<SphereCollider>& r);
    float radius() const { return radius_; }
    // A finite number above 0; anything else is refused with an error.
    void setRadius(float r);

protected:
    void shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace eng
