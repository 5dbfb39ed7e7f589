// Bullet's broadphase. The same scene plays out the same whatever order the broadphase finds
// its pairs in: the shape of its tree and the order objects move in decide that order, and a
// rebuilt tree or a wider box must not make a pile of crates settle differently or the
// contacts come in another order.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/PhysicsFixture.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;
using namespace physics_test;

namespace {

enum class Shuffle { None, PairsReversed, TreeRebuilt, Both };

struct Outcome {
    std::vector<float> bodies; // every body's position, rotation and velocities, bit for bit
    std::vector<std::string> events;
    std::vector<std::vector<int>> manifoldOrders; // the dispatcher's manifolds, as Bullet holds them
};

std::vector<int> manifoldOrder(btDiscreteDynamicsWorld& world) {
    std::vector<int> order;
    btDispatcher& d = *world.getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        order.push_back(m->getBody0()->getBroadphaseHandle()->m_uniqueId);
        order.push_back(m->getBody1()->getBroadphaseHandle()->m_uniqueId);
    }
    return order;
}

// The pairs found while the scene went in, put back the other way round: the dispatcher then
// meets them, and makes their manifolds, in the reverse order.
void reversePairs(btDiscreteDynamicsWorld& world) {
    btOverlappingPairCache* cache = world.getPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> pairs;
    btBroadphasePairArray& all = cache->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) pairs.emplace_back(all[i].m_pProxy0, all[i].m_pProxy1);
    for (auto& [a, b] : pairs) cache->removeOverlappingPair(a, b, world.getDispatcher());
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) cache->addOverlappingPair(it->first, it->second);
}

// Contact events go out in the order of the objects' ids, and the registry hands out freed
// slots last freed first: both runs get the same slots, laid out smallest first, so that their
// objects are numbered alike.
void lineUpObjectIds() {
    std::vector<std::unique_ptr<Object>> slots;
    for (int i = 0; i < 2000; ++i) slots.push_back(std::make_unique<Object>());
    std::sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a->id().index < b->id().index; });
    while (!slots.empty()) slots.pop_back();
}

// A crate pile on a floor with balls dropped into it, a kinematic walker and a collider without
// a body pushed through it, and listeners on both sides of the contacts.
Outcome play(Shuffle shuffle) {
    lineUpObjectIds();
    World w;
    box("Floor", {0, -0.5f, 0}, {30, 1, 30});
    std::vector<Rigidbody*> bodies;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 18; ++i) {
        GameObject* crate = box("Crate" + std::to_string(i), {(i % 3) * 1.02f - 1.0f, 0.5f + (i / 9) * 1.01f, ((i / 3) % 3) * 1.02f - 1.0f}, {1, 1, 1});
        bodies.push_back(crate->addComponent<Rigidbody>());
        if (i % 4 == 0) logs.push_back(crate->addComponent<ContactLog>());
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* b = ball("Ball" + std::to_string(i), {(i % 3) * 0.9f - 0.9f, 3.5f + i * 0.7f, (i / 3) * 0.8f - 0.4f}, 0.45f);
        bodies.push_back(b->getComponent<Rigidbody>());
        logs.push_back(b->addComponent<ContactLog>());
    }
    GameObject* walker = box("Walker", {-4, 0.6f, 0.3f}, {0.6f, 1.2f, 0.6f});
    walker->addComponent<Rigidbody>()->setIsKinematic(true);
    logs.push_back(walker->addComponent<ContactLog>());
    GameObject* pusher = box("Pusher", {0.2f, 0.5f, 4}, {0.5f, 1, 0.5f}); // moves with no body, as a robot's collider does
    logs.push_back(pusher->addComponent<ContactLog>());

    auto& pw = detail::PhysicsWorld::of();
    pw.sync();
    auto* tree = static_cast<btDbvtBroadphase*>(pw.dynamics().getBroadphase());
    if (shuffle == Shuffle::TreeRebuilt || shuffle == Shuffle::Both) tree->optimize();
    if (shuffle == Shuffle::PairsReversed || shuffle == Shuffle::Both) reversePairs(pw.dynamics());

    Outcome out;
    for (int step = 0; step < 160; ++step) {
        walker->transform().setPosition({-4 + step * 0.06f, 0.6f, 0.3f});
        pusher->transform().setPosition({0.2f, 0.5f, 4 - step * 0.05f});
        w.step(0.02f);
        out.manifoldOrders.push_back(manifoldOrder(pw.dynamics()));
    }
    for (Rigidbody* rb : bodies) {
        const glm::vec3 p = rb->transform().position(), v = rb->velocity(), a = rb->angularVelocity();
        const glm::quat q = rb->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, a.x, a.y, a.z}) out.bodies.push_back(f);
    }
    for (const ContactLog* log : logs)
        for (const auto& e : log->entries)
            out.events.push_back(log->gameObject().name() + " " + e.what + " " + e.other + " " + std::to_string(e.contacts) + " " +
                                 std::to_string(e.normal.x) + "," + std::to_string(e.normal.y) + "," + std::to_string(e.normal.z));
    return out;
}

class PhysicsSolveOrder : public ::testing::TestWithParam<Shuffle> {};

TEST_P(PhysicsSolveOrder, EndsInTheSameBodyStatesWithTheSameEventsInTheSameOrder) {
    const Outcome plain = play(Shuffle::None);
    const Outcome shuffled = play(GetParam());
    ASSERT_NE(plain.manifoldOrders, shuffled.manifoldOrders) << "the broadphase found the pairs in the same order both times: nothing was tested";
    ASSERT_EQ(plain.bodies.size(), shuffled.bodies.size());
    for (size_t i = 0; i < plain.bodies.size(); ++i)
        EXPECT_EQ(std::memcmp(&plain.bodies[i], &shuffled.bodies[i], sizeof(float)), 0)
            << "body " << i / 13 << ", number " << i % 13 << ": " << plain.bodies[i] << " against " << shuffled.bodies[i];
    EXPECT_GT(plain.events.size(), 50u) << "the scene should be full of contacts";
    EXPECT_EQ(plain.events, shuffled.events);
}

INSTANTIATE_TEST_SUITE_P(WhenBulletFindsThePairs, PhysicsSolveOrder,
                         ::testing::Values(Shuffle::PairsReversed, Shuffle::TreeRebuilt, Shuffle::Both),
                         [](const ::testing::TestParamInfo<Shuffle>& i) {
                             switch (i.param) {
                             case Shuffle::PairsReversed: return std::string("InTheReverseOrder");
                             case Shuffle::TreeRebuilt: return std::string("InATreeBuiltAgainFromTheTop");
                             case Shuffle::Both: return std::string("InARebuiltTreeAndInReverse");
                             default: return std::string("AsUsual");
                             }
                         });

} // namespace

// A robot's collider has no body: its navigation agent walks it 6 cm a frame, more than the
// 5 cm Bullet's box gives, and Bullet would take it out of its tree and put it back on every
// move. Its box reaches ahead now, so it is put back every few moves; the contact still comes
// only when the shapes meet.
TEST(PhysicsBroadphase, AColliderWalkedEveryFrameIsPutBackInTheTreeEveryFewMovesAndTouchesOnlyWhatItMeets) {
    World w;
    GameObject* walker = box("Walker", {0, 1, 0}, {0.6f, 1.8f, 0.6f});
    auto* log = walker->addComponent<ContactLog>();
    GameObject* crate = box("Crate", {5.9f, 1, 0}, {1, 1, 1}); // its near face at 5.4 m
    crate->addComponent<Rigidbody>()->setUseGravity(false);
    auto& pw = detail::PhysicsWorld::of();
    pw.sync();
    const btDbvtProxy* proxy = nullptr;
    for (int i = 0; i < pw.dynamics().getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = pw.dynamics().getCollisionObjectArray()[i];
        if (pw.resolve(o, -1) == walker->getComponent<BoxCollider>()) proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    }
    ASSERT_NE(proxy, nullptr);
    // Each time the walker is put back, its box in the tree changes.
    int placed = 0;
    int step = 0;
    for (; step < 80; ++step) { // to 4.8 m: the walker's face stops 30 cm short of the crate
        const btDbvtVolume was = proxy->leaf->volume;
        walker->transform().setPosition({(step + 1) * 0.06f, 1, 0});
        w.step(0.02f);
        placed += was.Mins() != proxy->leaf->volume.Mins() || was.Maxs() != proxy->leaf->volume.Maxs();
    }
    EXPECT_LT(placed, 20) << "80 moves of 6 cm";
    EXPECT_EQ(log->count("collisionEnter"), 0) << "its box reaches the crate, its shape does not";
    EXPECT_TRUE(Physics::overlapSphere({5.2f, 1, 0}, 0.05f).empty()) << "nor does a query between them find the walker";
    for (; step < 90; ++step) { // on to 5.4 m: 30 cm into where the crate stood
        walker->transform().setPosition({(step + 1) * 0.06f, 1, 0});
        w.step(0.02f);
    }
    EXPECT_EQ(log->count("collisionEnter"), 1);
    EXPECT_GT(crate->transform().position().x, 5.95f) << "the walker shoved the crate";
}

// A walker turns as it goes, far from the origin: its collider's pose inside its body, worked
// out from two world poses, carries their rounding, and that is no reason to build the body
// again (a new proxy in the broadphase, a new search for its pairs).
TEST(PhysicsBroadphase, AKinematicWalkerThatTurnsAsItGoesKeepsItsBody) {
    World w;
    GameObject* walker = GameObject::create("Walker");
    walker->transform().setPosition({60, 0, -45});
    walker->addComponent<CapsuleCollider>()->setCenter({0, 1, 0}); // its feet on the ground
    Rigidbody* rb = walker->addComponent<Rigidbody>();
    rb->setIsKinematic(true);
    auto& pw = detail::PhysicsWorld::of();
    pw.sync();
    ASSERT_NE(detail::PhysicsWorld::bulletBody(*rb), nullptr);
    const int proxy = detail::PhysicsWorld::bulletBody(*rb)->getBroadphaseHandle()->m_uniqueId;
    // Faced along its way each frame, as an agent's steering does.
    glm::vec3 at{60, 0, -45};
    for (int i = 1; i <= 2000; ++i) {
        const float heading = 2.0f * std::sin(0.37f * static_cast<float>(i)) + 0.001f * static_cast<float>(i);
        const glm::vec3 way{std::sin(heading), 0, std::cos(heading)};
        at += 0.06f * way;
        walker->transform().setPositionAndRotation(at, math::lookRotation(way));
        w.step(0.02f);
    }
    EXPECT_EQ(detail::PhysicsWorld::bulletBody(*rb)->getBroadphaseHandle()->m_uniqueId, proxy);
}

// A pack of walkers (kinematic bodies and colliders without a body, as enemies and robots are)
// jostling on a floor, with balls flying through them and a trigger zone at one side. Two
// walkers can never pair, so the search for a walker's new pairs must not even ask about its
// neighbours; the balls, the trigger and the queries still meet every walker where it is.
namespace {
struct AskLog : btOverlapFilterCallback {
    btOverlapFilterCallback* world = nullptr;
    int walkerPairsAsked = 0, asked = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* self = const_cast<AskLog*>(this);
        ++self->asked;
        if (detail::PhysicsWorld::pairsOnlyWithMovers(*static_cast<const btCollisionObject*>(p0->m_clientObject)) &&
            detail::PhysicsWorld::pairsOnlyWithMovers(*static_cast<const btCollisionObject*>(p1->m_clientObject)))
            ++self->walkerPairsAsked;
        return world->needBroadphaseCollision(p0, p1);
    }
};
} // namespace

TEST(PhysicsBroadphase, PackedWalkersAreNeverAskedAboutEachOtherYetBallsTriggersAndQueriesMeetThem) {
    World w;
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* zone = box("Zone", {6, 1, 0}, {2, 2, 8}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    std::vector<GameObject*> walkers;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 36; ++i) {
        GameObject* o = GameObject::create("Walker" + std::to_string(i));
        o->transform().setPosition({(i % 6) * 0.9f - 2.25f, 1, (i / 6) * 0.9f - 2.25f});
        colliders.push_back(o->addComponent<CapsuleCollider>());
        if (i % 2 == 0) o->addComponent<Rigidbody>()->setIsKinematic(true);
        walkers.push_back(o);
    }
    std::vector<ContactLog*> ballLogs;
    for (int i = 0; i < 3; ++i) {
        GameObject* b = ball("Ball" + std::to_string(i), {-8, 1, (i - 1) * 0.9f}, 0.2f, false);
        b->getComponent<Rigidbody>()->setVelocity({12, 0, 0});
        ballLogs.push_back(b->addComponent<ContactLog>());
        colliders.push_back(b->getComponent<Collider>());
    }
    auto& pw = detail::PhysicsWorld::of();
    AskLog asks;
    asks.world = pw.dynamics().getPairCache()->getOverlapFilterCallback();
    pw.dynamics().getPairCache()->setOverlapFilterCallback(&asks);
    // The pack drifts toward the zone, each walker swaying its own way: their boxes leave the
    // tree's every few frames, in the middle of their neighbours.
    for (int step = 1; step <= 120; ++step) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float t = 0.02f * static_cast<float>(step), phase = static_cast<float>(i);
            const glm::vec3 home{(i % 6) * 0.9f - 2.25f, 1, (i / 6) * 0.9f - 2.25f};
            walkers[i]->transform().setPosition(home + glm::vec3(2.0f * t + 0.3f * std::sin(5 * t + phase), 0, 0.3f * std::cos(4 * t + phase)));
        }
        w.step(0.02f);
    }
    pw.dynamics().getPairCache()->setOverlapFilterCallback(asks.world);
    EXPECT_GT(asks.asked, 0);
    EXPECT_EQ(asks.walkerPairsAsked, 0) << "the pair search looked at two walkers, which never pair";
    for (ContactLog* log : ballLogs) {
        const ContactLog::Entry* hit = log->first("collisionEnter");
        ASSERT_NE(hit, nullptr) << log->gameObject().name() << " flew through the pack without touching a walker";
        EXPECT_EQ(hit->otherObject->name().rfind("Walker", 0), 0u) << hit->otherObject->name();
    }
    EXPECT_GT(zoneLog->count("triggerEnter"), 0) << "the walkers walked into the zone unseen";
    // A query finds just what a look at every collider finds, walkers and balls alike.
    const glm::vec3 around[] = {walkers[14]->transform().position(), walkers[0]->transform().position() + glm::vec3(0.45f, 0, 0.45f),
                                colliders.back()->transform().position()};
    for (const glm::vec3& at : around) {
        std::vector<Collider*> found = Physics::overlapSphere(at, 1.5f);
        std::vector<Collider*> expected;
        for (Collider* c : colliders)
            if (glm::length(c->closestPoint(at) - at) <= 1.5f) expected.push_back(c);
        std::sort(found.begin(), found.end());
        found.erase(std::remove_if(found.begin(), found.end(), [&](Collider* c) { return std::find(colliders.begin(), colliders.end(), c) == colliders.end(); }), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(found, expected) << "around " << at.x << ", " << at.z;
    }
    // A ray through the pack at a walker's height stops at the first shape across its way: a
    // walker's capsule stands upright (radius 0.5 m about its axis there), a ball is a sphere.
    const glm::vec3 from = walkers[0]->transform().position() - glm::vec3(10, 0, 0);
    float nearest = 1e9f;
    for (Collider* c : colliders) {
        const glm::vec3 centre = c->transform().position();
        const bool isBall = dynamic_cast<SphereCollider*>(c) != nullptr;
        const float r = isBall ? 0.2f : 0.5f;
        const float off2 = (centre.z - from.z) * (centre.z - from.z) + (isBall ? (centre.y - from.y) * (centre.y - from.y) : 0.0f);
        if (off2 < r * r) nearest = std::min(nearest, centre.x - std::sqrt(r * r - off2));
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(from, {1, 0, 0}, &hit, 30.0f));
    EXPECT_NEAR(hit.point.x, nearest, 1e-3f) << hit.collider->gameObject().name();
}
