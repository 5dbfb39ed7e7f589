#pragma once
// What a collision callback receives: the other side of the contact, its contact points and
// the relative velocity. Normals point from the other body toward the receiver, so a handler
// can push itself away along them.
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class GameObject;
class Collider;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; // from the other body toward the receiver
    float separation = 0.0f; // negative while the bodies overlap
};

struct Collision {
    GameObject* gameObject = nullptr; // the other side: its rigid body's object, else the collider's
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other rigid body, or null for a static collider
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f}; // the other's velocity minus the receiver's

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

} // namespace eng
