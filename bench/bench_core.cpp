// Engine overhead of the main loop: a frame of many updating components, many pending delayed
// calls and live routines, and one message dispatch.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

class BenchSpinner : public eng::Behaviour {
    RS_COMPONENT(BenchSpinner, eng::Behaviour)
public:
    static void reflect(eng::Reflector<BenchSpinner>& r) { r.method("Tick", &BenchSpinner::Tick); }
    void update() override { ++ticks; }
    void Tick() { ++ticks; }
    eng::Routine Loop() {
        for (;;) co_await eng::nextFrame();
    }
    long ticks = 0;
};
RS_REGISTER_COMPONENT(BenchSpinner)

class BenchReceiver : public eng::Behaviour {
    RS_COMPONENT(BenchReceiver, eng::Behaviour)
public:
    static void reflect(eng::Reflector<BenchReceiver>& r) {
        r.handler("ApplyDamage", &BenchReceiver::ApplyDamage).handler("Other", &BenchReceiver::Other);
    }
    void ApplyDamage(float amount) { total += amount; }
    void Other() {}
    float total = 0;
};
RS_REGISTER_COMPONENT(BenchReceiver)

class BenchBystander : public eng::Behaviour {
    RS_COMPONENT(BenchBystander, eng::Behaviour)
};
RS_REGISTER_COMPONENT(BenchBystander)

// 10,000 objects whose components all update: the engine's part of one frame.
void BM_FrameOf10kUpdatingObjects(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < 10000; ++i) eng::GameObject::create('o' + std::to_string(i))->addComponent<BenchSpinner>();
    world.step(1.0f / 60.0f); // starts
    for (auto _ : state) world.step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

// 10,000 pending delayed calls (a few due each frame) and 1,000 live routines.
void BM_FrameWith10kInvokesAnd1kRoutines(benchmark::State& state) {
    eng::World world;
    std::vector<BenchSpinner*> spinners;
    for (int i = 0; i < 1000; ++i) spinners.push_back(eng::GameObject::create('r' + std::to_string(i))->addComponent<BenchSpinner>());
    for (auto* s : spinners) s->startRoutine(s->Loop());
    for (int i = 0; i < 10000; ++i) spinners[static_cast<size_t>(i % 1000)]->invokeRepeating("Tick", 1.0 + (i % 600) / 60.0, 10.0);
    world.step(1.0f / 60.0f);
    for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith10kInvokesAnd1kRoutines)->Unit(benchmark::kMicrosecond);

// One message to an object with five components, one of which handles it.
void BM_MessageToFiveComponents(benchmark::State& state) {
    eng::World world;
    eng::GameObject* o = eng::GameObject::create("target");
    o->addComponent<BenchBystander>();
    o->addComponent<BenchBystander>();
    o->addComponent<BenchReceiver>();
    o->addComponent<BenchBystander>();
    o->addComponent<BenchBystander>();
    eng::Payload p(5.0f);
    for (auto _ : state) o->sendMessage("ApplyDamage", p);
    benchmark::DoNotOptimize(o->getComponent<BenchReceiver>()->total);
}
BENCHMARK(BM_MessageToFiveComponents);

} // namespace
