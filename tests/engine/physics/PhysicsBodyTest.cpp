#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;
using namespace physics_test;

namespace {
Rigidbody* freeBody(const char* name, glm::vec3 pos, float mass = 2.0f) {
    GameObject* o = ball(name, pos, 0.5f, false);
    auto* rb = o->getComponent<Rigidbody>();
    rb->setMass(mass);
    rb->setAngularDrag(0.0f);
    return rb;
}
} // namespace

TEST(PhysicsForce, ModesChangeVelocityPerStepAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected; // F = 10 along x, m = 2, dt = 0.02
    } cases[] = {{ForceMode::Force, 0.1f}, {ForceMode::Acceleration, 0.2f}, {ForceMode::Impulse, 5.0f}, {ForceMode::VelocityChange, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World w;
        Rigidbody* rb = freeBody("B", {0, 0, 0});
        steps(w, 1);
        rb->addForce({10, 0, 0}, c.mode);
        steps(w, 1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        steps(w, 1); // forces do not persist
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(rb->transform().position().x, c.expected * 0.04f, 1e-4f);
    }
}

TEST(PhysicsForce, ExplosionFallsOffWithDistanceAndLiftsWithTheModifier) {
    World w;
    Rigidbody* near = freeBody("Near", {2, 0, 0}, 1.0f);  // d = 2 of R = 8: 0.75 F
    Rigidbody* half = freeBody("Half", {0, 0, 4}, 1.0f);  // d = 4: 0.5 F
    Rigidbody* far = freeBody("Far", {-9, 0, 0}, 1.0f);   // beyond R: nothing
    Rigidbody* lifted = freeBody("Lifted", {0, 0, -4}, 1.0f);
    steps(w, 1);
    for (Rigidbody* rb : {near, half, far}) rb->addExplosionForce(10.0f, {0, 0, 0}, 8.0f);
    lifted->addExplosionForce(10.0f, {0, 0, 0}, 8.0f, 4.0f);
    steps(w, 1);
    EXPECT_NEAR(near->velocity().x, 7.5f, 1e-3f);
    EXPECT_NEAR(glm::length(near->velocity()), 7.5f, 1e-3f);
    EXPECT_NEAR(half->velocity().z, 5.0f, 1e-3f);
    EXPECT_EQ(far->velocity(), glm::vec3(0.0f));
    // Strength from the true distance (4 -> 0.5 F), direction from the lowered centre (0,-4,0).
    glm::vec3 v = lifted->velocity();
    EXPECT_NEAR(glm::length(v), 5.0f, 1e-3f);
    EXPECT_NEAR(v.y, 5.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(v.z, -5.0f / std::sqrt(2.0f), 1e-3f);
}

TEST(PhysicsBody, DragAngularDragAndMaxAngularVelocity) {
    World w;
    Rigidbody* rb = freeBody("B", {0, 0, 0});
    rb->setDrag(5.0f);
    rb->setAngularDrag(10.0f);
    steps(w, 1);
    rb->setVelocity({10, 0, 0});
    rb->setAngularVelocity({0, 5, 0});
    steps(w, 1);
    EXPECT_NEAR(rb->velocity().x, 10.0f * (1 - 5 * 0.02f), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f * (1 - 10 * 0.02f), 1e-4f);
    rb->setDrag(100.0f); // more than 1/dt stops the body, never reverses it
    steps(w, 1);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    rb->setAngularDrag(0.0f);
    rb->setMaxAngularVelocity(3.0f);
    rb->setAngularVelocity({0, 0, 50});
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 3.0f, 1e-4f);
    rb->addTorque({0, 0, 1000}, ForceMode::VelocityChange);
    steps(w, 1);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 3.0f, 1e-3f);
}

TEST(PhysicsBody, GravityToggleAndFrozenAxes) {
    World w;
    Rigidbody* falling = freeBody("Falling", {0, 10, 0});
    falling->setUseGravity(true);
    Rigidbody* floating = freeBody("Floating", {5, 10, 0});
    Rigidbody* frozen = freeBody("Frozen", {10, 10, 0});
    frozen->setUseGravity(true);
    frozen->setConstraints(FreezePositionY | FreezeRotation);
    steps(w, 50); // one second
    EXPECT_NEAR(falling->transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
    EXPECT_EQ(floating->transform().position().y, 10.0f);
    EXPECT_EQ(frozen->transform().position().y, 10.0f);
    frozen->addForce({3, 3, 0}, ForceMode::VelocityChange);
    frozen->addTorque({0, 0, 5}, ForceMode::VelocityChange);
    steps(w, 1);
    EXPECT_NEAR(frozen->velocity().x, 3.0f, 1e-4f);
    EXPECT_EQ(frozen->velocity().y, 0.0f);
    EXPECT_EQ(frozen->angularVelocity(), glm::vec3(0.0f));
}

TEST(PhysicsBody, TransformsAndBodiesStayInStep) {
    World w;
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    // Dynamic: writes its transform; a teleport through the transform keeps its velocity.
    Rigidbody* rb = freeBody("Dynamic", {0, 3, 0});
    rb->setVelocity({1, 0, 0});
    steps(w, 10);
    EXPECT_NEAR(rb->transform().position().x, 0.2f, 1e-3f);
    rb->transform().setPosition({-10, 3, 0});
    steps(w, 1);
    EXPECT_NEAR(rb->transform().position().x, -9.98f, 1e-3f);
    EXPECT_NEAR(rb->position().x, -9.98f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    // Kinematic: follows its transform and pushes a dynamic body out of the way.
    GameObject* pusher = box("Pusher", {5, 0.5f, 0}, {1, 1, 1});
    auto* kin = pusher->addComponent<Rigidbody>();
    kin->setIsKinematic(true);
    GameObject* crate = box("Crate", {7, 0.5f, 0}, {1, 1, 1});
    crate->addComponent<Rigidbody>();
    steps(w, 5);
    for (int i = 0; i < 50; ++i) {
        kin->movePosition(kin->position() + glm::vec3(0.04f, 0, 0));
        steps(w, 1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 7.0f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 7.9f);
    // A static collider moves with its transform.
    GameObject* wall = box("Wall", {0, 0, 20}, {1, 1, 1});
    wall->transform().setPosition({0, 0, 30});
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast({0, 0, 25}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.gameObject(), wall);
}

// A rag-doll limb while its robot lives: a kinematic body whose collider is off. It takes no
// place in Bullet's world (nothing there to collide), still goes where it is sent, and once let
// go with its collider on it is a falling body like any other.
TEST(PhysicsBody, AKinematicBodyWithoutAColliderStaysOutOfTheWorldUntilLetGo) {
    World w;
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    auto& bullet = detail::PhysicsWorld::of().dynamics();
    steps(w, 1);
    const int ground = bullet.getNumCollisionObjects();
    GameObject* limb = box("Limb", {0, 3, 0}, {0.4f, 0.4f, 0.4f});
    auto* rb = limb->addComponent<Rigidbody>();
    rb->setIsKinematic(true);
    limb->getComponent<BoxCollider>()->setEnabled(false);
    steps(w, 1);
    EXPECT_EQ(bullet.getNumCollisionObjects(), ground);
    rb->movePosition({2, 3, 0});
    steps(w, 1);
    EXPECT_NEAR(limb->transform().position().x, 2.0f, 1e-5f);
    // Moved by its robot's animation every frame, it costs the sync nothing.
    auto& pw = detail::PhysicsWorld::of();
    const uint64_t idle = pw.idleSyncs();
    for (int i = 0; i < 3; ++i) {
        limb->transform().setPosition({4, 3.0f + 0.1f * static_cast<float>(i), 0});
        steps(w, 1);
    }
    EXPECT_EQ(pw.idleSyncs(), idle + 3);
    limb->transform().setPosition({4, 3, 0});
    steps(w, 1);
    EXPECT_FALSE(Physics::raycast({4, 10, 0}, {0, -1, 0}, nullptr, 6.5f)) << "no collider, nothing to hit";
    rb->setIsKinematic(false);
    limb->getComponent<BoxCollider>()->setEnabled(true);
    steps(w, 60);
    EXPECT_EQ(bullet.getNumCollisionObjects(), ground + 1);
    EXPECT_NEAR(limb->transform().position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(limb->transform().position().y, 0.2f, 0.05f) << "fell from where it was put onto the ground";
}

// A body that came to rest is left alone: its transform is not written again every step, and a
// push wakes it and it moves on.
TEST(PhysicsBody, ASleepingBodyKeepsItsTransformUntilPushed) {
    World w;
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = crate->addComponent<Rigidbody>();
    steps(w, 200);
    ASSERT_TRUE(rb->isSleeping());
    const uint64_t version = crate->transform().version();
    const glm::vec3 rest = crate->transform().position();
    steps(w, 20);
    EXPECT_EQ(crate->transform().version(), version);
    EXPECT_EQ(crate->transform().position(), rest);
    rb->addForce({0, 0, 5}, ForceMode::VelocityChange);
    steps(w, 10);
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_GT(crate->transform().position().z, rest.z + 0.3f);
    // Moving, it is written back after every step, and that costs the next sync nothing.
    auto& pw = detail::PhysicsWorld::of();
    const uint64_t idle = pw.idleSyncs();
    pw.sync();
    EXPECT_EQ(pw.idleSyncs(), idle + 1);
}

TEST(PhysicsBody, ContinuousCollisionStopsFastBullets) {
    for (bool continuous : {false, true}) {
        World w;
        box("Wall", {10, 0, 0}, {0.2f, 4, 4});
        Rigidbody* bullet = freeBody("Bullet", {0, 0, 0}, 0.1f);
        bullet->gameObject().getComponent<SphereCollider>()->setRadius(0.05f);
        if (continuous) bullet->setCollisionDetectionMode(CollisionDetectionMode::Continuous);
        bullet->setVelocity({400, 0, 0}); // 8 m per step
        steps(w, 5);
        if (continuous) EXPECT_LT(bullet->transform().position().x, 10.0f);
        else EXPECT_GT(bullet->transform().position().x, 10.0f) << "without it the bullet tunnels (the fixture is valid)";
    }
}

TEST(PhysicsBadInput, RefusedWithOneErrorAndNoNaNReachesTheWorld) {
    World w;
    box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = freeBody("B", {0, 2, 0});
    rb->setUseGravity(true);
    auto* sphere = rb->gameObject().getComponent<SphereCollider>();
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"zero radius", [&] { sphere->setRadius(0.0f); }},
        {"negative radius", [&] { sphere->setRadius(-1.0f); }},
        {"NaN velocity", [&] { rb->setVelocity({nan, 0, 0}); }},
        {"infinite velocity", [&] { rb->setVelocity({0, inf, 0}); }},
        {"NaN force", [&] { rb->addForce({0, nan, 0}, ForceMode::Impulse); }},
        {"zero mass", [&] { rb->setMass(0.0f); }},
        {"negative drag", [&] { rb->setDrag(-1.0f); }},
        {"zero box side", [&] { box("Flat", {20, 0, 0}, {1, 1, 1})->getComponent<BoxCollider>()->setSize({1, 0, 1}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        c.act();
        EXPECT_EQ(cap.count(LogLevel::Error), 1);
    }
    EXPECT_EQ(sphere->radius(), 0.5f);
    EXPECT_EQ(rb->mass(), 2.0f);
    // A transform moved to NaN: one error, the body stays where it was.
    steps(w, 5);
    glm::vec3 before = rb->position();
    LogCapture cap;
    rb->transform().setPosition({nan, 1, 0});
    steps(w, 3);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_TRUE(std::isfinite(rb->position().x));
    EXPECT_TRUE(std::isfinite(rb->transform().position().x));
    EXPECT_NEAR(rb->position().x, before.x, 1e-4f);
    steps(w, 60);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f) << "it still lands";
    EXPECT_FALSE(Physics::raycast({nan, 0, 0}, {1, 0, 0}));
}

TEST(PhysicsDocument, SceneFieldsSetBodiesAndCollidersAndBadSizesAreRefused) {
    World w;
    LogCapture cap;
    ASSERT_TRUE(SceneManager::loadSceneFile(RS_TEST_FIXTURES "/physics/DropScene.json", "DropScene", -1));
    EXPECT_EQ(cap.count(LogLevel::Error), 1); // the capsule's height of 0
    EXPECT_TRUE(cap.mentions(LogLevel::Error, "height must be a finite number above 0"));
    GameObject* crate = GameObject::find("Crate");
    auto* rb = crate->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 4.0f);
    EXPECT_EQ(rb->constraints(), FreezeRotation);
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(GameObject::find("Pill")->getComponent<CapsuleCollider>()->height(), 2.0f);
    steps(w, 100);
    // The box's centre is half a metre up, so the object rests at the ground's top.
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 0, -5}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
}

// A walker's move reaches Bullet through its body alone while its collider's pose inside the
// body stays as it was; what does change that pose or the shape, in the same frame as a move,
// still reaches the collider: its transform's scale, its parent's, its size, its centre, its
// parent. The same for a collider without a body, which Bullet's step leaves to this world to
// place: the queries and a ball beside it meet it where it now reaches.
namespace {
enum class Change { OwnScale, ParentScale, Size, Centre, NewParent };
struct WalkerCase {
    Change change;
    bool body;
};
std::string nameOf(const WalkerCase& c) {
    const char* what = "?";
    switch (c.change) {
    case Change::OwnScale: what = "ItsOwnScale"; break;
    case Change::ParentScale: what = "ItsParentsScale"; break;
    case Change::Size: what = "ItsCollidersSize"; break;
    case Change::Centre: what = "ItsCollidersCentre"; break;
    case Change::NewParent: what = "ANewParentMovedAway"; break;
    }
    return std::string(what) + (c.body ? "WithAKinematicBody" : "WithoutABody");
}
class PhysicsWalkerChange : public ::testing::TestWithParam<WalkerCase> {};
} // namespace

TEST_P(PhysicsWalkerChange, ReachesItsColliderInTheFrameItWalks) {
    const Change change = GetParam().change;
    World w;
    GameObject* holder = GameObject::create("Holder");
    GameObject* walker = box("Walker", {0, 1, 0}, {1, 1, 1});
    if (change == Change::ParentScale) walker->transform().setParent(&holder->transform());
    if (GetParam().body) walker->addComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* beside = ball("Beside", {2.9f, 1, 0}, 0.2f, false); // from 2.7 m on
    auto* log = beside->addComponent<ContactLog>();
    for (int i = 1; i <= 20; ++i) {
        walker->transform().setPosition({0.06f * static_cast<float>(i), 1, 0});
        w.step(0.02f);
    }
    // At x 1.2 the box reaches to 1.7; each change below puts it over 2.75 in the next frame.
    const glm::vec3 probe{2.6f, 1, 0};
    ASSERT_TRUE(Physics::overlapSphere(probe, 0.05f).empty());
    ASSERT_EQ(log->count("collisionEnter"), 0);
    GameObject* elsewhere = GameObject::create("Elsewhere");
    elsewhere->transform().setPosition({1.5f, 0, 0});
    switch (change) {
    case Change::OwnScale: walker->transform().setLocalScale({3, 1, 1}); break;
    case Change::ParentScale: holder->transform().setLocalScale({3, 1, 1}); break;
    case Change::Size: walker->getComponent<BoxCollider>()->setSize({3, 1, 1}); break;
    case Change::Centre: walker->getComponent<BoxCollider>()->setCenter({1.4f, 0, 0}); break;
    case Change::NewParent: walker->transform().setParent(&elsewhere->transform(), false); break;
    }
    if (change != Change::NewParent) walker->transform().setPosition({1.26f, 1, 0}); // and it walks on
    const std::vector<Collider*> found = Physics::overlapSphere(probe, 0.05f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], walker->getComponent<BoxCollider>());
    w.step(0.02f);
    EXPECT_EQ(Physics::overlapSphere(probe, 0.05f).size(), 1u) << "after the step";
    EXPECT_EQ(log->count("collisionEnter"), 1) << "the ball beside it was not met";
}

INSTANTIATE_TEST_SUITE_P(AWalkersChangeOf, PhysicsWalkerChange,
                         ::testing::Values(WalkerCase{Change::OwnScale, true}, WalkerCase{Change::ParentScale, true},
                                           WalkerCase{Change::Size, true}, WalkerCase{Change::Centre, true},
                                           WalkerCase{Change::NewParent, true}, WalkerCase{Change::OwnScale, false},
                                           WalkerCase{Change::Size, false}, WalkerCase{Change::Centre, false},
                                           WalkerCase{Change::NewParent, false}),
                         [](const ::testing::TestParamInfo<WalkerCase>& i) { return nameOf(i.param); });
