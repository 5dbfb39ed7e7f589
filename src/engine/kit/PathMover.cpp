/*
 * Walks an object along waypoints by spending a distance of speed times delta time each update.
 * The target index advances on arrival, then wraps or ends the run depending on loop. Stopping
 * leaves that index alone, so starting again resumes toward the same point, while setPath goes
 * back to the first.
 */
#include "engine/kit/PathMover.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace eng {

RS_REGISTER_COMPONENT(PathMover)

void PathMover::reflect(Reflector<PathMover>& r) {
    r.field("waypoints", &PathMover::waypoints).field("speed", &PathMover::speed).field("loop", &PathMover::loop);
    r.field("playOnStart", &PathMover::playOnStart).field("faceMovement", &PathMover::faceMovement);
    r.method("StartMoving", &PathMover::startMoving).method("StopMoving", &PathMover::stopMoving);
}

void PathMover::start() {
    if (playOnStart) startMoving();
}

void PathMover::startMoving() {
    if (waypoints.empty()) {
        Log::error(gameObject().path() + ": PathMover has no waypoints to follow");
        return;
    }
    moving_ = true;
    finished_ = false;
}

void PathMover::stopMoving() { moving_ = false; }

void PathMover::setPath(std::vector<glm::vec3> points) {
    waypoints = std::move(points);
    target_ = 0;
    finished_ = false;
}

void PathMover::update() {
    // Written as a negated comparison so that a NaN speed is turned away too.
    if (!moving_ || waypoints.empty() || !(speed > 0.0f)) return;
    Transform& t = transform();
    glm::vec3 pos = t.position();
    // With a budget of 5, a point 3 m away is reached and 2 m go toward the next.
    float budget = speed * Time::deltaTime();
    // Spend the whole step's distance, turning corners within the step.
    for (int guard = 0; guard < 64 && budget > 0.0f; ++guard) {
        // The list can be changed from outside between updates, so the index may lie past its end.
        if (target_ >= static_cast<int>(waypoints.size())) target_ = 0;
        glm::vec3 goal = waypoints[static_cast<size_t>(target_)];
        glm::vec3 to = goal - pos;
        float d = glm::length(to);
        if (faceMovement && d > 1e-4f) t.setRotation(math::lookRotation(to / d, {0, 1, 0}));
        if (d > budget) {
            pos += to * (budget / d);
            break;
        }
        pos = goal;
        budget -= d;
        if (target_ + 1 >= static_cast<int>(waypoints.size()) && !loop) {
            moving_ = false;
            finished_ = true;
            break;
        }
        target_ = (target_ + 1) % static_cast<int>(waypoints.size());
        // A single point is its own successor; its zero-length legs spend no budget and would
        // repeat until the guard runs out.
        if (waypoints.size() == 1) break;
    }
    t.setPosition(pos);
}

} // namespace eng
