#pragma once
// Walks its object over the navigation mesh to a destination, one step each frame, as one of
// the scene's crowd (see NavCrowd): agents near each other keep apart and do not stand inside
// each other. Works with a kinematic rigid body on the same object (the body
// follows the transform).
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class NavCrowd;

class NavMeshAgent : public Behaviour {
    RS_COMPONENT(NavMeshAgent, Behaviour)
public:
    static void reflect(Reflector<NavMeshAgent>& r);

    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    // The room it takes among the other agents: a circle this wide round it, this tall.
    float radius = 0.5f;
    float height = 2.0f;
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

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    friend class NavCrowd;
    // Where its path takes it this frame from `from`, at its speed (`from` when it keeps still);
    // passes the corners on the way.
    glm::vec3 plan(const glm::vec3& from, float dt);
    // The path left, summed only until it is past `enough`.
    float remainingDistanceUpTo(float enough) const;
    // Faces the way it went, and ends the path once the destination is reached.
    void walked(const glm::vec3& from, const glm::vec3& to, const glm::vec3& planned);
    void arrive();

    glm::vec3 destination_{0.0f};
    std::vector<glm::vec3> corners_;
    size_t next_ = 0;
    bool arrived_ = false;
    glm::vec3 heading_{0.0f}; // of the last stretch of path the plan walked
    // In the crowd: its slot there (-1 while it has none), its place in the crowd's list, and
    // where the crowd last left its transform (anywhere else means it was moved by hand).
    // The crowd it joined when enabled (found once: every agent's update asks it for the frame).
    NavCrowd* crowd_ = nullptr;
    int crowdSlot_ = -1;
    size_t crowdIndex_ = ~size_t{0};
    glm::vec3 placed_{0.0f};
};

} // namespace eng
