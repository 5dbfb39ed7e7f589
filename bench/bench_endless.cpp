// The endless run at its busiest: 60 traffic vehicles on the five lanes, the road's pickups
// (over 40 on the four patches), a helicopter weaving over the traffic, the car driving on at
// top speed. One frame at 60 frames per second, headless: the run's logic and physics, after
// 100 m and after 10 km of road (the cost must not grow with the distance), with the heap
// allocations a frame makes; and one road patch recycled, with its allocations.
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/enemies/HelicopterAI.h"
#include "game/endless/EnvironmentRegenerator.h"
#include "game/endless/GameplayController.h"
#include "game/endless/Pickups.h"
#include "game/endless/PlayerControl.h"

#include "AllocationCounter.h"
#include "BenchLevel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kTraffic = 60;

struct Run {
    game::GameplayController* gc = nullptr;
    eng::TrafficSystem* traffic = nullptr;
    game::PlayerControl* car = nullptr;
};

// Loads the run and makes it endless for the measurement: no clock, no fuel drain, no crash
// that ends it; 60 vehicles in the traffic pool and the helicopter out over the road.
bool startRun(benchmark::State& state, eng::World& world, Run& run) {
    bench::prepareLevelRun("roboshift-bench-endless");
    game::GameManager::ResetForTests();
    if (!eng::SceneManager::loadSceneNow("Endless Mode")) {
        state.SkipWithError("Endless Mode did not load");
        return false;
    }
    run.traffic = eng::GameObject::findObjectOfType<eng::TrafficSystem>();
    if (!run.traffic) {
        state.SkipWithError("the endless scene has no traffic");
        return false;
    }
    run.traffic->reservePool(kTraffic);
    run.traffic->minGap = 12.0f;
    run.traffic->aheadDistance = 420.0f;
    world.step(1.0f / 60.0f);
    run.gc = game::GameplayController::Instance.get();
    run.car = run.gc && run.gc->player ? run.gc->player->getComponent<game::PlayerControl>() : nullptr;
    if (!run.car) {
        state.SkipWithError("the run spawned no car");
        return false;
    }
    run.gc->PetrolFiller = nullptr;
    run.car->hit = 1 << 30;
    if (eng::GameObject* heli = eng::GameObject::findByPath("Road/Patch3/Items/HelicopterTrigger/Helicopter", true)) {
        heli->getComponent<game::HelicopterAI>()->ObjectDropTime = 1 << 30;
        heli->transform().setParent(nullptr, true);
        heli->setActive(true);
    }
    return true;
}

void driveTo(eng::World& world, Run& run, float z) {
    while (run.gc->player->transform().position().z < z) {
        run.gc->gameplayTimeInSeconds = 1e9f;
        world.step(1.0f / 60.0f);
    }
}

void BM_Endless_RunFrame(benchmark::State& state) {
    eng::World world;
    Run run;
    if (!startRun(state, world, run)) return;
    driveTo(world, run, static_cast<float>(state.range(0)));
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        run.gc->gameplayTimeInSeconds = 1e9f;
        world.step(1.0f / 60.0f);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / frames;
    // RS_ALLOC_TRACE=file: where the allocations of 120 more frames come from.
    if (const char* path = std::getenv("RS_ALLOC_TRACE"); path && bench::startAllocationTrace(path)) {
        for (int i = 0; i < 120; ++i) {
            run.gc->gameplayTimeInSeconds = 1e9f;
            world.step(1.0f / 60.0f);
        }
        bench::stopAllocationTrace();
    }
    state.counters["traffic_active"] = run.traffic->activeCount();
    state.counters["pickups"] = static_cast<double>(eng::GameObject::findObjectsOfType<game::Pickups>(true).size());
    state.counters["helicopters"] = static_cast<double>(eng::GameObject::findObjectsOfType<game::HelicopterAI>().size());
    state.counters["metres"] = run.gc->player->transform().position().z;
}
BENCHMARK(BM_Endless_RunFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Endless_PatchRecycle(benchmark::State& state) {
    eng::World world;
    Run run;
    if (!startRun(state, world, run)) return;
    auto* road = eng::GameObject::findObjectOfType<game::EnvironmentRegenerator>();
    if (!road) {
        state.SkipWithError("the endless scene has no road regenerator");
        return;
    }
    driveTo(world, run, 50.0f);
    road->reshuffle = state.range(0) != 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocationCount();
        road->Regenerate();
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs_per_recycle"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Argument 1: the patch's look is picked anew as well (city, bridge or tunnel).
BENCHMARK(BM_Endless_PatchRecycle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
