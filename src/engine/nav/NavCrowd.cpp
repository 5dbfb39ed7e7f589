#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace eng {
namespace {

constexpr int kFirstCapacity = 64;
// The crowd looks for a new agent's polygon within twice this radius across (and one and a half
// up), so it is never less than a metre: a walker standing a little off the mesh still joins.
constexpr float kLeastSearchRadius = 1.0f;
// Crowd moves smaller than this (metres, across) are the crowd's rounding, not a step.
constexpr float kStill = 1e-4f;
// An agent turns and speeds up at once, as it did on its own: the crowd only changes which way
// it goes, never how quickly it gets going.
constexpr float kAcceleration = 1e5f;

float flatDistance2(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.05f, a.height);
    p.maxAcceleration = kAcceleration;
    p.maxSpeed = std::max(0.0f, a.speed);
    // Others within this range are neighbours: kept apart while walking, pushed apart when
    // they touch. Two body widths: what is farther needs no steering yet, and a short range
    // keeps the neighbour search of a packed crowd small.
    p.collisionQueryRange = p.radius * 4.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    // Walkers keep their distance and queue behind each other. The crowd's sampled velocity
    // avoidance is left out: it sends a pack round the player in a closed ring, which stops
    // every shot of their own shooters, and it is the costly part of a crowd step.
    p.updateFlags = DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

// Walkers sent to one place stop where they meet the first of them to get there: one touching
// a neighbour that stands, with (nearly) the same destination, between it and where it goes,
// has arrived too. Otherwise all but the first would push on for ever toward a point that is
// taken, and squeeze the ones in front into each other.
constexpr float kSameDestination = 2.0f; // metres between destinations counted as one place
constexpr float kTouching = 0.1f;        // metres of air between two walkers that touch

bool standing(const NavMeshAgent& a) { return !a.hasPath() || a.isStopped || !(a.speed > 0.0f); }

bool meetsTheGathering(dtCrowd& crowd, const dtCrowdAgent& ag, const NavMeshAgent& a) {
    const glm::vec3 at(ag.npos[0], ag.npos[1], ag.npos[2]);
    const glm::vec3 goal = a.destination();
    for (int j = 0; j < ag.nneis; ++j) {
        const dtCrowdAgent* nei = crowd.getAgent(ag.neis[j].idx);
        const auto* other = nei ? static_cast<const NavMeshAgent*>(nei->params.userData) : nullptr;
        if (!other || !standing(*other) || glm::length(other->destination() - goal) > kSameDestination) continue;
        const glm::vec3 there(nei->npos[0], nei->npos[1], nei->npos[2]);
        const float gap = std::sqrt(flatDistance2(at, there)) - ag.params.radius - nei->params.radius;
        const glm::vec3 toOther(there.x - at.x, 0.0f, there.z - at.z), toGoal(goal.x - at.x, 0.0f, goal.z - at.z);
        if (gap <= kTouching && glm::dot(toOther, toGoal) > 0.0f) return true;
    }
    return false;
}

// The agents and their objects lie scattered over memory, and a crowd step is mostly waiting for
// them: the ones a few places ahead of agent i are fetched meanwhile (the agent first, its
// object once the agent is there).
void fetchAhead(const std::vector<NavMeshAgent*>& agents, size_t i) {
    constexpr size_t kAhead = 4;
    if (i + 2 * kAhead < agents.size()) __builtin_prefetch(agents[i + 2 * kAhead]);
    if (i + kAhead < agents.size()) {
        const auto* t = reinterpret_cast<const char*>(&agents[i + kAhead]->transform());
        __builtin_prefetch(t);
        __builtin_prefetch(t + 64);
    }
}

} // namespace

NavCrowd::NavCrowd() = default;
NavCrowd::~NavCrowd() { dtFreeCrowd(crowd_); }

NavCrowd& NavCrowd::current() { return World::current().extension<NavCrowd>(); }

void NavCrowd::add(NavMeshAgent& a) {
    if (a.crowdIndex_ < agents_.size() && agents_[a.crowdIndex_] == &a) return;
    a.crowdIndex_ = agents_.size();
    a.crowdSlot_ = -1;
    agents_.push_back(&a);
}

void NavCrowd::remove(NavMeshAgent& a) {
    const size_t i = a.crowdIndex_;
    if (i >= agents_.size() || agents_[i] != &a) return;
    if (crowd_ && a.crowdSlot_ >= 0) crowd_->removeAgent(a.crowdSlot_);
    a.crowdSlot_ = -1;
    agents_[i] = agents_.back();
    agents_[i]->crowdIndex_ = i;
    agents_.pop_back();
    a.crowdIndex_ = ~size_t{0};
}

void NavCrowd::rebuild(dtNavMesh* mesh) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_ = mesh;
    for (NavMeshAgent* a : agents_) a->crowdSlot_ = -1;
    if (!mesh) return;
    capacity_ = std::max(kFirstCapacity, capacity_);
    while (capacity_ < static_cast<int>(agents_.size())) capacity_ *= 2;
    maxRadius_ = kLeastSearchRadius;
    for (const NavMeshAgent* a : agents_) maxRadius_ = std::max(maxRadius_, a->radius);
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity_, maxRadius_, mesh)) {
        Log::error("Navigation crowd: Detour could not make a crowd; agents walk their paths on their own");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
}

void NavCrowd::stepFrame() {
    const uint64_t frame = Time::frameCount();
    if (frame == steppedFrame_) return;
    steppedFrame_ = frame;
    step(Time::deltaTime());
}

void NavCrowd::moveAlone(NavMeshAgent& a, const glm::vec3& from, float dt) {
    const glm::vec3 to = a.plan(from, dt);
    if (to != from) a.transform().setPosition(to);
    a.walked(from, to, to);
}

void NavCrowd::step(float dt) {
    // While time stands nobody moves, not even apart.
    if (!(dt > 0.0f) || agents_.empty()) return;
    NavMesh& nav = NavMesh::current();
    dtNavMesh* mesh = nav.detourMesh();
    bool tooSmall = static_cast<int>(agents_.size()) > capacity_;
    for (const NavMeshAgent* a : agents_) tooSmall = tooSmall || a->radius > maxRadius_;
    if (mesh != mesh_ || nav.generation() != meshGeneration_ || (mesh && (!crowd_ || tooSmall))) {
        meshGeneration_ = nav.generation();
        rebuild(mesh);
    }
    if (!crowd_) {
        for (NavMeshAgent* a : agents_) moveAlone(*a, a->transform().position(), dt);
        return;
    }

    // Each agent joins (again, when its transform was moved by hand) and asks for the velocity
    // that takes it where its path goes this frame.
    before_.resize(agents_.size());
    std::vector<glm::vec3>& planned = planned_;
    planned.resize(agents_.size());
    for (size_t i = 0; i < agents_.size(); ++i) {
        fetchAhead(agents_, i);
        NavMeshAgent& a = *agents_[i];
        const glm::vec3 at = a.transform().position();
        if (a.crowdSlot_ >= 0 && flatDistance2(at, a.placed_) + (at.y - a.placed_.y) * (at.y - a.placed_.y) > kStill * kStill) {
            crowd_->removeAgent(a.crowdSlot_);
            a.crowdSlot_ = -1;
        }
        if (a.crowdSlot_ < 0) {
            const dtCrowdAgentParams p = paramsOf(a);
            a.crowdSlot_ = crowd_->addAgent(&at.x, &p);
            a.placed_ = at;
        }
        dtCrowdAgent* ag = a.crowdSlot_ >= 0 ? crowd_->getEditableAgent(a.crowdSlot_) : nullptr;
        planned[i] = a.plan(at, dt);
        if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        const glm::vec3 want = planned[i] - at;
        ag->params = paramsOf(a); // speed and size may have changed since
        const float velocity[3] = {want.x / dt, 0.0f, want.z / dt};
        crowd_->requestMoveVelocity(a.crowdSlot_, velocity);
        before_[i] = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    }

    crowd_->update(dt, nullptr);

    for (size_t i = 0; i < agents_.size(); ++i) {
        fetchAhead(agents_, i);
        NavMeshAgent& a = *agents_[i];
        const glm::vec3 at = a.transform().position();
        const dtCrowdAgent* ag = a.crowdSlot_ >= 0 ? crowd_->getAgent(a.crowdSlot_) : nullptr;
        if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) {
            // Not on the crowd's mesh: it walks its path by itself, and tries to join again
            // next frame from where that took it.
            if (planned[i] != at) a.transform().setPosition(planned[i]);
            a.walked(at, planned[i], planned[i]);
            continue;
        }
        const glm::vec3 now(ag->npos[0], ag->npos[1], ag->npos[2]);
        if (flatDistance2(now, before_[i]) > kStill * kStill) {
            a.transform().setPosition(now);
            a.placed_ = now;
            a.walked(at, now, planned[i]);
        } else {
            a.walked(at, at, planned[i]);
        }
        if (!standing(a) && meetsTheGathering(*crowd_, *ag, a)) a.arrive();
    }
}

} // namespace eng
