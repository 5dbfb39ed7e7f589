// The four robot scenes (harbour city, shark bay, submarine base, jet-ski coast; 2000 to 2600
// objects each) in their busiest war level, the last, whose thirteen robots stand round the
// objective: how long the headless load takes (the document read, every object and component
// made and wired, the colliders registered, the navigation mesh built) and what one frame of
// play costs once the level is set up, standing and walking. The same last level started in
// the modes that wake the most enemy kinds at once: the crocodile mode of the harbour city
// (robots, jet pursuers and crocodiles) and the shark mode of shark bay (robots and pursuers
// hunting the flying form).
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "game/player/Handler.h"

#include "AllocationCounter.h"
#include "BenchLevel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct RobotScene {
    const char* name;
    int robot;
};
constexpr RobotScene kScenes[] = {{"GamePlayDolphin", 0}, {"GamePlayShark", 1}, {"GamePlaySubmrine", 2}, {"GamePlayJetSki", 3}};

void chooseLastWarLevel(const RobotScene& scene, game::ModeType mode = game::ModeType::WarMode) {
    game::GameManager::ResetForTests();
    game::GameManager& gm = game::GameManager::Instance();
    gm.CurrentMode = game::ModeType::WarMode;
    gm.TransformMode = mode;
    gm.CurrentPlayer = scene.robot;
    gm.CurrentLevel = 6;
}

void sceneLoad(benchmark::State& state, RobotScene scene) {
    bench::prepareLevelRun("roboshift-bench-scene");
    chooseLastWarLevel(scene);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>();
        state.ResumeTiming();
        bool loaded = eng::SceneManager::loadSceneNow(scene.name);
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        if (!loaded) state.SkipWithError((std::string(scene.name) + " did not load").c_str());
        world.reset();
        state.ResumeTiming();
    }
}

// One frame at 60 frames per second, the level running; with state.range(0) the robot walks
// (in a mode that starts in another form, the form stands and its enemies come for it).
void sceneFrame(benchmark::State& state, RobotScene scene, game::ModeType mode) {
    bench::prepareLevelRun("roboshift-bench-scene");
    chooseLastWarLevel(scene, mode);
    eng::World world;
    if (!eng::SceneManager::loadSceneNow(scene.name)) {
        state.SkipWithError((std::string(scene.name) + " did not load").c_str());
        return;
    }
    world.step(1.0f / 60.0f);
    bench::dismissBriefing();
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f); // set-up and the first second of play
    // The player takes its hits but never falls: a lost level freezes the game, and the frames
    // after it would measure nothing.
    if (game::Handler* h = game::Handler::Instance.get()) h->MaxHealth = 1.0e9f;
    const bool walking = state.range(0) != 0;
    int frame = 0;
    // Walking in wide loops round the start: forward, bearing right then left every two seconds.
    const auto step = [&] {
        if (walking) {
            eng::Input::setAxis("Joystick Move Y", 1.0f, "bench");
            eng::Input::setAxis("Joystick Move X", (frame++ / 120) % 2 == 0 ? 0.3f : -0.3f, "bench");
        }
        world.step(1.0f / 60.0f);
    };
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
    // RS_ALLOC_TRACE=file: where the allocations of 120 more frames come from.
    if (const char* path = std::getenv("RS_ALLOC_TRACE"); path && bench::startAllocationTrace(path)) {
        for (int i = 0; i < 120; ++i) step();
        bench::stopAllocationTrace();
    }
    eng::Input::reset();
}

[[maybe_unused]] const bool registered = [] {
    for (const RobotScene& s : kScenes) {
        benchmark::RegisterBenchmark((std::string("BM_SceneLoad/") + s.name).c_str(), sceneLoad, s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_SceneFrame/") + s.name).c_str(), sceneFrame, s, game::ModeType::WarMode)
            ->Arg(0)->Arg(1)->ArgName("walking")->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_SceneFrame/GamePlayDolphin/CrocodileMode", sceneFrame, kScenes[0], game::ModeType::CrocodileMode)
        ->Arg(0)->ArgName("walking")->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SceneFrame/GamePlayShark/SharkMode", sceneFrame, kScenes[1], game::ModeType::Shark)
        ->Arg(0)->ArgName("walking")->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
