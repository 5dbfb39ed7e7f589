// A physics step of 500 dynamic bodies dropped on 1,000 static colliders, through our layer
// and with the same world built in Bullet directly, measured in one run so the two compare.
// Both run the same world: the counters each reports (bodies awake, touching manifolds,
// contact points) come out equal, so any difference in time is what our layer adds. Our layer
// solves each island's contacts in a fixed order where Bullet takes them as its broadphase
// found them, so the sum of the bodies' heights agrees to a millimetre rather than exactly, and
// our broadphase tree is shallower (built again from the top after the load).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kStatics = 1000; // a 40 x 25 floor of 2 m tiles, each a little higher or lower
constexpr int kBodies = 500;   // a 20 x 25 grid of balls and crates above it

glm::vec3 staticPos(int i) { return {(i % 40) * 2.0f - 40.0f, -0.5f + 0.05f * static_cast<float>(i % 7), (i / 40) * 2.0f - 25.0f}; }
glm::vec3 bodyPos(int i) { return {(i % 20) * 4.0f - 40.0f + 0.3f * (i % 3), 2.0f + (i % 5), (i / 20) * 2.0f - 25.0f}; }
bool isBall(int i) { return i % 2 == 0; }

// Steps first so bodies are mid-fall and landing while measured: the busy part of a level.
constexpr int kWarmSteps = 20;

void reportWork(benchmark::State& state, btDiscreteDynamicsWorld& world) {
    int awake = 0, manifolds = 0, points = 0;
    double heights = 0.0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = world.getCollisionObjectArray()[i];
        if (o->isStaticOrKinematicObject()) continue;
        awake += o->isActive() ? 1 : 0;
        heights += o->getWorldTransform().getOrigin().y();
    }
    btDispatcher& d = *world.getDispatcher();
    for (int m = 0; m < d.getNumManifolds(); ++m) {
        int n = d.getManifoldByIndexInternal(m)->getNumContacts();
        manifolds += n > 0 ? 1 : 0;
        points += n;
    }
    state.counters["awake"] = awake;
    state.counters["manifolds"] = manifolds;
    state.counters["points"] = points;
    state.counters["heights"] = heights;
    // Our layer keeps the static tiles in a tree of their own: the deepest tree is reported.
    if (auto* bp = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase())) {
        int depth = btDbvt::maxdepth(bp->m_sets[0].m_root);
        if (auto* ours = dynamic_cast<eng::detail::Broadphase*>(bp)) depth = std::max(depth, btDbvt::maxdepth(ours->inertTree().m_root));
        state.counters["treeDepth"] = depth;
    }
}

void BM_PhysicsStepOurLayer(benchmark::State& state) {
    eng::World w;
    for (int i = 0; i < kStatics; ++i) {
        auto* o = eng::GameObject::create("Tile");
        o->transform().setPosition(staticPos(i));
        o->addComponent<eng::BoxCollider>()->setSize({2, 1, 2});
    }
    for (int i = 0; i < kBodies; ++i) {
        auto* o = eng::GameObject::create("Body");
        o->transform().setPosition(bodyPos(i));
        if (isBall(i)) o->addComponent<eng::SphereCollider>()->setRadius(0.5f);
        else o->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
        auto* rb = o->addComponent<eng::Rigidbody>();
        // Raw Bullet has neither angular drag nor a cap on the spin: with the cap a spinning
        // crate lands differently and the two would not simulate the same world.
        rb->setAngularDrag(0.0f);
        rb->setMaxAngularVelocity(1e6f);
    }
    auto& pw = eng::detail::PhysicsWorld::of();
    pw.sync(); // the level's load: everything goes into Bullet
    for (int i = 0; i < kWarmSteps; ++i) pw.fixedStep(0.02f);
    for (auto _ : state) pw.fixedStep(0.02f);
    reportWork(state, pw.dynamics());
}
BENCHMARK(BM_PhysicsStepOurLayer)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRawBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape tile(btVector3(1, 0.5f, 1));
    btBoxShape crate(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape ball(0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kStatics; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&tile);
        glm::vec3 p = staticPos(i);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    for (int i = 0; i < kBodies; ++i) {
        btCollisionShape* shape = isBall(i) ? static_cast<btCollisionShape*>(&ball) : &crate;
        btVector3 inertia;
        shape->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
        glm::vec3 p = bodyPos(i);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        auto b = std::make_unique<btRigidBody>(info);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    for (int i = 0; i < kWarmSteps; ++i) world.stepSimulation(0.02f, 0);
    for (auto _ : state) world.stepSimulation(0.02f, 0);
    reportWork(state, world);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_PhysicsStepRawBullet)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
