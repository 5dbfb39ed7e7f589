// The spaceship mode at its busiest: 20 enemy ships alive round the player's ship, chasing it,
// hovering and firing, the player's ship circling with both guns firing. One frame at 60 frames
// per second, headless: the game's logic, the ships' flight and their shots, and physics.
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "game/enemies/FlyingAIPathfinding.h"
#include "game/enemies/SpaceShipEnemySpawner.h"
#include "game/enemies/SpaceShipHeath.h"
#include "game/player/Handler.h"

#include "BenchLevel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kShips = 20;

void BM_Spaceship_20ShipsAlive(benchmark::State& state) {
    bench::prepareLevelRun("roboshift-bench-spaceship");
    eng::World world;
    game::GameManager::ResetForTests();
    game::GameManager& gm = game::GameManager::Instance();
    gm.CurrentMode = game::ModeType::SpaceShipMode;
    gm.TransformMode = game::ModeType::SpaceShipMode;
    gm.CurrentLevel = 1;
    if (!eng::SceneManager::loadSceneNow("GameplaySpaceship")) {
        state.SkipWithError("GameplaySpaceship did not load");
        return;
    }
    world.step(1.0f / 60.0f);
    bench::dismissBriefing();
    game::SpaceShipEnemySpawner* spawner = game::SpaceShipEnemySpawner::instance.get();
    game::Handler* handler = game::Handler::Instance.get();
    if (!spawner || !handler) {
        state.SkipWithError("the spaceship scene has no ship spawner or handler");
        return;
    }
    handler->MaxHealth = 1e9f;
    // Twenty ships: the spawner tops up to its number at every loss, so one loss it is told of
    // (and not counted) brings the rest.
    spawner->maxEnemies = kShips;
    spawner->enemiesKilled -= 1;
    spawner->enemiesSpawned += 1;
    spawner->SpawnEnemy();
    for (auto* ship : eng::GameObject::findObjectsOfType<game::SpaceShipHeath>()) ship->Currenthalth = 1e9f;
    // The player's ship circles slowly with its guns firing, so the ships catch up with it and
    // fight instead of trailing behind.
    eng::Input::setButton("Fire", true);
    eng::Input::setButton("Brake", true);
    eng::Input::setAxis("Joystick Move X", 0.6f);
    // Twelve seconds for the ships to cross the arena, close in on the player and open fire.
    for (int i = 0; i < 720; ++i) world.step(1.0f / 60.0f);
    for (auto _ : state) world.step(1.0f / 60.0f);
    int alive = 0, firing = 0;
    for (auto* ship : eng::GameObject::findObjectsOfType<game::SpaceShipHeath>()) alive += !ship->isDead;
    for (auto* ai : eng::GameObject::findObjectsOfType<game::FlyingAIPathfinding>()) firing += ai->isFiringStart;
    state.counters["ships_alive"] = alive;
    state.counters["ships_firing"] = firing;
    eng::Input::setButton("Fire", false);
    eng::Input::setButton("Brake", false);
    eng::Input::setAxis("Joystick Move X", 0.0f);
}
BENCHMARK(BM_Spaceship_20ShipsAlive)->Unit(benchmark::kMicrosecond);

} // namespace
