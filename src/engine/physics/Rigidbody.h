#pragma once
// A body that the physics world moves (dynamic) or that follows its transform and pushes
// others (kinematic). Its colliders are the ones on its object and below, down to the next
// rigid body. Forces are gathered and applied at the next physics step; drag is applied by us
// every step as v <- v * max(0, 1 - drag * dt), so it means the same at any mass.
#include <optional>

#include "engine/core/GameObject.h"

namespace eng {

namespace detail {
struct BodyEntry;
class PhysicsWorld;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bit flags, combinable.
enum RigidbodyConstraints : int {
    ConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

class Rigidbody : public Component {
    RS_COMPONENT(Rigidbody, Component)
public:
    static void reflect(Reflector<Rigidbody>& r);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m); // finite and above 0
    float drag() const { return drag_; }
    void setDrag(float d); // finite and at least 0
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    float maxAngularVelocity() const { return maxAngularVelocity_; } // radians per second
    void setMaxAngularVelocity(float w);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(const glm::vec3& w);

    // The body's pose as the physics world has it (the transform's after each step).
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Moves the body (and its transform) at once.
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    // A kinematic body moves there in the next step and pushes what is in the way.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Strength F within radius R at distance d gives F * (1 - d / R) along the line from the
    // centre, lowered by upwardsModifier, to the body; nothing at or beyond R.
    void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Impulse);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::PhysicsWorld;
    friend class Collider;
    bool refuseVector(const glm::vec3& v, const char* what) const;
    void pushSettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = ConstraintsNone;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    // Kept here while the body is not in the world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Gathered until the next step.
    glm::vec3 pendingDeltaV_{0.0f};
    glm::vec3 pendingDeltaW_{0.0f};
    glm::vec3 pendingTorqueImpulse_{0.0f}; // torque-like terms that need the inertia
    std::optional<glm::vec3> movePosition_;
    std::optional<glm::quat> moveRotation_;
    detail::BodyEntry* body_ = nullptr;
};

} // namespace eng
