#pragma once
// Queries against the physics world and its global settings. Casts hit every layer except
// "Ignore Raycast" unless given a mask; they hit triggers unless told not to; a cast that
// starts inside a collider does not hit that collider.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's attached body, or null
    GameObject* gameObject() const; // the collider's object
    Transform* transform() const;   // the rigid body's transform if any, else the collider's
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit = nullptr,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere; the order is not defined.
    static std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into a list the caller keeps (emptied first): once it has grown to the usual
    // count, a query allocates nothing. Answers how many it found.
    static size_t overlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& results, int layerMask = AllLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool checkSphere(const glm::vec3& centre, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // What UseGlobal means for triggers (true: queries hit them).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);

    // The collision matrix: layers whose pairs neither collide nor trigger.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    // Pushes transform changes into the physics world now (queries do this on their own).
    static void syncTransforms();
};

} // namespace eng
