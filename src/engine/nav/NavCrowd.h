#pragma once
// The navigation agents of the loaded scene as one crowd (Detour's): each frame every agent says
// where its own path would take it, and the crowd moves them all together, keeping each at a
// distance from the others near it and pushing apart any that touch, so that a pack of robots
// closing on the player stands side by side and behind each other instead of on one spot.
// Neighbours are found through a grid, so a frame costs what the agents do, not the square of
// their number.
// An agent alone moves exactly along its path. Agents the crowd cannot place (no mesh, or too far
// from it) walk their paths on their own, as an agent without a crowd would.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class dtCrowd;
class dtNavMesh;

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
    void rebuild(dtNavMesh* mesh);
    void moveAlone(NavMeshAgent& a, const glm::vec3& from, float dt);

    dtCrowd* crowd_ = nullptr;
    dtNavMesh* mesh_ = nullptr; // the crowd's, as of its last rebuild
    uint64_t meshGeneration_ = 0;
    int capacity_ = 0;
    float maxRadius_ = 0.0f;
    std::vector<NavMeshAgent*> agents_;
    std::vector<glm::vec3> before_;  // each agent's crowd position before the step
    std::vector<glm::vec3> planned_; // and where its path would take it
    uint64_t steppedFrame_ = ~uint64_t{0};
};

} // namespace eng
