#include "engine/kit/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/kit/TrafficVehicle.h"
#include "engine/physics/Physics.h"

namespace eng {

RS_REGISTER_COMPONENT(TrafficSystem)

void TrafficSystem::reflect(Reflector<TrafficSystem>& r) {
    using T = TrafficSystem;
    r.field("lines", &T::lines).field("laneSpeeds", &T::laneSpeeds).field("defaultSpeed", &T::defaultSpeed);
    r.field("vehicleTemplates", &T::vehicleTemplates).field("poolSize", &T::poolSize);
    r.field("target", &T::target).field("targetTag", &T::targetTag).field("followTarget", &T::followTarget);
    r.field("laneLength", &T::laneLength).field("aheadDistance", &T::aheadDistance).field("behindDistance", &T::behindDistance);
    r.field("startClearance", &T::startClearance).field("minGap", &T::minGap).field("laneChangeTime", &T::laneChangeTime);
    r.field("resetDelay", &T::resetDelay).field("seed", &T::seed).field("vehiclesUnderSystem", &T::vehiclesUnderSystem);
    r.field("brakeMask", &T::brakeMask).field("brakeDistance", &T::brakeDistance).field("stopGap", &T::stopGap);
    r.field("brakeRate", &T::brakeRate).field("pullAwayRate", &T::pullAwayRate);
    r.field("keepClear", &T::keepClear).field("keepClearRadius", &T::keepClearRadius);
}

void TrafficSystem::awake() {
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    laneOrigin_.clear();
    laneDir_.clear();
    for (const auto& l : lines) {
        if (!l) {
            Log::error(gameObject().path() + ": TrafficSystem has an empty lane; the lane carries no traffic");
            laneOrigin_.push_back(glm::vec3(0.0f));
            laneDir_.push_back(glm::vec3(0.0f, 0.0f, 1.0f));
            continue;
        }
        laneOrigin_.push_back(l->transform().position());
        glm::vec3 f = l->transform().forward();
        f.y = 0.0f;
        laneDir_.push_back(glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0.0f, 0.0f, 1.0f));
    }
    buildPool();
}

void TrafficSystem::onDestroy() {
    // Vehicles at the scene root (the endless road's crashes read the tag of their root) go
    // with us; those under us go anyway.
    for (auto& v : pool_)
        if (v) eng::destroy(&v->gameObject());
    pool_.clear();
}

float TrafficSystem::random01() {
    // xorshift: the traffic's own sequence, fixed by its seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0x1000000);
}

void TrafficSystem::reservePool(int count) {
    if (count <= poolSize && static_cast<int>(pool_.size()) >= poolSize) return;
    poolSize = std::max(poolSize, count);
    buildPool();
}

void TrafficSystem::buildPool() {
    std::vector<const GameObject*> templates;
    for (const auto& t : vehicleTemplates)
        if (t) templates.push_back(t.get());
    if (templates.empty() || lines.empty() || poolSize <= 0) {
        if (poolSize > 0)
            Log::warning(gameObject().path() + ": TrafficSystem needs lanes and vehicle templates; the road stays empty");
        return;
    }
    pool_.reserve(static_cast<size_t>(poolSize));
    for (int i = static_cast<int>(pool_.size()); i < poolSize; ++i) {
        const GameObject& t = *templates[static_cast<size_t>(i) % templates.size()];
        GameObject* copy = instantiate(t, vehiclesUnderSystem ? &gameObject() : nullptr);
        if (!copy) return; // the copy's error is in the log; the pool stays as far as it got
        copy->setName(t.name() + "_" + std::to_string(i));
        copy->setActive(false);
        TrafficVehicle* v = copy->getComponent<TrafficVehicle>();
        if (!v) v = copy->addComponent<TrafficVehicle>();
        v->system_ = this;
        pool_.push_back(v);
    }
}

GameObject* TrafficSystem::targetObject() {
    if (!target && followTarget && !targetTag.empty()) target = GameObject::findWithTag(targetTag);
    return target.get();
}

void TrafficSystem::start() {
    GameObject* t = targetObject();
    if (followTarget && t) {
        const float here = laneDistanceOf(0, t->transform().position());
        fill(here + startClearance, here + aheadDistance);
    } else if (!followTarget && laneLength > 0.0f) {
        fill(0.0f, laneLength);
    }
}

float TrafficSystem::laneSpeed(int lane) const {
    if (lane >= 0 && static_cast<size_t>(lane) < laneSpeeds.size()) return laneSpeeds[static_cast<size_t>(lane)];
    return defaultSpeed;
}

glm::vec3 TrafficSystem::lanePoint(int lane, float distance) const {
    if (lane < 0 || static_cast<size_t>(lane) >= laneOrigin_.size()) return glm::vec3(0.0f);
    return laneOrigin_[static_cast<size_t>(lane)] + laneDir_[static_cast<size_t>(lane)] * distance;
}

glm::vec3 TrafficSystem::laneDirection(int lane) const {
    if (lane < 0 || static_cast<size_t>(lane) >= laneDir_.size()) return glm::vec3(0.0f, 0.0f, 1.0f);
    return laneDir_[static_cast<size_t>(lane)];
}

float TrafficSystem::laneDistanceOf(int lane, const glm::vec3& p) const {
    if (lane < 0 || static_cast<size_t>(lane) >= laneOrigin_.size()) return 0.0f;
    return glm::dot(p - laneOrigin_[static_cast<size_t>(lane)], laneDir_[static_cast<size_t>(lane)]);
}

int TrafficSystem::neighbour(int lane, int step) const {
    const int n = lane + step;
    if (n < 0 || n >= laneCount()) return -1;
    // Only a lane running the same way is a lane to move over to.
    if (glm::dot(laneDirection(lane), laneDirection(n)) < 0.99f) return -1;
    return n;
}

int TrafficSystem::activeCount() const {
    int n = 0;
    for (const auto& v : pool_)
        if (v && v->gameObject().activeSelf()) ++n;
    return n;
}

bool TrafficSystem::laneFree(int lane, float distance, const TrafficVehicle* except) const {
    for (const auto& ref : pool_) {
        const TrafficVehicle* v = ref.get();
        if (!v || v == except || !v->gameObject().activeSelf() || v->thrown_) continue;
        if (v->lane_ != lane && v->toLane_ != lane) continue;
        if (std::fabs(v->distance_ - distance) < minGap) return false;
    }
    return true;
}

TrafficVehicle* TrafficSystem::place(int lane, float distance) {
    for (auto& ref : pool_) {
        TrafficVehicle* v = ref.get();
        if (!v || v->gameObject().activeSelf()) continue;
        v->placeOn(*this, lane, distance);
        return v;
    }
    return nullptr;
}

void TrafficSystem::fill(float from, float to) {
    if (laneCount() == 0 || pool_.empty()) return;
    // Spread the pool over the stretch, lane after lane, leaving gaps where a lane is busy.
    const float span = std::max(1.0f, to - from);
    const int n = static_cast<int>(pool_.size());
    for (int i = 0; i < n; ++i) {
        const int lane = nextLane_;
        nextLane_ = (nextLane_ + 1) % laneCount();
        const float d = from + span * (static_cast<float>(i) + random01() * 0.8f) / static_cast<float>(n);
        if (placeable(lane, d)) place(lane, d);
    }
}

bool TrafficSystem::placeable(int lane, float distance, const TrafficVehicle* except) const {
    if (!laneFree(lane, distance, except)) return false;
    const glm::vec3 p = lanePoint(lane, distance);
    for (const glm::vec3& c : keepClear) {
        const float dx = p.x - c.x, dz = p.z - c.z;
        if (dx * dx + dz * dz < keepClearRadius * keepClearRadius) return false;
    }
    // Never on top of someone standing in the road.
    return !brakes() || !Physics::checkSphere(p, 3.0f, brakeMask, QueryTriggerInteraction::Ignore);
}

// How far the way ahead of a vehicle is clear of what it stops for: one sphere cast from its
// middle along its lane, so something touching its front half counts as well.
float TrafficSystem::clearAhead(const TrafficVehicle& v) const {
    constexpr float kRadius = 0.9f; // about the car's half width, from its sills to its roof
    const glm::vec3 dir = laneDirection(v.toLane_);
    const glm::vec3 from = v.transform().position() + glm::vec3(0.0f, 0.4f, 0.0f);
    RaycastHit hit;
    if (!Physics::sphereCast(from, kRadius, dir, &hit, v.halfLength_ + brakeDistance, brakeMask, QueryTriggerInteraction::Ignore))
        return brakeDistance + stopGap;
    return hit.distance - v.halfLength_;
}

// The speed each vehicle may drive this step: what stops it within the gap to the vehicle in
// front of it (in the lane it drives or moves to) or to the nearest obstacle ahead.
void TrafficSystem::planSpeeds() {
    for (auto& ref : pool_) {
        TrafficVehicle* v = ref.get();
        if (!v || !v->gameObject().activeSelf() || v->thrown_) continue;
        float gap = clearAhead(*v);
        for (const auto& other : pool_) {
            const TrafficVehicle* u = other.get();
            if (!u || u == v || !u->gameObject().activeSelf() || u->thrown_) continue;
            if (u->lane_ != v->toLane_ && u->toLane_ != v->toLane_) continue;
            if (u->distance_ <= v->distance_) continue;
            gap = std::min(gap, (u->distance_ - u->halfLength_) - (v->distance_ + v->halfLength_));
        }
        v->limit_ = std::sqrt(2.0f * brakeRate * std::max(0.0f, gap - stopGap));
    }
}

void TrafficSystem::recycle(TrafficVehicle& v) {
    v.gameObject().setActive(false);
    v.thrown_ = false;
}

void TrafficSystem::fixedUpdate() {
    if (pool_.empty()) return;
    const float dt = Time::deltaTime();
    GameObject* t = followTarget ? targetObject() : nullptr;
    const float here = t ? laneDistanceOf(0, t->transform().position()) : 0.0f;
    if (brakes()) planSpeeds();
    for (auto& ref : pool_) {
        TrafficVehicle* v = ref.get();
        if (!v || !v->gameObject().activeSelf()) continue;
        v->step(dt);
        if (v->thrown_) {
            if (v->thrownTime_ >= resetDelay) recycle(*v);
            continue;
        }
        if (t) {
            const float rel = v->distance_ - here;
            if (rel < -behindDistance || rel > aheadDistance + minGap) recycle(*v);
        } else if (laneLength > 0.0f && v->distance_ > laneLength) {
            // Looping streets: back to the start of the lane when that stretch is clear.
            const float d = v->distance_ - laneLength;
            if (placeable(v->toLane_, d, v)) v->placeOn(*this, v->toLane_, d);
            else recycle(*v);
        }
    }
    // Keep the road busy: one free vehicle a step comes back at the far end of the stretch
    // (or at the start of a looping lane), in the next lane whose far end is clear.
    for (int tries = 0; tries < laneCount(); ++tries) {
        const int lane = nextLane_;
        nextLane_ = (nextLane_ + 1) % laneCount();
        const float d = t ? here + aheadDistance - random01() * minGap : (laneLength > 0.0f ? 0.0f : -1.0f);
        if (!t && laneLength <= 0.0f) break;
        if (!placeable(lane, d)) continue;
        place(lane, d);
        break;
    }
}

} // namespace eng
