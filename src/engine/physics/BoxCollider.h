#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
    RS_COMPONENT(BoxCollider, Collider)
public:
    static void reflect(Reflector<BoxCollider>& r);
    glm::vec3 size() const { return size_; }
    // Every side must be a finite number above 0; anything else is refused with an error.
    void setSize(const glm::vec3& s);

protected:
    void shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

} // namespace eng
