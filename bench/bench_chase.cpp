// A chase of N capsule enemies over an open floor of 200 x 200 m with 40 boxes of 3 x 2 x 3 m
// on an 8 x 5 grid 20 m apart: a target circles at 30 m from the centre at 5 m/s; the enemies
// start on a ring 40 to 90 m out and walk after it at 3.5 m/s, each a navigation agent moving
// a capsule on a kinematic body; every enemy scans a 200 m sphere for the target once a frame,
// and each within 20 m of it fires a physics bullet (radius 0.1 m, 40 m/s, no gravity, 2 s
// life) every 1 to 3 s. One frame at 60 frames per second, for N = 30, 100, 300 and 1,000:
// the engine alone (physics, queries, navigation), so that the cost per enemy shows. Always the
// same five seconds of the chase (from ten seconds in), whatever the machine's speed: the
// enemies keep closing in, and a run of more frames would measure a denser crowd.
// BM_ChaseCrowd walks the same enemies the same way with nothing but their navigation, for
// N = 100 and 1,000: the crowd's own cost per enemy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kTargetLayer = 8, kEnemyLayer = 9, kBulletLayer = 10;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

struct Enemy {
    eng::NavMeshAgent* agent;
    float nextShot;
};

struct Bullet {
    eng::GameObject* object;
    float dies;
};

// The floor, its boxes and the navigation mesh over them, the target, and n enemies spread over
// the ring; each enemy a navigation agent, with a capsule on a kinematic body when `bodies`.
struct Field {
    eng::GameObject* target;
    std::vector<Enemy> enemies;
};

Field makeField(int n, bool bodies) {
    eng::Random::init(7);
    auto* floor = eng::GameObject::create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 5; ++z) {
            auto* b = eng::GameObject::create("Box");
            b->transform().setPosition({-70.0f + 20.0f * static_cast<float>(x), 1.0f, -40.0f + 20.0f * static_cast<float>(z)});
            b->addComponent<eng::BoxCollider>()->setSize({3, 2, 3});
        }
    eng::NavMesh& nav = eng::NavMesh::current();
    nav.build(eng::NavMeshSettings{});
    Field field;
    field.target = eng::GameObject::create("Target");
    field.target->setLayer(kTargetLayer);
    if (bodies) {
        field.target->addComponent<eng::CapsuleCollider>();
        field.target->addComponent<eng::Rigidbody>()->setIsKinematic(true);
    }
    for (int i = 0; i < n; ++i) {
        // A golden-angle spiral over the ring: even spread whatever n is.
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = 40.0f + 50.0f * std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
        auto* e = eng::GameObject::create("Enemy");
        e->setLayer(kEnemyLayer);
        e->transform().setPosition(nav.samplePosition({r * std::sin(a), 0, r * std::cos(a)}, 5.0f).value_or(glm::vec3(0.0f)));
        if (bodies) {
            e->addComponent<eng::CapsuleCollider>();
            e->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        }
        auto* agent = e->addComponent<eng::NavMeshAgent>();
        agent->speed = 3.5f;
        agent->stoppingDistance = 2.0f;
        field.enemies.push_back({agent, eng::Random::range(1.0f, 3.0f)});
    }
    return field;
}

// Where the target is at `time`, and each enemy's path asked for in turns, every enemy twice a
// second.
void chaseTheTarget(Field& field, float time, long frame) {
    const float angle = time * 5.0f / 30.0f;
    field.target->transform().setPosition({30.0f * std::sin(angle), 0, 30.0f * std::cos(angle)});
    const glm::vec3 at = field.target->transform().position();
    for (size_t i = 0; i < field.enemies.size(); ++i)
        if ((static_cast<long>(i) + frame) % 30 == 0) field.enemies[i].agent->setDestination(at);
}

void BM_Chase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::World world;
    Field field = makeField(n, true);
    eng::GameObject* target = field.target;
    std::vector<Enemy>& enemies = field.enemies;
    std::vector<Bullet> bullets;
    std::vector<eng::Collider*> seen;
    float time = 0.0f;
    long frame = 0, shots = 0;
    auto step = [&] {
        time += kFrame;
        chaseTheTarget(field, time, frame);
        const glm::vec3 at = target->transform().position();
        for (Enemy& e : enemies) {
            const glm::vec3 p = e.agent->transform().position();
            eng::Physics::overlapSphere(p, 200.0f, seen, 1 << kTargetLayer);
            if (seen.empty() || glm::length(at - p) > 20.0f || time < e.nextShot) continue;
            e.nextShot = time + eng::Random::range(1.0f, 3.0f);
            auto* b = eng::GameObject::create("Bullet");
            b->setLayer(kBulletLayer);
            const glm::vec3 dir = glm::normalize(at - p + glm::vec3(0, 0.001f, 0));
            b->transform().setPosition(p + dir * 0.8f + glm::vec3(0, 0.5f, 0));
            b->addComponent<eng::SphereCollider>()->setRadius(0.1f);
            auto* rb = b->addComponent<eng::Rigidbody>();
            rb->setUseGravity(false);
            rb->setVelocity(dir * 40.0f);
            bullets.push_back({b, time + 2.0f});
            ++shots;
        }
        for (size_t i = 0; i < bullets.size();) {
            if (bullets[i].dies > time) {
                ++i;
                continue;
            }
            eng::destroy(bullets[i].object);
            bullets[i] = bullets.back();
            bullets.pop_back();
        }
        world.step(kFrame);
        ++frame;
    };
    // Ten seconds in: the nearest have reached the target and fire.
    for (int i = 0; i < 600; ++i) step();
    shots = 0;
    for (auto _ : state) step();
    int near = 0;
    for (const Enemy& e : enemies) near += glm::length(e.agent->transform().position() - target->transform().position()) <= 20.0f;
    state.counters["enemies_within_20m"] = near;
    state.counters["bullets_in_flight"] = static_cast<double>(bullets.size());
    state.counters["us_per_enemy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Chase)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same chase with the enemies' navigation alone: no capsules, bodies, scans or bullets, which
// leave the agents' walk as it is, so that what the crowd costs each enemy shows by itself.
void BM_ChaseCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::World world;
    Field field = makeField(n, false);
    float time = 0.0f;
    long frame = 0;
    auto step = [&] {
        time += kFrame;
        chaseTheTarget(field, time, frame);
        world.step(kFrame);
        ++frame;
    };
    for (int i = 0; i < 600; ++i) step();
    for (auto _ : state) step();
    state.counters["us_per_enemy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChaseCrowd)->Arg(100)->Arg(1000)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
