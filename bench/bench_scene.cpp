// The harbour city ("GamePlayDolphin", about 1500 objects): how long the headless load takes
// (the document read, every object and component made and wired, the colliders registered),
// and what one frame of play costs once the level is set up, standing and walking.
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include "BenchLevel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SceneLoad_GamePlayDolphin(benchmark::State& state) {
    bench::prepareLevelRun("roboshift-bench-scene");
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>();
        state.ResumeTiming();
        bool loaded = eng::SceneManager::loadSceneNow("GamePlayDolphin");
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        if (!loaded) state.SkipWithError("GamePlayDolphin did not load");
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoad_GamePlayDolphin)->Unit(benchmark::kMillisecond);

// One frame at 60 frames per second, the level running; with state.range(0) the robot walks.
void BM_SceneFrame_GamePlayDolphin(benchmark::State& state) {
    bench::prepareLevelRun("roboshift-bench-scene");
    eng::World world;
    if (!eng::SceneManager::loadSceneNow("GamePlayDolphin")) {
        state.SkipWithError("GamePlayDolphin did not load");
        return;
    }
    world.step(1.0f / 60.0f);
    bench::dismissBriefing();
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f); // set-up and the first second of play
    const bool walking = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        // Walking in wide loops round the start: forward, bearing right then left every two seconds.
        if (walking) {
            eng::Input::setAxis("Joystick Move Y", 1.0f, "bench");
            eng::Input::setAxis("Joystick Move X", (frame++ / 120) % 2 == 0 ? 0.3f : -0.3f, "bench");
        }
        world.step(1.0f / 60.0f);
    }
    eng::Input::reset();
}
BENCHMARK(BM_SceneFrame_GamePlayDolphin)->Arg(0)->Arg(1)->ArgName("walking")->Unit(benchmark::kMicrosecond);

} // namespace
