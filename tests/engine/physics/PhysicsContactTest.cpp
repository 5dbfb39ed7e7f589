#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace physics_test {
RS_REGISTER_COMPONENT(ContactLog)
}

TEST(PhysicsTrigger, EnterStayExitOncePerEventOnBothSides) {
    World w;
    GameObject* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* b = ball("Ball", {-3, 0, 0}, 0.5f, false);
    auto* ballLog = b->addComponent<ContactLog>();
    ballLog->setEnabled(false); // disabled components hear contacts too
    b->getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    steps(w, 100); // 10 m: in, through and out
    for (ContactLog* log : {zoneLog, ballLog}) {
        EXPECT_EQ(log->count("triggerEnter"), 1);
        EXPECT_EQ(log->count("triggerExit"), 1);
        EXPECT_GE(log->count("triggerStay"), 5);
        EXPECT_EQ(log->count("collisionEnter"), 0);
        ASSERT_FALSE(log->entries.empty());
        EXPECT_EQ(log->entries.front().what, "triggerEnter");
        EXPECT_EQ(log->entries.back().what, "triggerExit");
    }
    EXPECT_EQ(zoneLog->first("triggerEnter")->other, "Ball");
    EXPECT_EQ(ballLog->first("triggerEnter")->other, "Zone");
    EXPECT_GT(b->transform().position().x, 3.0f); // a trigger does not stop anything
}

TEST(PhysicsTrigger, ABodyWithOnlyATriggerPassesThroughSolidsAndStillSeesThem) {
    World w;
    box("Wall", {0, 0, 0}, {1, 4, 4});
    GameObject* crate = box("Crate", {0, 0, 3}, {1, 1, 1});
    auto* crateBody = crate->addComponent<Rigidbody>();
    crateBody->setUseGravity(false);
    // A light shot: a body whose only collider is a trigger.
    GameObject* shot = box("Shot", {-3, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
    auto* shotBody = shot->addComponent<Rigidbody>();
    shotBody->setUseGravity(false);
    shotBody->setVelocity({6, 0, 0});
    auto* shotLog = shot->addComponent<ContactLog>();
    steps(w, 100);
    EXPECT_GT(shot->transform().position().x, 3.0f) << "nothing stops it";
    EXPECT_EQ(shotLog->count("collisionEnter"), 0);
    EXPECT_EQ(shotLog->count("triggerEnter"), 1) << "it still sees the wall it passes";
    // And it shoves nothing: a body it runs through stays at rest.
    shot->transform().setPosition({-3, 0, 3});
    shotBody->setVelocity({6, 0, 0});
    steps(w, 100);
    EXPECT_NEAR(glm::length(crateBody->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-4f);
}

TEST(PhysicsTrigger, NeedsARigidBodyOnOneSideAndKinematicCounts) {
    World w;
    GameObject* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* wall = box("StaticBox", {0.5f, 0, 0}, {1, 1, 1});
    steps(w, 3);
    EXPECT_EQ(zoneLog->count("triggerEnter"), 0) << "two static colliders never meet";

    GameObject* mover = box("Kinematic", {5, 0, 0}, {1, 1, 1});
    mover->addComponent<Rigidbody>()->setIsKinematic(true);
    steps(w, 2);
    mover->transform().setPosition({0, 0, 0});
    steps(w, 2);
    EXPECT_EQ(zoneLog->count("triggerEnter"), 1);
    EXPECT_EQ(zoneLog->first("triggerEnter")->other, "Kinematic");
    (void)wall;
}

TEST(PhysicsTrigger, DeactivatingOrDestroyingOneSideSendsNoExit) {
    for (bool destroyIt : {false, true}) {
        World w;
        GameObject* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
        auto* zoneLog = zone->addComponent<ContactLog>();
        GameObject* b = ball("Ball", {0, 0, 0}, 0.5f, false);
        steps(w, 3);
        ASSERT_EQ(zoneLog->count("triggerEnter"), 1);
        if (destroyIt) eng::destroy(b);
        else b->setActive(false);
        steps(w, 3);
        EXPECT_EQ(zoneLog->count("triggerExit"), 0) << (destroyIt ? "destroyed" : "deactivated");
        if (!destroyIt) {
            // Coming back is a new overlap.
            b->setActive(true);
            steps(w, 2);
            EXPECT_EQ(zoneLog->count("triggerEnter"), 2);
        }
    }
}

TEST(PhysicsCollision, NormalPointsFromTheOtherBodyTowardTheReceiver) {
    World w;
    GameObject* ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->addComponent<ContactLog>();
    GameObject* b = ball("Ball", {0, 1.0f, 0});
    auto* ballLog = b->addComponent<ContactLog>();
    steps(w, 60);
    ASSERT_EQ(ballLog->count("collisionEnter"), 1);
    ASSERT_EQ(groundLog->count("collisionEnter"), 1);
    const auto* onBall = ballLog->first("collisionEnter");
    const auto* onGround = groundLog->first("collisionEnter");
    EXPECT_GT(onBall->normal.y, 0.99f);   // ground toward ball: up
    EXPECT_LT(onGround->normal.y, -0.99f); // ball toward ground: down
    EXPECT_GE(onBall->contacts, 1);
    EXPECT_EQ(onBall->other, "Ground");
    EXPECT_EQ(onBall->otherBody, nullptr);
    EXPECT_EQ(onGround->otherBody, b->getComponent<Rigidbody>());
    EXPECT_EQ(onGround->otherObject, b);
    EXPECT_GE(ballLog->count("collisionStay"), 10); // resting on it
    EXPECT_EQ(ballLog->count("collisionExit"), 0);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);

    // Lifted away: one exit on each side.
    b->getComponent<Rigidbody>()->setUseGravity(false);
    b->getComponent<Rigidbody>()->setVelocity({0, 5, 0});
    steps(w, 10);
    EXPECT_EQ(ballLog->count("collisionExit"), 1);
    EXPECT_EQ(groundLog->count("collisionExit"), 1);
    EXPECT_EQ(ballLog->count("collisionEnter"), 1);
}

TEST(PhysicsCollision, ChildCollidersBelongToTheBodyAboveAndBothObjectsHear) {
    World w;
    GameObject* ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    (void)ground;
    GameObject* robot = GameObject::create("Robot");
    robot->transform().setPosition({0, 2, 0});
    auto* rb = robot->addComponent<Rigidbody>();
    auto* robotLog = robot->addComponent<ContactLog>();
    GameObject* foot = GameObject::create("Foot", robot);
    foot->transform().setLocalPosition({0, -0.5f, 0});
    auto* footCollider = foot->addComponent<BoxCollider>();
    footCollider->setSize({1, 0.2f, 1});
    auto* footLog = foot->addComponent<ContactLog>();
    steps(w, 1);
    EXPECT_EQ(footCollider->attachedRigidbody(), rb);
    steps(w, 80);
    EXPECT_EQ(robotLog->count("collisionEnter"), 1);
    EXPECT_EQ(footLog->count("collisionEnter"), 1);
    // The foot (child) rests on the ground; the robot stays above it.
    EXPECT_NEAR(foot->transform().position().y, 0.1f, 0.05f);
    EXPECT_NEAR(robot->transform().position().y, 0.6f, 0.05f);
    // The root of what touched is reachable from the collider.
    ASSERT_NE(footLog->first("collisionEnter"), nullptr);
    EXPECT_EQ(&footCollider->transform().root()->gameObject(), robot);
}

TEST(PhysicsCollision, LayerMatrixFromProjectSettings) {
    World w;
    Project::setLayerName(8, "Player");
    Project::setLayerName(4, "Water");
    detail::PhysicsWorld::of().applySettings(json::parse(R"({"ignore": [["Player", "Water"], ["Nope", "Water"]]})"));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(8, 4));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(4, 8));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 8));
    GameObject* water = box("Water", {0, -0.5f, 0}, {10, 1, 10});
    water->setLayer(4);
    GameObject* player = ball("Player", {0, 1, 0});
    player->setLayer(8);
    GameObject* other = ball("Other", {3, 1, 0});
    steps(w, 50);
    EXPECT_LT(player->transform().position().y, -1.0f) << "the player falls through water";
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.05f);
}

// Touches nobody listens to are not kept from step to step; a listener that arrives while its
// object rests on something hears the touch begin, then stay, wherever it sits: on a body, on
// the static floor, or on a body's root above the collider that touches.
TEST(PhysicsCollision, OnlyHeardTouchesAreKeptAndALateListenerHearsTheTouchBegin) {
    struct Case {
        const char* listener;
        std::vector<std::string> touching; // what the listener hears it touches
    };
    for (const Case& c : {Case{"Ball", {"Ground"}}, Case{"Ground", {"Ball", "Foot"}}, Case{"Robot", {"Ground"}}}) {
        SCOPED_TRACE(std::string("a listener added to ") + c.listener);
        World w;
        box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        ball("Ball", {0, 1.0f, 0});
        GameObject* robot = GameObject::create("Robot");
        robot->transform().setPosition({5, 1.5f, 0});
        robot->addComponent<Rigidbody>();
        GameObject* foot = GameObject::create("Foot", robot);
        foot->transform().setLocalPosition({0, -0.5f, 0});
        foot->addComponent<BoxCollider>()->setSize({1, 0.2f, 1});
        steps(w, 60);
        auto& pw = detail::PhysicsWorld::of();
        EXPECT_EQ(pw.touchingPairs(), 0u) << "resting bodies nobody hears cost no pairs";

        auto* log = GameObject::find(c.listener)->addComponent<ContactLog>();
        steps(w, 1);
        EXPECT_EQ(pw.touchingPairs(), c.touching.size());
        std::vector<std::string> heard;
        for (const auto& e : log->entries) {
            EXPECT_EQ(e.what, "collisionEnter");
            heard.push_back(e.other);
        }
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, c.touching);
        const int n = static_cast<int>(c.touching.size());
        steps(w, 5);
        EXPECT_EQ(log->count("collisionEnter"), n);
        EXPECT_EQ(log->count("collisionStay"), 5 * n);
        EXPECT_EQ(log->count("collisionExit"), 0);
    }
}

// Which two objects hear of each other when they overlap, and which reach Bullet's pair search
// at all: a pair that can raise no event is dropped by the broadphase filter, so a crowd of
// kinematic walkers or bodiless robot capsules packed together costs no pair work. One object
// stands still; the other walks into it through its transform, as agents and robots move.
namespace {

enum class Kind { Collider, Trigger, Kinematic, KinematicTrigger, Dynamic, DynamicTrigger };
enum class Heard { Nothing, Collision, Trigger };

const char* nameOf(Kind k) {
    switch (k) {
    case Kind::Collider: return "ColliderWithoutABody";
    case Kind::Trigger: return "TriggerWithoutABody";
    case Kind::Kinematic: return "KinematicBody";
    case Kind::KinematicTrigger: return "TriggerOnAKinematicBody";
    case Kind::Dynamic: return "DynamicBody";
    case Kind::DynamicTrigger: return "TriggerOnADynamicBody";
    }
    return "?";
}

GameObject* make(Kind k, const std::string& name, glm::vec3 at) {
    const bool trigger = k == Kind::Trigger || k == Kind::KinematicTrigger || k == Kind::DynamicTrigger;
    GameObject* o = box(name, at, {1, 1, 1}, trigger);
    if (k == Kind::Kinematic || k == Kind::KinematicTrigger) o->addComponent<Rigidbody>()->setIsKinematic(true);
    if (k == Kind::Dynamic || k == Kind::DynamicTrigger) o->addComponent<Rigidbody>()->setUseGravity(false);
    return o;
}

struct PairRule {
    Kind a, b;
    Heard heard;
};

std::ostream& operator<<(std::ostream& os, const PairRule& r) { return os << nameOf(r.a) << " and " << nameOf(r.b); }

class PhysicsPairRules : public ::testing::TestWithParam<PairRule> {};

TEST_P(PhysicsPairRules, RaiseTheirEventsOnBothSidesAndOnlyPairsWithEventsReachThePairSearch) {
    const PairRule rule = GetParam();
    for (bool aMoves : {false, true}) {
        SCOPED_TRACE(std::string(nameOf(aMoves ? rule.a : rule.b)) + " walks into " + nameOf(aMoves ? rule.b : rule.a));
        World w;
        GameObject* still = make(aMoves ? rule.b : rule.a, "Still", {0, 0, 0});
        GameObject* mover = make(aMoves ? rule.a : rule.b, "Mover", {4, 0, 0});
        auto* stillLog = still->addComponent<ContactLog>();
        auto* moverLog = mover->addComponent<ContactLog>();
        for (int i = 1; i <= 10; ++i) {
            mover->transform().setPosition({4.0f - 0.35f * static_cast<float>(i), 0, 0});
            steps(w, 1);
        }
        steps(w, 2);
        const int pairs = detail::PhysicsWorld::of().dynamics().getPairCache()->getNumOverlappingPairs();
        for (ContactLog* log : {stillLog, moverLog}) {
            SCOPED_TRACE(log->gameObject().name() + " hears");
            // A dynamic body shoved away by the walker may be met again: at least one enter.
            EXPECT_EQ(log->count("collisionEnter") > 0, rule.heard == Heard::Collision);
            EXPECT_EQ(log->count("triggerEnter") > 0, rule.heard == Heard::Trigger);
        }
        if (rule.heard == Heard::Nothing) EXPECT_EQ(pairs, 0) << "a pair without events reached Bullet's pair search";
        else EXPECT_GE(pairs, 1);
    }
}

using K = Kind;
using H = Heard;
INSTANTIATE_TEST_SUITE_P(WhenTheyOverlap, PhysicsPairRules,
                         ::testing::Values(
                             // Without a body on either side nothing meets.
                             PairRule{K::Collider, K::Collider, H::Nothing}, PairRule{K::Collider, K::Trigger, H::Nothing},
                             PairRule{K::Trigger, K::Trigger, H::Nothing},
                             // A solid contact needs a dynamic body; kinematic walkers pass through each other
                             // and through the level's colliders unheard.
                             PairRule{K::Collider, K::Kinematic, H::Nothing}, PairRule{K::Kinematic, K::Kinematic, H::Nothing},
                             PairRule{K::Collider, K::Dynamic, H::Collision}, PairRule{K::Kinematic, K::Dynamic, H::Collision},
                             PairRule{K::Dynamic, K::Dynamic, H::Collision},
                             // A trigger hears any collider once one side has a body, kinematic or not.
                             PairRule{K::Trigger, K::Kinematic, H::Trigger}, PairRule{K::Trigger, K::Dynamic, H::Trigger},
                             PairRule{K::Trigger, K::KinematicTrigger, H::Trigger}, PairRule{K::Trigger, K::DynamicTrigger, H::Trigger},
                             PairRule{K::Collider, K::KinematicTrigger, H::Trigger}, PairRule{K::Collider, K::DynamicTrigger, H::Trigger},
                             PairRule{K::Kinematic, K::KinematicTrigger, H::Trigger}, PairRule{K::Kinematic, K::DynamicTrigger, H::Trigger},
                             PairRule{K::KinematicTrigger, K::KinematicTrigger, H::Trigger},
                             PairRule{K::KinematicTrigger, K::Dynamic, H::Trigger}, PairRule{K::KinematicTrigger, K::DynamicTrigger, H::Trigger},
                             PairRule{K::Dynamic, K::DynamicTrigger, H::Trigger}, PairRule{K::DynamicTrigger, K::DynamicTrigger, H::Trigger}),
                         [](const ::testing::TestParamInfo<PairRule>& i) {
                             return std::string(nameOf(i.param.a)) + "And" + nameOf(i.param.b);
                         });

} // namespace

// A body stopped and made kinematic (a robot caught by a cutscene, a crate picked up) is no
// longer moving: a ball that hits it later hears only its own speed in the relative velocity,
// whatever the body was doing before.
namespace {
struct VelocityLog : public eng::Behaviour {
    RS_COMPONENT(VelocityLog, eng::Behaviour)
public:
    std::vector<glm::vec3> entered;
    void onCollisionEnter(const Collision& c) override { entered.push_back(c.relativeVelocity); }
};
RS_REGISTER_COMPONENT(VelocityLog)
} // namespace

TEST(PhysicsCollision, AKinematicBodyMovesAtNoSpeedInTheRelativeVelocityWhateverItDidBefore) {
    World w;
    GameObject* crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    auto* rb = crate->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 5});
    steps(w, 10);
    rb->setIsKinematic(true);
    steps(w, 2);
    GameObject* b = ball("Ball", {-3, 5, crate->transform().position().z}, 0.25f, false);
    b->getComponent<Rigidbody>()->setVelocity({6, 0, 0});
    auto* log = crate->addComponent<VelocityLog>();
    steps(w, 40);
    ASSERT_FALSE(log->entered.empty()) << "the ball never reached the crate";
    EXPECT_NEAR(log->entered.front().x, 6.0f, 0.05f);
    EXPECT_NEAR(log->entered.front().z, 0.0f, 1e-4f) << "the crate's speed before it was made kinematic leaked into the contact";
}
