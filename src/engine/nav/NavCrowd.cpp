#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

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
// Others within this many radii are neighbours: kept apart while walking, pushed apart when they
// touch. Two body widths: what is farther needs no steering yet.
constexpr float kRangeInRadii = 4.0f;
// The nearest this many neighbours steer an agent.
constexpr int kNeighbours = 6;
// Each agent keeps the others within its range and this much more (a share of the widest
// range) as the ones to look at for its neighbours, until one of the crowd has gone half as far
// from where it stood when they were gathered: no one it did not keep can have come into its
// range meanwhile, so the crowd need not search its grid every step.
constexpr float kMarginInRanges = 0.25f;
constexpr float kSeparationWeight = 2.0f;
// Touching agents are pushed apart in a few rounds, each undoing this much of half the overlap.
constexpr int kResolveRounds = 4;
constexpr float kResolveFactor = 0.7f;
// Pairs of neighbours this much (metres) or less from touching are the ones the later rounds
// look at, while the pushes cannot have closed more than that (in a dense pack, about half).
constexpr float kCloseGap = 0.4f;
// What the rounding of a few float operations may take off a distance between two agents: a
// millimetre, and a little more far from the origin, where floats are coarser.
constexpr float kRoundingSlack = 1e-3f, kRoundingShare = 1e-6f;
// The polygons a move along the mesh may cross in one frame.
constexpr int kMaxVisited = 16;
// The crowd's own searches on the mesh need few nodes.
constexpr int kQueryNodes = 512;

float flatDistance2(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float sqr(float v) { return v * v; }
// (std::copy of three floats becomes a call to memcpy, several times per agent and step.)
void copy3(const float* from, float* to) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }
float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
float lengthSqr3(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
// dest = a + b * s, component by component, in this order (the crowd's results are kept to the
// last bit whatever the grid's order, so every sum is written out the same way everywhere).
void madd(float* dest, const float* a, const float* b, float s) {
    dest[0] = a[0] + b[0] * s;
    dest[1] = a[1] + b[1] * s;
    dest[2] = a[2] + b[2] * s;
}

bool standing(const NavMeshAgent& a) { return !a.hasPath() || a.isStopped || !(a.speed > 0.0f); }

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

// What a crowd step keeps of an agent is split by how often it is read: a slot holds what the
// step reads of the agent itself, once or twice a step; its body, neighbours and push are read
// for every neighbour in every round, so they lie in small arrays of their own that stay in the
// cache however large the crowd.
struct NavCrowd::Slot {
    NavMeshAgent* owner = nullptr; // none: the slot is free
    bool walking = false;          // placed on a polygon of the mesh
    dtPolyRef poly = 0;
    float desiredSpeed = 0.0f;
    float asked[3] = {0, 0, 0}; // the velocity its path asks for
    float dvel[3] = {0, 0, 0};  // that, steered away from its neighbours
    float vel[3] = {0, 0, 0};
    float from[3] = {0, 0, 0}; // where this step started, on polygon `poly`
};

struct NavCrowd::Body {
    float pos[3] = {0, 0, 0};
    float radius = 0.0f, height = 0.0f;
};

float NavCrowd::rangeOf(const Body& b) { return b.radius * kRangeInRadii; }

// The nearest neighbours, nearest first; and where the agent stood when the others to look at
// for them were gathered (`first` and `count` in the crowd's list of them).
struct NavCrowd::Near {
    int count = 0;
    int who[kNeighbours] = {};
    uint32_t first = 0, candidates = 0;
    float gatheredAt[3] = {0, 0, 0};
};

// An agent's destination and whether it stands (a free slot does not), kept as they change
// during the step so that a neighbour's are read here rather than from its agent somewhere else
// in memory.
struct NavCrowd::Goal {
    glm::vec3 destination{0.0f};
    bool standing = false;
};

struct NavCrowd::Push {
    float disp[3] = {0, 0, 0};
    float weight = 0.0f; // how many it touches
};

// Two neighbours that may touch this step: `other` is one of `self`'s.
struct NavCrowd::Pair {
    int self, other;
};

struct NavCrowd::GridEntry {
    float x, y, z, height;
    int slot;
};

NavCrowd::NavCrowd() = default;
NavCrowd::~NavCrowd() { dtFreeNavMeshQuery(query_); }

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
    if (query_ && a.crowdSlot_ >= 0) free(a.crowdSlot_);
    a.crowdSlot_ = -1;
    agents_[i] = agents_.back();
    agents_[i]->crowdIndex_ = i;
    agents_.pop_back();
    a.crowdIndex_ = ~size_t{0};
}

void NavCrowd::rebuild(dtNavMesh* mesh) {
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    mesh_ = mesh;
    slots_.clear();
    bodies_.clear(), near_.clear(), goals_.clear(), pushes_.clear();
    for (NavMeshAgent* a : agents_) a->crowdSlot_ = -1;
    neighbourhoodsStale_ = true;
    if (!mesh) return;
    capacity_ = std::max(kFirstCapacity, capacity_);
    while (capacity_ < static_cast<int>(agents_.size())) capacity_ *= 2;
    maxRadius_ = kLeastSearchRadius;
    for (const NavMeshAgent* a : agents_) maxRadius_ = std::max(maxRadius_, a->radius);
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh, kQueryNodes))) {
        Log::error("Navigation crowd: Detour could not start a query on the mesh; agents walk their paths on their own");
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
        return;
    }
    const size_t capacity = static_cast<size_t>(capacity_);
    slots_.resize(capacity), bodies_.resize(capacity), near_.resize(capacity), goals_.resize(capacity), pushes_.resize(capacity);
}

int NavCrowd::place(NavMeshAgent& a, const glm::vec3& at) {
    int index = -1;
    for (int i = 0; i < capacity_; ++i)
        if (!slots_[static_cast<size_t>(i)].owner) {
            index = i;
            break;
        }
    if (index < 0) return -1;
    Slot& s = slots_[static_cast<size_t>(index)];
    Body& b = bodies_[static_cast<size_t>(index)];
    s = Slot{}, b = Body{}, near_[static_cast<size_t>(index)] = Near{}, pushes_[static_cast<size_t>(index)] = Push{};
    goals_[static_cast<size_t>(index)] = Goal{glm::vec3(0.0f), true};
    s.owner = &a;
    b.radius = std::max(0.01f, a.radius);
    b.height = std::max(0.05f, a.height);
    neighbourhoodsStale_ = true;
    const dtQueryFilter filter;
    const float extents[3] = {maxRadius_ * 2.0f, maxRadius_ * 1.5f, maxRadius_ * 2.0f};
    float nearest[3] = {at.x, at.y, at.z};
    dtPolyRef poly = 0;
    if (dtStatusFailed(query_->findNearestPoly(&at.x, extents, &filter, &poly, nearest))) {
        nearest[0] = at.x, nearest[1] = at.y, nearest[2] = at.z;
        poly = 0;
    }
    std::copy(nearest, nearest + 3, b.pos);
    s.poly = poly;
    s.walking = poly != 0;
    return index;
}

void NavCrowd::free(int slot) {
    const size_t i = static_cast<size_t>(slot);
    slots_[i] = Slot{}, bodies_[i] = Body{}, near_[i] = Near{}, goals_[i] = Goal{}, pushes_[i] = Push{};
    neighbourhoodsStale_ = true;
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

void NavCrowd::buildGrid() {
    // Cells at least as wide as the widest neighbour range and the margin, so that the others an
    // agent keeps to look at lie in the three by three cells round its own; wider where the
    // agents are spread so thin that so many cells would stand mostly empty.
    grid_.resize(active_.size());
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f, widest = 0.05f;
    for (size_t k = 0; k < active_.size(); ++k) {
        const float* pos = bodies_[static_cast<size_t>(active_[k])].pos;
        widest = std::max(widest, rangeOf(bodies_[static_cast<size_t>(active_[k])]));
        minX = k ? std::min(minX, pos[0]) : pos[0], maxX = k ? std::max(maxX, pos[0]) : pos[0];
        minZ = k ? std::min(minZ, pos[2]) : pos[2], maxZ = k ? std::max(maxZ, pos[2]) : pos[2];
    }
    // (An agent somewhere without end shares the one cell of everyone: slow, never wrong.)
    const float spanX = std::isfinite(maxX - minX) ? maxX - minX : 0.0f;
    const float spanZ = std::isfinite(maxZ - minZ) ? maxZ - minZ : 0.0f;
    const float most = 4.0f * static_cast<float>(active_.size()) + 64.0f;
    margin_ = widest * kMarginInRanges;
    extent_ = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minZ), std::fabs(maxZ)}) + margin_;
    cellSize_ = widest + margin_;
    while ((spanX / cellSize_ + 1.0f) * (spanZ / cellSize_ + 1.0f) > most) cellSize_ *= 1.5f;
    gridOrigin_ = {std::isfinite(minX) ? minX : 0.0f, std::isfinite(minZ) ? minZ : 0.0f};
    gridWidth_ = static_cast<int>(spanX / cellSize_) + 1;
    gridHeight_ = static_cast<int>(spanZ / cellSize_) + 1;
    // One counting sort by cell, each cell's agents in slot order.
    cellStart_.assign(static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridHeight_) + 1, 0);
    cellOfEntry_.resize(active_.size());
    for (size_t k = 0; k < active_.size(); ++k) {
        const float* pos = bodies_[static_cast<size_t>(active_[k])].pos;
        const uint32_t cell = static_cast<uint32_t>(cellRow(pos[2]) * gridWidth_ + cellColumn(pos[0]));
        cellOfEntry_[k] = cell;
        ++cellStart_[cell + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t k = 0; k < active_.size(); ++k) {
        const size_t i = static_cast<size_t>(active_[k]);
        const float* pos = bodies_[i].pos;
        grid_[cellFill_[cellOfEntry_[k]]++] = GridEntry{pos[0], pos[1], pos[2], bodies_[i].height, active_[k]};
    }
}

namespace {
int cellIn(float offset, float cell, int cells) {
    const float c = std::floor(offset / cell);
    return c > 0.0f ? static_cast<int>(std::min(c, static_cast<float>(cells - 1))) : 0;
}
} // namespace

int NavCrowd::cellColumn(float x) const { return cellIn(x - gridOrigin_.x, cellSize_, gridWidth_); }
int NavCrowd::cellRow(float z) const { return cellIn(z - gridOrigin_.y, cellSize_, gridHeight_); }

// Gathers, for every agent on the mesh, the others it will look at for its neighbours until they
// are gathered again: those in its range and the margin, at a height it could meet them, found
// from the grid a row of cells at a time.
void NavCrowd::gatherNeighbourhoods() {
    // Who is in the crowd changes only by a join or a leave, which make the neighbourhoods stale.
    active_.clear();
    walkers_.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].owner) {
            active_.push_back(static_cast<int>(i));
            if (slots_[i].walking) walkers_.push_back(static_cast<int>(i));
        }
    buildGrid();
    // Each entry a row of cells holds is written, and kept only if it is near (no branch to
    // mispredict): the list is grown ahead of a row, and `used` of it are kept.
    uint32_t used = 0;
    for (int i : active_) {
        Near& n = near_[static_cast<size_t>(i)];
        copy3(bodies_[static_cast<size_t>(i)].pos, n.gatheredAt);
    }
    for (int slot : walkers_) {
        const Body& b = bodies_[static_cast<size_t>(slot)];
        Near& n = near_[static_cast<size_t>(slot)];
        const float reach = rangeOf(b) + margin_;
        const float x = b.pos[0], y = b.pos[1], z = b.pos[2], reach2 = sqr(reach), height = b.height;
        const int x0 = cellColumn(x - reach), x1 = cellColumn(x + reach);
        const int z0 = cellRow(z - reach), z1 = cellRow(z + reach);
        n.first = used;
        for (int row = z0; row <= z1; ++row) {
            const size_t first = static_cast<size_t>(row * gridWidth_ + x0), last = static_cast<size_t>(row * gridWidth_ + x1);
            const uint32_t begin = cellStart_[first], end = cellStart_[last + 1];
            if (candidates_.size() < used + (end - begin)) candidates_.resize(std::max<size_t>(2 * candidates_.size(), used + (end - begin) + 64));
            int* out = candidates_.data();
            for (uint32_t k = begin; k < end; ++k) {
                const GridEntry& e = grid_[k];
                const float dx = x - e.x, dy = y - e.y, dz = z - e.z;
                out[used] = e.slot;
                used += (e.slot != slot) & (dx * dx + dz * dz <= reach2) & (std::fabs(dy) < (height + e.height) / 2.0f + margin_);
            }
        }
        n.candidates = used - n.first;
    }
    neighbourhoodsStale_ = false;
}

// Keeps the nearest kNeighbours, nearest first; of two as near, the one in the lower slot, so
// that who steers whom does not depend on the order they were found in. Each candidate is ranked
// by one number, its squared distance (a float of no sign orders as its bits do) above its slot,
// and those out of range by the largest number of all; it passes down the sorted few as a
// pebble through a row of sieves, each place keeping the smaller of what it held and what came,
// and handing on the larger. No step of that depends on the distances, so a dense pack, whose
// candidates come in no order of distance, costs no mispredicted branch per candidate.
void NavCrowd::findNeighbours(int slot) {
    const Body& b = bodies_[static_cast<size_t>(slot)];
    Near& n = near_[static_cast<size_t>(slot)];
    constexpr uint64_t kNone = ~uint64_t{0};
    // The nearest so far, kept here rather than in the slot so that they stay in registers.
    uint64_t nearest[kNeighbours];
    std::fill(nearest, nearest + kNeighbours, kNone);
    const float x = b.pos[0], y = b.pos[1], z = b.pos[2], range2 = sqr(rangeOf(b)), height = b.height;
    const int* candidate = candidates_.data() + n.first;
    for (uint32_t k = 0; k < n.candidates; ++k) {
        const int other = candidate[k];
        const Body& e = bodies_[static_cast<size_t>(other)];
        const float dx = x - e.pos[0], dy = y - e.pos[1], dz = z - e.pos[2];
        const float d2 = dx * dx + dz * dz;
        const bool near = (std::fabs(dy) < (height + e.height) / 2.0f) & (d2 <= range2);
        uint64_t key = (uint64_t{std::bit_cast<uint32_t>(d2)} << 32 | static_cast<uint32_t>(other)) | (uint64_t{near} - 1);
        for (uint64_t& place : nearest) {
            const bool nearer = key < place;
            const uint64_t kept = nearer ? key : place;
            key = nearer ? place : key;
            place = kept;
        }
    }
    int count = 0;
    for (int j = 0; j < kNeighbours; ++j) {
        n.who[j] = static_cast<int>(static_cast<uint32_t>(nearest[j]));
        count += nearest[j] != kNone;
    }
    n.count = count;
}

bool NavCrowd::meetsTheGathering(int slot, const NavMeshAgent& a) const {
    // Walkers sent to one place stop where they meet the first of them to get there: one
    // touching a neighbour that stands, with (nearly) the same destination, between it and where
    // it goes, has arrived too. Otherwise all but the first would push on for ever toward a point
    // that is taken, and squeeze the ones in front into each other.
    constexpr float kSameDestination = 2.0f; // metres between destinations counted as one place
    constexpr float kTouching = 0.1f;        // metres of air between two walkers that touch
    const Body& b = bodies_[static_cast<size_t>(slot)];
    const Near& n = near_[static_cast<size_t>(slot)];
    const glm::vec3 at(b.pos[0], b.pos[1], b.pos[2]);
    const glm::vec3 goal = a.destination();
    for (int j = 0; j < n.count; ++j) {
        const size_t other = static_cast<size_t>(n.who[j]);
        const Goal& nei = goals_[other];
        if (!nei.standing || glm::length(nei.destination - goal) > kSameDestination) continue;
        const Body& there = bodies_[other];
        const glm::vec3 p(there.pos[0], there.pos[1], there.pos[2]);
        const float gap = std::sqrt(flatDistance2(at, p)) - b.radius - there.radius;
        const glm::vec3 toOther(p.x - at.x, 0.0f, p.z - at.z), toGoal(goal.x - at.x, 0.0f, goal.z - at.z);
        if (gap <= kTouching && glm::dot(toOther, toGoal) > 0.0f) return true;
    }
    return false;
}

void NavCrowd::move(float dt) {
    if (neighbourhoodsStale_) gatherNeighbourhoods();
    for (int i : walkers_) findNeighbours(i);

    // Each walks the way its path asks, turned away from the neighbours in its range (the nearer,
    // the more), never faster than its path would take it.
    for (int i : walkers_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        const float* pos = bodies_[static_cast<size_t>(i)].pos;
        const Near& n = near_[static_cast<size_t>(i)];
        copy3(s.asked, s.dvel);
        s.desiredSpeed = length3(s.asked);
        const float range = rangeOf(bodies_[static_cast<size_t>(i)]), inverseRange = 1.0f / range;
        float w = 0.0f;
        float disp[3] = {0, 0, 0};
        for (int j = 0; j < n.count; ++j) {
            const float* other = bodies_[static_cast<size_t>(n.who[j])].pos;
            const float diff[3] = {pos[0] - other[0], 0.0f, pos[2] - other[2]};
            const float d2 = lengthSqr3(diff);
            if (d2 < 0.00001f || d2 > sqr(range)) continue;
            const float d = std::sqrt(d2);
            const float weight = kSeparationWeight * (1.0f - sqr(d * inverseRange));
            madd(disp, disp, diff, weight / d);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            madd(s.dvel, s.dvel, disp, 1.0f / w);
            const float speed2 = lengthSqr3(s.dvel), desired2 = sqr(s.desiredSpeed);
            // Scaled by the ratio of the squares, as Detour does: a little slower than the
            // path's speed when turned away, which lets a pack thin out.
            if (speed2 > desired2)
                for (float& v : s.dvel) v *= desired2 / speed2;
        }
    }
    for (int i : walkers_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        float* pos = bodies_[static_cast<size_t>(i)].pos;
        copy3(pos, s.from);
        const float maxDelta = kAcceleration * dt;
        float dv[3] = {s.dvel[0] - s.vel[0], s.dvel[1] - s.vel[1], s.dvel[2] - s.vel[2]};
        const float ds = length3(dv);
        if (ds > maxDelta)
            for (float& v : dv) v *= maxDelta / ds;
        for (int k = 0; k < 3; ++k) s.vel[k] = s.vel[k] + dv[k];
        if (length3(s.vel) > 0.0001f)
            madd(pos, pos, s.vel, dt);
        else
            std::fill(s.vel, s.vel + 3, 0.0f);
    }

    // Agents that overlap are pushed apart, each by its share of the overlap with every
    // neighbour it touches, in a few rounds. In a dense pack most of the pairs of neighbours do
    // not touch, and which do follows no pattern: each round first finds the touching pairs
    // without a branch, then works through those alone, each agent's in the order of its
    // neighbours (so that its push is summed as it always was).
    pairs_.resize(walkers_.size() * kNeighbours);
    uint32_t pairCount = 0;
    for (int i : walkers_) {
        const Near& n = near_[static_cast<size_t>(i)];
        // Every place is written, and only those of neighbours kept (no branch on how many).
        for (int j = 0; j < kNeighbours; ++j) {
            pairs_[pairCount] = Pair{i, n.who[j]};
            pairCount += j < n.count;
        }
    }
    touching_.resize(pairCount);
    close_.resize(pairCount);
    const Pair* pairs = pairs_.data();
    Pair* touchingPairs = touching_.data();
    Pair* closePairs = close_.data();
    Body* bodies = bodies_.data();
    // The first round also keeps the pairs less than kCloseGap from touching. The rounds after
    // look only at those for as long as the pushes so far cannot have closed that gap: no two
    // agents have come nearer than twice the farthest any one has been pushed.
    uint32_t closeCount = 0;
    float pushedSoFar = 0.0f;
    const float rounding = kRoundingSlack + kRoundingShare * extent_;
    // Lists the pairs of `list` that touch (and, in the first round, those that are close).
    auto findTouching = [&](const Pair* list, uint32_t count, auto keepClose) {
        uint32_t touching = 0;
        for (uint32_t k = 0; k < count; ++k) {
            const Body& a = bodies[list[k].self];
            const Body& b = bodies[list[k].other];
            const float dx = a.pos[0] - b.pos[0], dz = a.pos[2] - b.pos[2], d2 = dx * dx + dz * dz;
            touchingPairs[touching] = list[k];
            touching += !(d2 > sqr(a.radius + b.radius));
            if constexpr (keepClose) {
                closePairs[closeCount] = list[k];
                closeCount += !(d2 > sqr(a.radius + b.radius + kCloseGap));
            }
        }
        return touching;
    };
    for (int round = 0; round < kResolveRounds; ++round) {
        uint32_t touching = 0;
        if (round == 0)
            touching = findTouching(pairs, pairCount, std::true_type{});
        else if (2.0f * pushedSoFar + rounding <= kCloseGap)
            touching = findTouching(closePairs, closeCount, std::false_type{});
        else
            touching = findTouching(pairs, pairCount, std::false_type{});
        for (uint32_t t = 0; t < touching; ++t) {
            const int i = touchingPairs[t].self, other = touchingPairs[t].other;
            const float* a = bodies[i].pos;
            const float* b = bodies[other].pos;
            const float reach = bodies[i].radius + bodies[other].radius;
            float diff[3] = {a[0] - b[0], 0.0f, a[2] - b[2]};
            const float dist = std::sqrt(lengthSqr3(diff));
            float pen = reach - dist;
            if (dist < 0.0001f) {
                // On top of each other: the two go opposite ways across where they walk.
                const float* dvel = slots_[static_cast<size_t>(i)].dvel;
                if (i > other) {
                    diff[0] = -dvel[2], diff[2] = dvel[0];
                } else {
                    diff[0] = dvel[2], diff[2] = -dvel[0];
                }
                diff[1] = 0.0f;
                pen = 0.01f;
            } else {
                pen = (1.0f / dist) * (pen * 0.5f) * kResolveFactor;
            }
            Push& push = pushes_[static_cast<size_t>(i)];
            madd(push.disp, push.disp, diff, pen);
            push.weight += 1.0f;
        }
        float farthest2 = 0.0f;
        for (int i : walkers_) {
            float* pos = bodies[i].pos;
            Push& push = pushes_[static_cast<size_t>(i)];
            // Each push is the mean of its agent's; one that touches nobody has none (and
            // dividing it by one keeps it so, without a branch).
            const float iw = 1.0f / std::max(push.weight, 1.0f);
            for (float& d : push.disp) d *= iw;
            for (int k = 0; k < 3; ++k) pos[k] = pos[k] + push.disp[k];
            farthest2 = std::max(farthest2, sqr(push.disp[0]) + sqr(push.disp[2]));
            push = Push{}; // ready for the next round (or step)
        }
        // (A push of no finite size leaves nothing to be sure of.)
        pushedSoFar = std::isfinite(farthest2) ? pushedSoFar + std::sqrt(farthest2) : std::numeric_limits<float>::infinity();
    }

    // Where that took each agent, kept on the mesh: it slides along the mesh's edges and lands
    // on the polygon it reached, at the polygon's height.
    const dtQueryFilter filter;
    for (int i : walkers_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        float* pos = bodies_[static_cast<size_t>(i)].pos;
        float result[3];
        dtPolyRef visited[kMaxVisited];
        int visitedCount = 0;
        if (dtStatusFailed(query_->moveAlongSurface(s.poly, s.from, pos, &filter, result, visited, &visitedCount, kMaxVisited))) {
            copy3(s.from, pos);
            continue;
        }
        if (std::find(visited, visited + visitedCount, s.poly) != visited + visitedCount) s.poly = visited[visitedCount - 1];
        float h = s.from[1];
        query_->getPolyHeight(s.poly, result, &h);
        result[1] = h;
        copy3(result, pos);
    }
    // Once anyone has gone half the margin from where the neighbourhoods were gathered, someone
    // not kept might come into range: gather them again before the next step (a little early,
    // so that rounding never matters).
    const float limit2 = sqr(0.49f * margin_);
    for (int i : walkers_) {
        const float* pos = bodies_[static_cast<size_t>(i)].pos;
        const float* at = near_[static_cast<size_t>(i)].gatheredAt;
        const float dx = pos[0] - at[0], dy = pos[1] - at[1], dz = pos[2] - at[2];
        if (!(dx * dx + dy * dy + dz * dz <= limit2)) neighbourhoodsStale_ = true;
    }
}

void NavCrowd::step(float dt) {
    // While time stands nobody moves, not even apart.
    if (!(dt > 0.0f) || agents_.empty()) return;
    NavMesh& nav = NavMesh::current();
    dtNavMesh* mesh = nav.detourMesh();
    bool tooSmall = static_cast<int>(agents_.size()) > capacity_;
    for (const NavMeshAgent* a : agents_) tooSmall = tooSmall || a->radius > maxRadius_;
    if (mesh != mesh_ || nav.generation() != meshGeneration_ || (mesh && (!query_ || tooSmall))) {
        meshGeneration_ = nav.generation();
        rebuild(mesh);
    }
    if (!query_) {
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
            free(a.crowdSlot_);
            a.crowdSlot_ = -1;
        }
        if (a.crowdSlot_ < 0) {
            a.crowdSlot_ = place(a, at);
            a.placed_ = at;
        }
        planned[i] = a.plan(at, dt);
        if (a.crowdSlot_ < 0) continue;
        const size_t slot = static_cast<size_t>(a.crowdSlot_);
        Slot& s = slots_[slot];
        Body& b = bodies_[slot];
        goals_[slot] = Goal{a.destination(), standing(a)};
        if (!s.walking) continue;
        const glm::vec3 want = planned[i] - at;
        // Speed and size may have changed since (and with the size, who is near).
        const float radius = std::max(0.01f, a.radius), height = std::max(0.05f, a.height);
        if (radius != b.radius || height != b.height) neighbourhoodsStale_ = true;
        b.radius = radius;
        b.height = height;
        s.asked[0] = want.x / dt, s.asked[1] = 0.0f, s.asked[2] = want.z / dt;
        before_[i] = glm::vec3(b.pos[0], b.pos[1], b.pos[2]);
    }

    move(dt);

    for (size_t i = 0; i < agents_.size(); ++i) {
        fetchAhead(agents_, i);
        NavMeshAgent& a = *agents_[i];
        const glm::vec3 at = a.transform().position();
        const int slot = a.crowdSlot_;
        if (slot < 0 || !slots_[static_cast<size_t>(slot)].walking) {
            // Not on the crowd's mesh: it walks its path by itself, and tries to join again
            // next frame from where that took it.
            if (planned[i] != at) a.transform().setPosition(planned[i]);
            a.walked(at, planned[i], planned[i]);
            if (slot >= 0) goals_[static_cast<size_t>(slot)].standing = standing(a);
            continue;
        }
        const float* pos = bodies_[static_cast<size_t>(slot)].pos;
        const glm::vec3 now(pos[0], pos[1], pos[2]);
        if (flatDistance2(now, before_[i]) > kStill * kStill) {
            a.transform().setPosition(now);
            a.placed_ = now;
            a.walked(at, now, planned[i]);
        } else {
            a.walked(at, at, planned[i]);
        }
        if (!standing(a) && meetsTheGathering(slot, a)) a.arrive();
        goals_[static_cast<size_t>(slot)].standing = standing(a);
    }
}

} // namespace eng
