#pragma once
// Moves its object along waypoints at a speed, facing where it goes; loops back to the first
// point or stops at the last. The path-following water enemy and traffic ride on it.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class PathMover : public Behaviour {
    RS_COMPONENT(PathMover, Behaviour)
public:
    static void reflect(Reflector<PathMover>& r);

    std::vector<glm::vec3> waypoints; // world positions
    float speed = 3.0f;
    bool loop = true;
    bool playOnStart = true;
    bool faceMovement = true;

    void startMoving();
    void stopMoving();
    bool isMoving() const { return moving_; }
    // A new path; the mover heads for its first point.
    void setPath(std::vector<glm::vec3> points);
    int targetIndex() const { return target_; }
    bool reachedEnd() const { return finished_; }

    void start() override;
    void update() override;

private:
    bool moving_ = false;
    bool finished_ = false;
    int target_ = 0;
};

} // namespace eng
