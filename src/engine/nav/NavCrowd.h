#pragma once
// The navigation agents of the loaded scene as one crowd: each frame every agent says where its
// own path would take it, and the crowd moves them all together, keeping each at a distance from
// the others near it and pushing apart any that touch, so that a pack of robots closing on the
// player stands side by side and behind each other instead of on one spot. The steering is
// Detour's crowd's, for agents driven by velocity with separation and no sampled avoidance;
// the crowd keeps its own agents so that it does only that: neighbours come from a grid built in
// one pass each frame, each agent keeps the nearest few of all within its range, and a move
// stays on the mesh through Detour's surface walk.
// An agent alone moves exactly along its path. Agents the crowd cannot place (no mesh, or too far
// from it) walk their paths on their own, as an agent without a crowd would.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

class NavMeshAgent;

class NavCrowd {
public:
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    static NavCrowd& current(); // of the current World

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    size_t agentCount() const { return agents_.size(); }

    // Moves every agent one frame, once a frame: the first agent's update of each frame calls it,
    // so that what runs before it in the frame sees the agents where they were.
    void stepFrame();
    void step(float dt);

private:
    struct Slot;
    struct Body;
    struct Near;
    struct Goal;
    struct Push;
    struct Pair;
    struct GridEntry;

    void rebuild(dtNavMesh* mesh);
    void moveAlone(NavMeshAgent& a, const glm::vec3& from, float dt);
    int place(NavMeshAgent& a, const glm::vec3& at);
    void free(int slot);
    void move(float dt);
    void buildGrid();
    void gatherNeighbourhoods();
    void findNeighbours(int slot);
    // How far an agent looks for its neighbours (worked out where needed rather than kept, so
    // that what reads it need not touch more than the agent's body).
    static float rangeOf(const Body& b);
    int cellColumn(float x) const;
    int cellRow(float z) const;
    bool meetsTheGathering(int slot, const NavMeshAgent& a) const;

    dtNavMeshQuery* query_ = nullptr;
    dtNavMesh* mesh_ = nullptr; // the crowd's, as of its last rebuild
    uint64_t meshGeneration_ = 0;
    int capacity_ = 0;
    float maxRadius_ = 0.0f;
    std::vector<NavMeshAgent*> agents_;
    std::vector<glm::vec3> before_;  // each agent's crowd position before the step
    std::vector<glm::vec3> planned_; // and where its path would take it
    // The crowd's agents by slot (a slot's number orders the crowd's work, lowest free first),
    // with their bodies, neighbours, goals and pushes by slot beside them; and this step's
    // agents, and those of them on the mesh, in slot order.
    std::vector<Slot> slots_;
    std::vector<Body> bodies_;
    std::vector<Near> near_;
    std::vector<Goal> goals_;
    std::vector<Push> pushes_;
    std::vector<int> active_, walkers_;
    // This step's pairs of neighbours, each walker's in the order of its neighbours, and which
    // of them touch in a round of pushing apart.
    std::vector<Pair> pairs_, touching_, close_;
    // The others each agent looks at for its neighbours (see Near), gathered again when stale
    // (its size is only what it has room for).
    std::vector<int> candidates_;
    float margin_ = 0.0f;
    float extent_ = 0.0f; // how far from the origin (across) any agent may come until then
    bool neighbourhoodsStale_ = true;
    // This step's neighbour grid over the agents' bounding box: the active agents sorted by cell,
    // row by row, so that a row of cells is one run of entries.
    std::vector<GridEntry> grid_;
    std::vector<uint32_t> cellStart_, cellFill_, cellOfEntry_;
    glm::vec2 gridOrigin_{0.0f};
    float cellSize_ = 1.0f;
    int gridWidth_ = 1, gridHeight_ = 1;
    uint64_t steppedFrame_ = ~uint64_t{0};
};

} // namespace eng
