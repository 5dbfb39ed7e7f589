// A vehicle form wedged between robots on foot in front and a stopped car behind: the robots
// it presses against are shoved aside off its path, so full throttle gets it out; a wall, a
// robot with no legs to walk on and a robot walled in at its side are not walked through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CaseNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kit/WheeledVehicle.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/WalkerShove.h"

namespace game {
namespace {

enum class Blocker { Walker, Wall, StandingEnemy };

struct Wedge {
    const char* what;
    bool bike;
    float throttle;        // the stick: +1 full ahead, -1 full reverse
    Blocker blocker;       // in the way the vehicle is driven
    float blockerX;        // sideways from the vehicle's centre line
    bool wallAside;        // a building along the blocker's far side
    bool getsOut;          // the vehicle travels on past where the blocker stood
    int blockerSide;       // where it ends sideways: -1 left, 1 right, 2 either side, 0 where it was
};

class WalkerShoveWedge : public ::testing::TestWithParam<Wedge> {
protected:
    void SetUp() override { eng::Input::reset(); }
    void TearDown() override { eng::Input::reset(); }
    eng::World world;
};

eng::WheeledVehicle* vehicle(bool bike) {
    eng::GameObject* o = eng::GameObject::create(bike ? "Bike" : "Car");
    o->setActive(false);
    o->setLayer(8);
    o->setTag("Player");
    o->transform().setPosition({0.0f, 0.6f, 0.0f});
    auto* box = o->addComponent<eng::BoxCollider>();
    box->setCenter({0.0f, 0.6f, 0.0f});
    box->setSize(bike ? glm::vec3(0.7f, 1.1f, 2.4f) : glm::vec3(2.2f, 0.9f, 4.4f));
    o->addComponent<eng::Rigidbody>()->setMass(bike ? 250.0f : 1200.0f);
    auto* v = o->addComponent<eng::WheeledVehicle>();
    v->bike = bike;
    if (bike) {
        v->engineForce = 2400.0f;
        v->leanPivot = eng::GameObject::create("Lean", o);
        v->wheels = {{{}, {-0.2f, 0.4f, 1.0f}, 0.45f, true, false}, {{}, {0.2f, 0.4f, 1.0f}, 0.45f, true, false},
                     {{}, {-0.2f, 0.4f, -0.95f}, 0.45f, false, true}, {{}, {0.2f, 0.4f, -0.95f}, 0.45f, false, true}};
    } else {
        v->wheels = {{{}, {-0.9f, 0.4f, 1.45f}, 0.42f, true, true}, {{}, {0.9f, 0.4f, 1.45f}, 0.42f, true, true},
                     {{}, {-0.9f, 0.4f, -1.35f}, 0.42f, false, true}, {{}, {0.9f, 0.4f, -1.35f}, 0.42f, false, true}};
    }
    o->addComponent<WalkerShove>();
    o->setActive(true);
    return v;
}

eng::GameObject* staticBox(const char* name, const glm::vec3& at, const glm::vec3& size) {
    eng::GameObject* o = eng::GameObject::create(name);
    o->transform().setPosition(at);
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
}

TEST_P(WalkerShoveWedge, FullThrottleGetsTheVehicleOutOnlyPastRobotsThatWalk) {
    const Wedge& c = GetParam();
    const float half = c.bike ? 1.2f : 2.2f;       // half the vehicle's length
    const float width = c.bike ? 0.35f : 1.1f;     // half its width
    const float way = c.throttle > 0.0f ? 1.0f : -1.0f;
    staticBox("Road", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 200.0f});
    if (c.wallAside) {
        const float side = c.blockerX < 0.0f ? -1.0f : 1.0f;
        staticBox("Building", {side * (std::fabs(c.blockerX) + 0.9f), 2.0f, way * (half + 0.6f)}, {0.6f, 4.0f, 12.0f});
    }
    // The walkable ground as the level builds it, before anyone stands on it.
    ASSERT_TRUE(eng::NavMesh::current().build({}));

    eng::WheeledVehicle* v = vehicle(c.bike);
    // The stopped car right behind (or ahead, when backing up), which nothing moves.
    eng::GameObject* car = staticBox("StoppedCar", {0.0f, 0.65f, -way * (half + 2.25f)}, {2.0f, 1.3f, 4.4f});
    car->addComponent<eng::Rigidbody>()->setIsKinematic(true);

    const glm::vec3 blockerAt(c.blockerX, 0.0f, way * (half + 0.6f));
    eng::GameObject* blocker = nullptr;
    if (c.blocker == Blocker::Wall) {
        blocker = staticBox("Wall", blockerAt + glm::vec3(0.0f, 2.0f, 0.0f), {6.0f, 4.0f, 1.0f});
        blocker->addComponent<eng::Rigidbody>()->setIsKinematic(true); // a wall put up after the mesh, as a gate is
    } else {
        blocker = eng::GameObject::create("Robot");
        blocker->setTag("Enemy");
        blocker->setLayer(9);
        blocker->transform().setPosition(blockerAt);
        auto* capsule = blocker->addComponent<eng::CapsuleCollider>();
        capsule->setRadius(0.55f);
        capsule->setHeight(3.2f);
        capsule->setCenter({0.0f, 1.6f, 0.0f});
        if (c.blocker == Blocker::Walker) blocker->addComponent<eng::NavMeshAgent>()->stoppingDistance = 1.4f;
    }
    const float blockerStart = blocker->transform().position().x;

    for (int i = 0; i < 50; ++i) world.step(0.02f); // settles on its springs
    eng::Input::setAxis("Joystick Move Y", c.throttle, "test");
    for (int i = 0; i < 150; ++i) world.step(0.02f); // three seconds

    const glm::vec3 at = v->transform().position();
    const float travelled = way * at.z;
    const float endX = blocker->transform().position().x;
    if (c.getsOut) {
        EXPECT_GT(travelled, 2.0f) << c.what << ": the vehicle drives on past where the robot stood";
    } else {
        EXPECT_LT(travelled, 1.0f) << c.what << ": nothing gives way, so the vehicle stays where it is";
    }
    if (c.blockerSide == 0) {
        EXPECT_NEAR(endX, blockerStart, 0.05f) << c.what << ": it is not moved";
    } else {
        if (c.blockerSide != 2) {
            EXPECT_GT(endX * static_cast<float>(c.blockerSide), 0.0f) << c.what << ": it goes to its own side";
        }
        if (!c.wallAside) {
            EXPECT_GT(std::fabs(endX), width + 0.5f) << c.what << ": clear of the line the vehicle came along";
        }
    }
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Wedges, WalkerShoveWedge,
    ::testing::Values(
        Wedge{"a bike pressing into a robot a little left of its nose", true, 1.0f, Blocker::Walker, -0.2f, false, true, -1},
        Wedge{"a bike pressing into a robot dead ahead", true, 1.0f, Blocker::Walker, 0.0f, false, true, 2},
        Wedge{"a car pressing into a robot right of its nose", false, 1.0f, Blocker::Walker, 0.5f, false, true, 1},
        Wedge{"a bike backing into a robot behind it", true, -1.0f, Blocker::Walker, 0.3f, false, true, 1},
        Wedge{"a bike against a robot walled in at its side", true, 1.0f, Blocker::Walker, 0.4f, true, true, 1},
        Wedge{"a bike against a wall", true, 1.0f, Blocker::Wall, 0.0f, false, false, 0},
        Wedge{"a car against a robot that stands without walking", false, 1.0f, Blocker::StandingEnemy, 0.3f, false, false, 0}),
    ::test::NameByWhat{});

TEST(WalkerShoveRule, AsideFromTheCentreLineAtItsSpeedAndNoMoveFromANonNumber) {
    WalkerShove shove;
    shove.shoveSpeed = 5.0f;
    const glm::vec3 north(0.0f, 0.0f, 1.0f), east(1.0f, 0.0f, 0.0f);
    // Heading north the vehicle's right is east: a robot left of the line goes west.
    EXPECT_NEAR(shove.shovedTo({0, 0, 0}, north, {-0.3f, 0, 2}, 0.02f).x, -0.4f, 1e-5f);
    EXPECT_NEAR(shove.shovedTo({0, 0, 0}, north, {0.3f, 0, 2}, 0.02f).x, 0.4f, 1e-5f);
    // Heading east the right is south; a tilted heading counts only along the ground.
    EXPECT_NEAR(shove.shovedTo({0, 0, 0}, glm::normalize(east + glm::vec3(0, 1, 0)), {2, 0, 0}, 0.02f).z, -0.1f, 1e-5f);
    // Walled in, it is pushed on the way the vehicle goes: ahead of the nose, behind the tail.
    EXPECT_NEAR(shove.pushedOn({0, 0, 0}, north, {0, 0, 2}, 0.02f).z, 2.1f, 1e-5f);
    EXPECT_NEAR(shove.pushedOn({0, 0, 0}, north, {0, 0, -2}, 0.02f).z, -2.1f, 1e-5f);
    shove.shoveSpeed = std::nanf("");
    EXPECT_EQ(shove.shovedTo({0, 0, 0}, north, {0.3f, 0, 2}, 0.02f), glm::vec3(0.3f, 0, 2));
    shove.shoveSpeed = 5.0f;
    EXPECT_EQ(shove.shovedTo({0, 0, 0}, glm::vec3(0, 1, 0), {0.3f, 0, 2}, 0.02f), glm::vec3(0.3f, 0, 2)) << "no heading, no side";
}

} // namespace
} // namespace game
