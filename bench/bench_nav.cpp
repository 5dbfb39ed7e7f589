// Navigation: building the mesh of a 200 m x 200 m yard with obstacles, and a frame of 200
// agents walking over it (with re-pathing as they arrive).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"

namespace {

void buildYard() {
    auto* floor = eng::GameObject::create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
    // 150 buildings and walls on a fixed layout.
    for (int i = 0; i < 150; ++i) {
        auto* o = eng::GameObject::create("Block");
        float x = static_cast<float>((i * 37) % 180) - 90.0f;
        float z = static_cast<float>((i * 53) % 180) - 90.0f;
        o->transform().setPosition({x, 1.5f, z});
        o->transform().setEulerAngles({0, static_cast<float>((i * 29) % 90), 0});
        o->addComponent<eng::BoxCollider>()->setSize({2.0f + static_cast<float>(i % 5), 3, 2.0f + static_cast<float>(i % 7)});
    }
}

glm::vec3 spot(int i, int salt) {
    return {static_cast<float>((i * 71 + salt * 13) % 190) - 95.0f, 0.0f, static_cast<float>((i * 43 + salt * 31) % 190) - 95.0f};
}

void BM_NavMeshBuild(benchmark::State& state) {
    eng::World w;
    buildYard();
    eng::NavMeshSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 100.0f; // 0: half the agent radius (0.25 m)
    for (auto _ : state) benchmark::DoNotOptimize(eng::NavMesh::current().build(s));
    state.counters["polys"] = eng::NavMesh::current().polygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_NavAgentsFrame(benchmark::State& state) {
    eng::World w;
    buildYard();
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
    buildYard();
    eng::NavMesh::current().build(eng::NavMeshSettings{});
    int salt = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(eng::NavMesh::current().findPath(spot(i, salt), spot(i, salt + 1)));
        ++salt;
    }
}
BENCHMARK(BM_NavRepathAll)->Unit(benchmark::kMicrosecond);

} // namespace
