#pragma once
// The navigation mesh of the loaded scene, built with Recast from the scene's static colliders
// (solid colliders with no rigid body) and queried with Detour. A scene asks for one with a
// "navigation" section: {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4,
// "agentSlope": 45, "cellSize": 0.25}. It is built on first use after the load, or by build(),
// in square tiles of 48 m on as many threads as the machine has (a city level takes a fraction
// of what one piece did).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f; // degrees
    float cellSize = 0.0f;    // 0: half the agent radius (a third to a half is the usual choice)
    float cellHeight = 0.2f;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    static NavMesh& current(); // of the current World

    // Builds from the static colliders now. A mesh with no walkable area writes one error and
    // leaves the mesh empty (agents stay put).
    bool build(const NavMeshSettings& settings);
    bool build() { return build(settings_); }
    // Asks for a build before the next query (scene loads do this).
    void requestBuild(const NavMeshSettings& settings);
    bool isBuilt();
    const NavMeshSettings& settings() const { return settings_; }
    int polygonCount();

    // The nearest point on the mesh within `radius` of `point` (wander points, spawn checks).
    std::optional<glm::vec3> samplePosition(const glm::vec3& point, float radius);
    // Corner points of a path from start to end, both snapped onto the mesh; empty when no path.
    std::vector<glm::vec3> findPath(const glm::vec3& start, const glm::vec3& end);

    // The Detour mesh for the crowd (null while there is none), and a number that changes with
    // every build, so that what holds on to the mesh knows when to let go of it.
    dtNavMesh* detourMesh();
    uint64_t generation() const { return generation_; }

private:
    void ensure();
    NavMeshSettings settings_;
    bool pending_ = false;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    uint64_t generation_ = 0;
};

} // namespace eng
