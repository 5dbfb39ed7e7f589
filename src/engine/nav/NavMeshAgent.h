#pragma once
// Walks its object over the navigation mesh to a destination, one step each frame. Works with
// a kinematic rigid body on the same object (the body follows the transform).
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class NavMeshAgent : public Behaviour {
    RS_COMPONENT(NavMeshAgent, Behaviour)
public:
    static void reflect(Reflector<NavMeshAgent>& r);

    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    bool isStopped = false;
    bool updateRotation = true;

    // False (and the agent keeps still) when no path leads there.
    bool setDestination(const glm::vec3& target);
    glm::vec3 destination() const { return destination_; }
    bool hasPath() const { return !corners_.empty(); }
    // Along the path that is left: 0 once arrived, infinity while there is no path.
    float remainingDistance() const;
    void resetPath();
    // Puts the agent on the mesh point nearest to `position`.
    bool warp(const glm::vec3& position);
    const std::vector<glm::vec3>& path() const { return corners_; }

    void update() override;

private:
    glm::vec3 destination_{0.0f};
    std::vector<glm::vec3> corners_;
    size_t next_ = 0;
    bool arrived_ = false;
};

} // namespace eng
