#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule along one axis of its object: height is the whole length, end caps included; a
// height below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
    RS_COMPONENT(CapsuleCollider, Collider)
public:
    static void reflect(Reflector<CapsuleCollider>& r);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; } // 0 = x, 1 = y, 2 = z
    void setDirection(int axis);

protected:
    void shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace eng
