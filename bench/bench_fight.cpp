// The busiest fight of the harbour city: the last war level with its robots topped up to 30, all
// within sight of the player's robot so that they chase and attack it (the shooters fire), and
// 50 of the robot's bullets kept in flight over the arena. One frame at 60 frames per second,
// headless: the game's logic, the enemies' brains and navigation, and physics together; and the
// same fight with a drone wave of five pursuers over it; and the same set-up with 100, 300 and
// 1,000 robots, which shows how the cost per robot grows (once packed onto the last stand's two
// rings, so that they crowd closer with their number, and once spread on rings that widen with
// their number, so that they stand as far apart at every count); and the physics queries of one
// frame of that fight alone.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/kit/ObjectPool.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BulletPool.h"
#include "game/core/GameManager.h"
#include "game/enemies/BaseBehaviour.h"
#include "game/enemies/EnemyHealthManager.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/FlyingAIPathfinding.h"
#include "game/player/Handler.h"

#include "AllocationCounter.h"
#include "BenchLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kLastStand = 30;
constexpr int kBullets = 50;
const eng::Prefab kBullet("prefabs/RobotBullet");

// Keeps kBullets of the robot's bullets flying: fired level from 6 m up, above the robots'
// heads, in every direction round the arena, so that they cross it and hit the buildings.
void topUpBullets(const glm::vec3& centre) {
    const std::string pool = game::vbullet::poolFor(kBullet);
    for (int n = eng::ObjectPool::countActive(pool); n < kBullets; ++n) {
        const float heading = eng::Random::range(0.0f, 360.0f);
        const glm::quat q = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
        eng::GameObject* b = game::vbullet::spawn(kBullet, centre + glm::vec3(0, 6, 0) + q * glm::vec3(0, 0, 2), q);
        if (!b) return;
        if (auto* rb = b->getComponent<eng::Rigidbody>()) rb->setVelocity(q * glm::vec3(0, 0, 40));
    }
}

// Where the robots gather round the player's robot before the fight.
enum class Placement {
    // The last stand's two rings, 8 and 14 m out: the more robots, the closer they stand. From
    // 300 on they stand inside each other (0.6 m apart and less, each 1.1 m wide): the crowd
    // pushes them apart in the first frame and each turns the way it was pushed before its eyes
    // first look. Those that end up facing away never see the player and patrol (about a
    // quarter at 300, an eighth at 1,000), which robots_in_the_fight shows.
    TwoRings,
    // Rings 1.5 m apart from 8 m out, each filled with robots 1.5 m apart along it before the
    // next one starts: robots stand as far apart at every count, and even the thousandth stands
    // within 28 m, inside every robot's detection range and clear of the buildings round the
    // last level's street.
    Spread,
};

// Where robot `index` out of `robots` stands: its angle round the centre of the fight (radians,
// from +z toward +x) and its offset from the centre.
struct Spot {
    float angle;
    glm::vec3 offset;
};

Spot placeRobot(Placement placement, int index, int robots) {
    constexpr float kTau = 2.0f * 3.14159265f;
    const auto on = [](float a, float radius) { return Spot{a, glm::vec3(std::sin(a), 0, std::cos(a)) * radius}; };
    if (placement == Placement::TwoRings)
        return on(kTau * static_cast<float>(index) / static_cast<float>(robots), 8.0f + 6.0f * static_cast<float>(index % 2));
    constexpr float kApart = 1.5f;
    float radius = 8.0f;
    int first = 0; // the index of the first robot on this ring
    for (;;) {
        const int room = static_cast<int>(kTau * radius / kApart);
        if (index < first + room) {
            // The last ring, only partly filled, shares its circle evenly among its robots.
            const int onRing = std::min(room, robots - first);
            return on(kTau * static_cast<float>(index - first) / static_cast<float>(onRing), radius);
        }
        first += room;
        radius += kApart;
    }
}

// The turn of a robot at `spot` that faces the centre of the fight.
glm::quat facingCentre(const Spot& spot) { return glm::angleAxis(spot.angle + 3.14159265f, glm::vec3(0, 1, 0)); }

// The last level with its robots gathered round the player's robot, two seconds into the fight;
// the centre of the fight, or nothing (with the benchmark skipped) when the level is broken.
std::optional<glm::vec3> setUpLastStand(benchmark::State& state, eng::World& world, int drones, int robots,
                                       Placement placement = Placement::TwoRings) {
    bench::prepareLevelRun("roboshift-bench-fight");
    game::GameManager::ResetForTests();
    game::GameManager& gm = game::GameManager::Instance();
    gm.CurrentMode = game::ModeType::WarMode;
    gm.TransformMode = game::ModeType::WarMode;
    gm.CurrentLevel = 6;
    if (!eng::SceneManager::loadSceneNow("GamePlayDolphin")) {
        state.SkipWithError("GamePlayDolphin did not load");
        return std::nullopt;
    }
    world.step(1.0f / 60.0f);
    bench::dismissBriefing();
    eng::GameObject* robot = eng::GameObject::findByPath("AllPlayers/PlayerRobot", false);
    eng::GameObject* enemies = eng::GameObject::findByPath("Levels/Level6/Enemies", false);
    game::Handler* handler = game::Handler::Instance.get();
    if (!robot || !enemies || !handler) {
        state.SkipWithError("the last level has no robot, enemies or handler");
        return std::nullopt;
    }
    // The fight must last: the robot does not die and no enemy falls to a stray bullet.
    handler->MaxHealth = 1e9f;
    const glm::vec3 centre = robot->transform().position();
    int count = 0;
    for (auto* brain : eng::GameObject::findObjectsOfType<game::BaseBehaviour>()) {
        brain->Health = brain->MaxHealth = 1e9f;
        // Gather the level's own robots round the player too, facing it as the others do, or
        // one that faces away patrols instead of joining the fight.
        const Spot spot = placeRobot(placement, count, robots);
        brain->transform().setPositionAndRotation(centre + spot.offset, facingCentre(spot));
        ++count;
    }
    for (; count < robots; ++count) {
        const Spot spot = placeRobot(placement, count, robots);
        eng::GameObject* e = eng::instantiate(eng::Prefab(count % 2 ? "prefabs/EnemyRobotShooter" : "prefabs/EnemyRobotMelee"),
                                              centre + spot.offset, facingCentre(spot), enemies);
        if (auto* brain = e ? e->getComponentInChildren<game::BaseBehaviour>() : nullptr) brain->Health = 1e9f;
    }
    // A drone wave over the fight, in range of the robot so that it hovers and fires.
    for (int d = 0; d < drones; ++d) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(d) / static_cast<float>(drones);
        eng::GameObject* e = eng::instantiate(eng::Prefab("prefabs/EnemyDrone"), centre + glm::vec3(std::sin(a) * 20.0f, 9.0f, std::cos(a) * 20.0f),
                                              glm::quat(1, 0, 0, 0), enemies);
        if (auto* health = e ? e->getComponent<game::EnemyHealthManager>() : nullptr) health->MaxHealth = 1e9f;
    }
    // Two seconds for every robot to see the player and close in, the bullets already flying.
    for (int i = 0; i < 120; ++i) {
        topUpBullets(centre);
        world.step(1.0f / 60.0f);
    }
    return centre;
}

void runFight(benchmark::State& state, int drones, int robots = kLastStand, Placement placement = Placement::TwoRings) {
    eng::World world;
    const std::optional<glm::vec3> at = setUpLastStand(state, world, drones, robots, placement);
    if (!at) return;
    const glm::vec3 centre = *at;
    int chasingOrAttacking = 0;
    for (auto* brain : eng::GameObject::findObjectsOfType<game::BaseBehaviour>())
        chasingOrAttacking += brain->AttackState == game::State::Chase || brain->AttackState == game::State::Attack;
    for (auto _ : state) {
        state.PauseTiming();
        topUpBullets(centre);
        state.ResumeTiming();
        world.step(1.0f / 60.0f);
    }
    state.counters["robots_in_the_fight"] = chasingOrAttacking;
    state.counters["us_per_robot"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * robots * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bullets_in_flight"] = eng::ObjectPool::countActive(game::vbullet::poolFor(kBullet));
    if (drones > 0) {
        int hovering = 0;
        for (auto* ai : eng::GameObject::findObjectsOfType<game::FlyingAIPathfinding>()) hovering += ai->isFiringStart;
        state.counters["drones_firing"] = hovering;
    }
}

void BM_Fight_LastStand30Robots50Bullets(benchmark::State& state) { runFight(state, 0); }
BENCHMARK(BM_Fight_LastStand30Robots50Bullets)->Unit(benchmark::kMicrosecond);

// The same fight with a wave of five drones hovering over it and firing at the robot.
void BM_Fight_DroneWave5Drones30Robots50Bullets(benchmark::State& state) { runFight(state, 5); }
BENCHMARK(BM_Fight_DroneWave5Drones30Robots50Bullets)->Unit(benchmark::kMicrosecond);

// The last stand's set-up with more robots on its two rings round the player.
void BM_Fight_Robots(benchmark::State& state) { runFight(state, 0, static_cast<int>(state.range(0))); }
BENCHMARK(BM_Fight_Robots)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same numbers of robots spread out, as far apart at every count: what the cost per robot
// does here comes of their number, not of how closely they crowd. Always the same two seconds
// of the fight, as the robots close in: a faster count must not measure a later, denser crowd.
void BM_Fight_RobotsSpread(benchmark::State& state) { runFight(state, 0, static_cast<int>(state.range(0)), Placement::Spread); }
BENCHMARK(BM_Fight_RobotsSpread)->Arg(100)->Arg(300)->Arg(1000)->Iterations(120)->Unit(benchmark::kMicrosecond);

// The physics queries of one frame of the fight, with nothing moved since the last sync, so
// that what the queries cost shows without the sync that the frame's first query pays for what
// moved: the player robot's ground check (a short sweep down, as its character controller casts
// it), and every robot's scan for its target.
void BM_Fight_GroundCheck(benchmark::State& state) {
    eng::World world;
    if (!setUpLastStand(state, world, 0, static_cast<int>(state.range(0)))) return;
    eng::GameObject* robot = eng::GameObject::findByPath("AllPlayers/PlayerRobot", false);
    auto* capsule = robot->getComponent<eng::CapsuleCollider>();
    const float radius = capsule ? capsule->radius() : 0.5f;
    const glm::vec3 origin = robot->transform().position() + glm::vec3(0.0f, radius + 0.1f, 0.0f);
    constexpr int kGround = (1 << 0) | (1 << 10); // "Default" and "Ground", as the robot's scene sets
    eng::Physics::syncTransforms();
    long grounded = 0;
    const std::uint64_t allocations = bench::allocationCount();
    for (auto _ : state) {
        eng::RaycastHit hit;
        grounded += eng::Physics::sphereCast(origin, radius * 0.5f, {0.0f, -1.0f, 0.0f}, &hit, 0.5f, kGround);
    }
    const double checks = static_cast<double>(state.iterations());
    state.counters["grounded"] = static_cast<double>(grounded) / checks;
    state.counters["allocations_per_check"] = static_cast<double>(bench::allocationCount() - allocations) / checks;
}
BENCHMARK(BM_Fight_GroundCheck)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Fight_Scans(benchmark::State& state) {
    eng::World world;
    const int robots = static_cast<int>(state.range(0));
    if (!setUpLastStand(state, world, 0, robots)) return;
    std::vector<game::FieldOfView*> scanners = eng::GameObject::findObjectsOfType<game::FieldOfView>();
    eng::Physics::syncTransforms();
    long targets = 0;
    for (auto _ : state)
        for (game::FieldOfView* f : scanners) {
            f->FindSingleTarget();
            targets += f->Target.get() != nullptr;
        }
    state.counters["scans"] = static_cast<double>(scanners.size());
    state.counters["scans_with_target"] = static_cast<double>(targets) / static_cast<double>(state.iterations());
    state.counters["us_per_scan"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(scanners.size()) * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fight_Scans)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
