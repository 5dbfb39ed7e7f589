/*
 * Walks an agent along corner points that NavMesh finds once, when the destination is set. Update
 * only asks the crowd to step the frame; the crowd, as a friend, can reach plan(), which moves a
 * position along the corners, and walked(), which turns the object and checks for arrival. They
 * share corners_ and next_, the corner being walked to. Arriving empties the corners, so hasPath()
 * turns false while remainingDistance() reads 0.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/TurnTo.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace eng {

RS_REGISTER_COMPONENT(NavMeshAgent)

void NavMeshAgent::reflect(Reflector<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed).field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.field("radius", &NavMeshAgent::radius).field("height", &NavMeshAgent::height);
    r.field("isStopped", &NavMeshAgent::isStopped).field("updateRotation", &NavMeshAgent::updateRotation);
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Log::error(gameObject().path() + ": NavMeshAgent destination is not finite; it is refused");
        return false;
    }
    destination_ = target;
    corners_ = NavMesh::current().findPath(transform().position(), target);
    // The first corner is the start point snapped onto the mesh, so walking begins with the second
    // one.
    next_ = corners_.size() > 1 ? 1 : 0;
    arrived_ = false;
    return !corners_.empty();
}

void NavMeshAgent::resetPath() {
    corners_.clear();
    next_ = 0;
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    // With no mesh within 5 units, both the position and the path stay as they were. On success
    // the path is dropped, since its corners led from the old place.
    auto p = NavMesh::current().samplePosition(position, 5.0f);
    if (!p) return false;
    transform().setPosition(*p);
    resetPath();
    return true;
}

float NavMeshAgent::remainingDistance() const { return remainingDistanceUpTo(std::numeric_limits<float>::infinity()); }

float NavMeshAgent::remainingDistanceUpTo(float enough) const {
    if (arrived_) return 0.0f;
    if (corners_.empty()) return std::numeric_limits<float>::infinity();
    float d = 0.0f;
    glm::vec3 at = transform().position();
    // The sum may stop early, but is then already past `enough`: with 2 asked and stretches of
    // 1.5, 3 and 10 it returns 4.5. Infinity sums the whole path.
    for (size_t i = next_; i < corners_.size() && d <= enough; ++i) {
        d += glm::length(corners_[i] - at);
        at = corners_[i];
    }
    return d;
}

void NavMeshAgent::onEnable() {
    crowd_ = &NavCrowd::current();
    crowd_->add(*this);
}
void NavMeshAgent::onDisable() {
    if (crowd_) crowd_->remove(*this);
    crowd_ = nullptr;
}
void NavMeshAgent::update() {
    if (crowd_) crowd_->stepFrame();
}

glm::vec3 NavMeshAgent::plan(const glm::vec3& from, float dt) {
    heading_ = glm::vec3(0.0f);
    // Written as a negation so that a NaN speed also keeps the agent still.
    if (isStopped || corners_.empty() || !(speed > 0.0f)) return from;
    glm::vec3 pos = from;
    float budget = speed * dt;
    // What is left of the step after a corner goes into the next stretch: at speed 3.5 and dt 0.1
    // the budget is 0.35, so a corner 0.2 away leaves 0.15 to walk beyond it.
    while (budget > 0.0f && next_ < corners_.size()) {
        glm::vec3 to = corners_[next_] - pos;
        float d = glm::length(to);
        glm::vec3 flat(to.x, 0.0f, to.z);
        // A stretch that goes straight up or down has no flat direction to normalize, so the
        // heading of the stretch before it stays.
        if (glm::length(flat) > 1e-4f) heading_ = glm::normalize(flat);
        if (d > budget) {
            pos += to * (budget / d);
            budget = 0.0f;
        } else {
            pos = corners_[next_];
            budget -= d;
            ++next_;
        }
    }
    return pos;
}

void NavMeshAgent::walked(const glm::vec3& from, const glm::vec3& to, const glm::vec3& planned) {
    if (updateRotation) {
        // Along its path it faces the way the path goes; steered or pushed off it, the way it
        // really went.
        glm::vec3 went(to.x - from.x, 0.0f, to.z - from.z);
        glm::vec3 off(to.x - planned.x, 0.0f, to.z - planned.z);
        glm::vec3 face = glm::length(off) > 1e-3f && glm::length(went) > 1e-4f ? glm::normalize(went) : heading_;
        // The face is either a unit vector or zero, and zero means there is no direction to turn
        // to.
        if (glm::length(face) > 0.5f) turnTo(transform(), math::lookRotation(face));
    }
    if (corners_.empty() || isStopped || !(speed > 0.0f)) return;
    // Only whether it is within its stopping distance counts: the sum stops once past it.
    if (next_ >= corners_.size() || remainingDistanceUpTo(stoppingDistance) <= stoppingDistance) arrive();
}

// The flag must be set along with the clearing: without it, an empty path would read as an
// infinite distance.
void NavMeshAgent::arrive() {
    arrived_ = true;
    corners_.clear();
    next_ = 0;
}

} // namespace eng
