// One frame of a fight: 50 weapon projectiles in flight through a block of buildings with 100
// loose crates, beside the same world with no shots, so the difference is the weapons' cost.
// Shots that hit or run out are put back and new ones fired, so 50 are always flying.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/Projectile.h"
#include "engine/kit/WeaponRules.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kBuildings = 200;
constexpr int kCrates = 100;
constexpr int kShots = 50;

void buildBlock() {
    auto* floor = eng::GameObject::create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
    for (int i = 0; i < kBuildings; ++i) {
        auto* o = eng::GameObject::create("Building");
        o->transform().setPosition({(i % 20) * 9.0f - 90.0f, 4.0f, (i / 20) * 18.0f - 90.0f});
        o->addComponent<eng::BoxCollider>()->setSize({5, 8 + (i % 4) * 2.0f, 5});
    }
    for (int i = 0; i < kCrates; ++i) {
        auto* o = eng::GameObject::create("Crate");
        o->transform().setPosition({(i % 10) * 9.0f - 40.0f + 4.5f, 0.5f, (i / 10) * 18.0f - 81.0f});
        o->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
        o->addComponent<eng::Rigidbody>()->setMass(20.0f);
    }
}

// A shot from one of a ring of muzzles around the block, across it.
void fire(int n, bool explosive) {
    const float a = 0.7f * static_cast<float>(n);
    const glm::vec3 from{60.0f * std::cos(a), 1.0f + static_cast<float>(n % 5), 60.0f * std::sin(a)};
    const glm::vec3 to{10.0f * std::sin(1.3f * a), 1.0f, 10.0f * std::cos(0.9f * a)};
    eng::GameObject* o = eng::ObjectPool::spawn("Shots", from);
    auto* p = o->getComponent<eng::Projectile>();
    p->explosive = explosive;
    p->launch(glm::normalize(to - from) * 60.0f, nullptr);
}

void runFrames(benchmark::State& state, int shots, bool explosive) {
    eng::Log::setEcho(false);
    eng::World w;
    // Rules that do nothing: the weapons' own work is measured, not the messages.
    eng::WeaponRules quiet;
    quiet.anyCollision = quiet.directHit = quiet.explosionVictim = [](eng::Projectile&, eng::GameObject&) {};
    eng::setWeaponRules(quiet);
    buildBlock();
    auto* tpl = eng::GameObject::create("ShotTemplate");
    tpl->setActive(false);
    auto* proto = tpl->addComponent<eng::Projectile>();
    proto->lifetime = 1.5f;
    proto->explosionForce = 50.0f;
    eng::ObjectPool::create("Shots", *tpl, shots);
    int fired = 0;
    auto topUp = [&] {
        while (eng::ObjectPool::countActive("Shots") < shots) fire(fired++, explosive);
    };
    for (int i = 0; i < 30; ++i) {
        topUp();
        w.step(1.0f / 60.0f);
    }
    for (auto _ : state) {
        topUp();
        w.step(1.0f / 60.0f);
    }
    state.counters["shots fired"] = static_cast<double>(fired);
}

void BM_WeaponFrameNoShots(benchmark::State& state) { runFrames(state, 0, false); }
void BM_WeaponFrame50Shots(benchmark::State& state) { runFrames(state, kShots, false); }
void BM_WeaponFrame50ExplosiveShots(benchmark::State& state) { runFrames(state, kShots, true); }

} // namespace

BENCHMARK(BM_WeaponFrameNoShots)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeaponFrame50Shots)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeaponFrame50ExplosiveShots)->Iterations(600)->Unit(benchmark::kMicrosecond);
