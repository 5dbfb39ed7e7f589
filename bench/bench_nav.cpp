// Navigation: building the mesh of a gameplay-sized city (300 m x 300 m of blocks and streets),
// and a frame of 200 agents walking over it (with re-pathing as they arrive).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"

namespace {

constexpr float kCity = 300.0f;  // the ground's side
constexpr float kPitch = 50.0f;  // a block and its street
constexpr float kStreet = 12.0f; // between two blocks

void box(const char* name, glm::vec3 centre, glm::vec3 size, float yaw = 0.0f) {
    auto* o = eng::GameObject::create(name);
    o->transform().setPosition(centre);
    o->transform().setEulerAngles({0, yaw, 0});
    o->addComponent<eng::BoxCollider>()->setSize(size);
}

// A fixed layout: 6 x 6 blocks of four buildings each (some blocks are squares with a kiosk
// and benches instead), parked cars and bins along the streets, and a few low walls and steps
// (kerbs an agent climbs). About 300 colliders, like a level of the game.
void buildCity() {
    box("Ground", {0, -0.5f, 0}, {kCity, 1, kCity});
    const int blocks = static_cast<int>(kCity / kPitch);
    const float block = kPitch - kStreet;
    for (int bx = 0; bx < blocks; ++bx) {
        for (int bz = 0; bz < blocks; ++bz) {
            int k = bx * blocks + bz;
            glm::vec3 c(-kCity / 2 + kPitch * (static_cast<float>(bx) + 0.5f), 0.0f, -kCity / 2 + kPitch * (static_cast<float>(bz) + 0.5f));
            if (k % 7 == 3) {
                // A square: a kiosk, benches and a low wall round a fountain.
                box("Kiosk", c + glm::vec3(6, 1.5f, -5), {4, 3, 3}, 15.0f);
                box("Fountain", c + glm::vec3(0, 0.4f, 0), {6, 0.8f, 6});
                for (int i = 0; i < 4; ++i) box("Bench", c + glm::vec3(-10.0f + 6.0f * static_cast<float>(i), 0.25f, 9), {2, 0.5f, 0.6f});
                continue;
            }
            // A kerb round the block, low enough to step onto.
            box("Pavement", c + glm::vec3(0, 0.1f, 0), {block, 0.2f, block});
            for (int q = 0; q < 4; ++q) {
                float w = 14.0f + static_cast<float>((k * 3 + q * 5) % 5);
                float d = 13.0f + static_cast<float>((k * 7 + q * 3) % 6);
                float h = 6.0f + static_cast<float>((k * 11 + q * 13) % 25);
                glm::vec3 at = c + glm::vec3(q % 2 ? 9.0f : -9.0f, h / 2 + 0.2f, q / 2 ? 9.0f : -9.0f);
                box("Building", at, {w, h, d}, static_cast<float>((k + q) % 3) * 4.0f);
            }
        }
    }
    // Along the streets: parked cars, bins and barriers.
    for (int i = 0; i < 120; ++i) {
        int line = i % (blocks - 1);
        float across = -kCity / 2 + kPitch * static_cast<float>(line + 1) + (i % 2 ? 4.0f : -4.0f);
        float along = -kCity / 2 + 8.0f + static_cast<float>((i * 37) % 284);
        bool alongX = (i / 2) % 2 == 0;
        glm::vec3 p = alongX ? glm::vec3(along, 0.75f, across) : glm::vec3(across, 0.75f, along);
        if (i % 5 == 0) box("Bin", p - glm::vec3(0, 0.25f, 0), {1, 1, 1});
        else box("Car", p, alongX ? glm::vec3(4.5f, 1.5f, 2) : glm::vec3(2, 1.5f, 4.5f));
    }
}

// Street corners and squares: places an agent can stand.
glm::vec3 spot(int i, int salt) {
    const int blocks = static_cast<int>(kCity / kPitch);
    int line = (i * 7 + salt * 3) % (blocks + 1);
    float across = -kCity / 2 + kPitch * static_cast<float>(line);
    across = std::clamp(across, -kCity / 2 + 3, kCity / 2 - 3);
    float along = static_cast<float>((i * 71 + salt * 13) % 280) - 140.0f;
    return (i + salt) % 2 ? glm::vec3(across, 0.0f, along) : glm::vec3(along, 0.0f, across);
}

void BM_NavMeshBuild(benchmark::State& state) {
    eng::World w;
    buildCity();
    eng::NavMeshSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 100.0f; // 0: the default for the agent
    for (auto _ : state) benchmark::DoNotOptimize(eng::NavMesh::current().build(s));
    state.counters["polys"] = eng::NavMesh::current().polygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_NavAgentsFrame(benchmark::State& state) {
    eng::World w;
    buildCity();
    eng::NavMesh::current().build(eng::NavMeshSettings{});
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        auto* o = eng::GameObject::create("Agent");
        auto start = eng::NavMesh::current().samplePosition(spot(i, 0), 6.0f);
        o->transform().setPosition(start.value_or(glm::vec3(0.0f)));
        auto* a = o->addComponent<eng::NavMeshAgent>();
        a->speed = 4.0f;
        a->setDestination(spot(i, 1));
        agents.push_back(a);
    }
    w.step(1.0f / 60); // starts
    int salt = 2;
    for (auto _ : state) {
        for (auto* a : agents)
            if (!a->hasPath()) a->setDestination(spot(static_cast<int>(a->gameObject().id().index), salt++));
        w.step(1.0f / 60);
    }
}
BENCHMARK(BM_NavAgentsFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_NavRepathAll(benchmark::State& state) {
    eng::World w;
    buildCity();
    eng::NavMesh::current().build(eng::NavMeshSettings{});
    int salt = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(eng::NavMesh::current().findPath(spot(i, salt), spot(i, salt + 1)));
        ++salt;
    }
}
BENCHMARK(BM_NavRepathAll)->Unit(benchmark::kMicrosecond);

} // namespace
