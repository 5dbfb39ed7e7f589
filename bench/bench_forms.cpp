// One frame of the harbour city (game logic and physics, headless, at 60 frames per second)
// with each of the robot's forms active and moving under the stick, the first war level's
// robots about, over 10 s of game time (so that the form is still out in the city, not parked
// against a wall or gone off the map); and the driving numbers of the forms in game time: how long the car takes to
// reach its top speed on the promenade and how far it needs to stop from it, and how far the
// drone drifts in 10 s of hover with the stick let go.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kit/WheeledVehicle.h"
#include "game/core/GameManager.h"
#include "game/player/Handler.h"

#include "BenchLevel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The first war level started in `mode`, its form settled for a second; the active form, or
// null (with the benchmark skipped) when the scene is broken.
eng::GameObject* startIn(benchmark::State& state, eng::World& world, game::ModeType mode, const char* form) {
    bench::prepareLevelRun("roboshift-bench-forms");
    eng::Input::reset();
    game::GameManager::ResetForTests();
    game::GameManager& gm = game::GameManager::Instance();
    gm.CurrentMode = game::ModeType::WarMode;
    gm.TransformMode = mode;
    gm.CurrentLevel = 1;
    if (!eng::SceneManager::loadSceneNow("GamePlayDolphin")) {
        state.SkipWithError("GamePlayDolphin did not load");
        return nullptr;
    }
    world.step(kFrame);
    bench::dismissBriefing();
    // The health must last through the benchmark whatever the enemies do.
    if (game::Handler* h = game::Handler::Instance.get()) h->MaxHealth = 1e9f;
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    eng::GameObject* o = eng::GameObject::findByPath(std::string("AllPlayers/") + form, false);
    if (!o || !o->activeInHierarchy()) {
        state.SkipWithError("the mode's form is not active");
        return nullptr;
    }
    return o;
}

void runForm(benchmark::State& state, game::ModeType mode, const char* form, const char* forwardAxis, const char* button = nullptr) {
    eng::World world;
    eng::GameObject* o = startIn(state, world, mode, form);
    if (!o) return;
    eng::Input::setAxis(forwardAxis, 0.6f, "bench");
    if (button) eng::Input::setButton(button, true, "bench");
    eng::Input::setAxis("Joystick Move X", 0.2f, "bench"); // a gentle curve keeps it on the map
    const glm::vec3 from = o->transform().position();
    int frames = 0;
    for (auto _ : state) {
        world.step(kFrame);
        ++frames;
    }
    state.counters["metres_moved"] = glm::length(o->transform().position() - from);
    state.counters["game_seconds"] = static_cast<double>(frames) * kFrame;
    eng::Input::reset();
}

void BM_Forms_Robot(benchmark::State& s) { runForm(s, game::ModeType::WarMode, "PlayerRobot", "Joystick Move Y"); }
void BM_Forms_Car(benchmark::State& s) { runForm(s, game::ModeType::CarMode, "PlayerCar", "Joystick Move Y"); }
void BM_Forms_Bike(benchmark::State& s) { runForm(s, game::ModeType::BikeMode, "BikeRobot", "Joystick Move Y"); }
void BM_Forms_Drone(benchmark::State& s) { runForm(s, game::ModeType::DroneMode, "DroneRobot", "Joystick Move Y"); }
void BM_Forms_Flying(benchmark::State& s) { runForm(s, game::ModeType::FlyMode, "FlyingObject", "Joystick Move Y", "Boost"); }
void BM_Forms_Crocodile(benchmark::State& s) { runForm(s, game::ModeType::CrocodileMode, "CrocodileRobot", "Vertical"); }

// The dolphin has no mode of its own: the robot changes into it where it stands.
void BM_Forms_Dolphin(benchmark::State& state) {
    eng::World world;
    if (!startIn(state, world, game::ModeType::WarMode, "PlayerRobot")) return;
    game::Handler* h = game::Handler::Instance.get();
    if (!h) {
        state.SkipWithError("no handler");
        return;
    }
    h->OnChangeToWater();
    for (int i = 0; i < 180; ++i) world.step(kFrame);
    eng::GameObject* d = h->DolphinRobot.get();
    if (!d || !d->activeInHierarchy()) {
        state.SkipWithError("the dolphin is not active");
        return;
    }
    eng::Input::setAxis("Vertical", 0.6f, "bench");
    eng::Input::setAxis("Horizontal", 0.2f, "bench");
    const glm::vec3 from = d->transform().position();
    for (auto _ : state) world.step(kFrame);
    state.counters["metres_moved"] = glm::length(d->transform().position() - from);
    eng::Input::reset();
}

BENCHMARK(BM_Forms_Robot)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Forms_Dolphin)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Forms_Crocodile)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Forms_Drone)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Forms_Flying)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Forms_Car)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Forms_Bike)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The car on the promenade from rest: game seconds to 98 % of its top speed, then metres to a
// stop on the brake; and the drone's drift over 10 s of hover. Each iteration drives the whole
// run again, so the time per iteration is the cost of simulating it.
void BM_Forms_CarTopSpeedAndBraking(benchmark::State& state) {
    double toTop = 0.0, toStop = 0.0;
    for (auto _ : state) {
        eng::World world;
        eng::GameObject* car = startIn(state, world, game::ModeType::CarMode, "PlayerCar");
        if (!car) return;
        auto* v = car->getComponent<eng::WheeledVehicle>();
        eng::Input::setAxis("Joystick Move Y", 1.0f, "bench");
        int frames = 0;
        while (v->speed() < 0.98f * v->topSpeed && frames < 60 * 20) {
            world.step(kFrame);
            ++frames;
        }
        toTop = frames * kFrame;
        eng::Input::setAxis("Joystick Move Y", 0.0f, "bench");
        eng::Input::setButton("Brake", true, "bench");
        const glm::vec3 from = car->transform().position();
        for (int i = 0; i < 60 * 8 && std::fabs(v->speed()) > 0.1f; ++i) world.step(kFrame);
        toStop = glm::length(car->transform().position() - from);
        eng::Input::reset();
    }
    state.counters["seconds_to_top_speed"] = toTop;
    state.counters["metres_to_stop"] = toStop;
}
BENCHMARK(BM_Forms_CarTopSpeedAndBraking)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Forms_DroneHoverDrift(benchmark::State& state) {
    double drift = 0.0;
    for (auto _ : state) {
        eng::World world;
        eng::GameObject* drone = startIn(state, world, game::ModeType::DroneMode, "DroneRobot");
        if (!drone) return;
        const glm::vec3 from = drone->transform().position();
        for (int i = 0; i < 600; ++i) world.step(kFrame);
        drift = glm::length(drone->transform().position() - from);
    }
    state.counters["drift_metres_in_10s"] = drift;
}
BENCHMARK(BM_Forms_DroneHoverDrift)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
