#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMesh.h"

namespace eng {

RS_REGISTER_COMPONENT(NavMeshAgent)

void NavMeshAgent::reflect(Reflector<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed).field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.field("isStopped", &NavMeshAgent::isStopped).field("updateRotation", &NavMeshAgent::updateRotation);
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Log::error(gameObject().path() + ": NavMeshAgent destination is not finite; it is refused");
        return false;
    }
    destination_ = target;
    corners_ = NavMesh::current().findPath(transform().position(), target);
    next_ = corners_.size() > 1 ? 1 : 0;
    arrived_ = false;
    return !corners_.empty();
}

void NavMeshAgent::resetPath() {
    corners_.clear();
    next_ = 0;
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    auto p = NavMesh::current().samplePosition(position, 5.0f);
    if (!p) return false;
    transform().setPosition(*p);
    resetPath();
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (arrived_) return 0.0f;
    if (corners_.empty()) return std::numeric_limits<float>::infinity();
    float d = 0.0f;
    glm::vec3 at = transform().position();
    for (size_t i = next_; i < corners_.size(); ++i) {
        d += glm::length(corners_[i] - at);
        at = corners_[i];
    }
    return d;
}

void NavMeshAgent::update() {
    if (isStopped || corners_.empty() || !(speed > 0.0f)) return;
    Transform& t = transform();
    glm::vec3 pos = t.position();
    float budget = speed * Time::deltaTime();
    while (budget > 0.0f && next_ < corners_.size()) {
        glm::vec3 to = corners_[next_] - pos;
        float d = glm::length(to);
        glm::vec3 flat(to.x, 0.0f, to.z);
        if (updateRotation && glm::length(flat) > 1e-4f) t.setRotation(math::lookRotation(glm::normalize(flat)));
        if (d > budget) {
            pos += to * (budget / d);
            budget = 0.0f;
        } else {
            pos = corners_[next_];
            budget -= d;
            ++next_;
        }
    }
    t.setPosition(pos);
    if (next_ >= corners_.size() || remainingDistance() <= stoppingDistance) {
        arrived_ = true;
        corners_.clear();
        next_ = 0;
    }
}

} // namespace eng
