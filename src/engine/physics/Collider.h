#pragma once
// The common part of the box, sphere and capsule colliders: centre, trigger flag, enabled,
// the rigid body it belongs to and its world bounds. A collider belongs to the nearest rigid
// body on its own object or above it; without one it is static and moves with its transform.
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

namespace eng {

class Rigidbody;
namespace detail {
struct ColliderEntry;
class PhysicsWorld;
}

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p) const;
    bool intersects(const Bounds& other) const;
};

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in world space, with its transform's scale applied.
struct ColliderGeometry {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f}; // box
    float radius = 0.5f;         // sphere and capsule
    float halfSegment = 0.0f;    // capsule: half the distance between its end spheres' centres
    int axis = 1;                // capsule: 0 = x, 1 = y, 2 = z of its object
};

// The largest size or offset a collider may be given in a document, in metres: a world is a
// few hundred metres across, and far larger values only make physics and navigation slow or
// unstable.
constexpr double kMaxColliderExtent = 1e5;

class Collider : public Behaviour {
    RS_COMPONENT(Collider, Behaviour)
public:
    static void reflect(Reflector<Collider>& r);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    glm::vec3 center() const { return center_; }
    void setCenter(const glm::vec3& c);

    // The rigid body this collider moves with (nearest above, its own object included), or null.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds.
    Bounds bounds() const;
    ColliderGeometry geometry() const;
    // The point of the collider nearest to a world point (the point itself when inside).
    glm::vec3 closestPoint(const glm::vec3& worldPoint) const;
    bool containsPoint(const glm::vec3& worldPoint) const;

    void onEnable() override;
    void onDisable() override;

protected:
    // Shape-specific part of geometry(): fills kind and size from the fields and the scale.
    virtual void shapeGeometry(ColliderGeometry& g, const glm::vec3& scale) const = 0;
    // Tells the physics world that the shape changed.
    void shapeChanged();
    static bool checkSize(float value, const char* what, const Component& c);

private:
    friend class detail::PhysicsWorld;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    detail::ColliderEntry* entry_ = nullptr;
};

namespace geom {
glm::vec3 closestPoint(const ColliderGeometry& g, const glm::vec3& p);
Bounds bounds(const ColliderGeometry& g);
} // namespace geom

} // namespace eng
