// The arcade flight model: a released stick flies level and straight, the sideways stick banks
// and turns, the throttle trades speed within its range, the craft stays inside its band of
// heights and its map circle, and a document with a bad tuning number is refused.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kit/FlightController.h"
#include "engine/kit/FollowCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace kit_test {
namespace {

// A craft 50 m up with speeds from 10 to 30 m/s. Half throttle gives 10 + 0.5 * (30 - 10) = 20
// m/s, the figure the distance checks build on.
class Flight : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::reset();
        craft = eng::GameObject::create("Craft");
        craft->transform().setPosition({0.0f, 50.0f, 0.0f});
        flight = craft->addComponent<eng::FlightController>();
        flight->minSpeed = 10.0f;
        flight->maxSpeed = 30.0f;
        flight->throttle = 0.5f;
        // Comes last, once the transform and the tuning are set. A test that turns the craft
        // afterwards has to call it again.
        flight->Align();
    }
    void TearDown() override { eng::Input::reset(); }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    static void set(const char* axis, float v) { eng::Input::setAxis(axis, v, "test"); }
    static void hold(const char* button, bool held) { eng::Input::setButton(button, held, "test"); }
    glm::vec3 at() const { return craft->transform().position(); }

    eng::World world;
    eng::GameObject* craft = nullptr;
    eng::FlightController* flight = nullptr;
};

TEST_F(Flight, AReleasedStickFliesLevelAlongTheHeadingAtTheThrottlesSpeed) {
    // Turned to face +x, so two seconds at 20 m/s must show as 40 m on x and nothing on z.
    craft->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    flight->Align();
    seconds(2.0);
    EXPECT_NEAR(flight->speed(), 20.0f, 1e-3f);
    EXPECT_NEAR(at().x, 40.0f, 0.5f);
    EXPECT_NEAR(at().z, 0.0f, 1e-2f);
    EXPECT_NEAR(at().y, 50.0f, 1e-2f);
}

TEST_F(Flight, TheSidewaysStickBanksAndTurnsAndLetGoLevelsOut) {
    set("Joystick Move X", 1.0f);
    seconds(2.0);
    EXPECT_NEAR(flight->bank(), flight->maxBank, 1e-3f) << "right bank at full stick";
    // Two seconds of full bank carry the heading past 90 degrees but short of 180, so the craft
    // has not come round far enough to make the sign of x ambiguous.
    EXPECT_GT(flight->heading(), 90.0f) << "the bank turns toward the right (+x)";
    EXPECT_LT(flight->heading(), 180.0f);
    EXPECT_GT(at().x, 5.0f);
    // The dot product with straight down is the sine of the wing's dip, so 0.5 means more than 30
    // degrees.
    EXPECT_GT(glm::dot(craft->transform().right(), glm::vec3(0, -1, 0)), 0.5f) << "the right wing points down";

    set("Joystick Move X", 0.0f);
    seconds(1.0);
    // Read only after a second of levelling, because the craft goes on turning for as long as some
    // bank is left.
    const float heading = flight->heading();
    EXPECT_NEAR(flight->bank(), 0.0f, 1e-3f);
    seconds(1.0);
    EXPECT_NEAR(flight->heading(), heading, 1e-3f) << "level wings hold the heading";
}

TEST_F(Flight, TheStickClimbsAndDivesAndTheBandOfHeightsTurnsItBack) {
    // The band is narrowed to 20 to 60 m around the start at 50 m, so the climb meets the ceiling
    // within a few seconds.
    flight->maxHeight = 60.0f;
    flight->minHeight = 20.0f;
    set("Joystick Move Y", 1.0f);
    seconds(1.0);
    EXPECT_GT(flight->pitch(), 30.0f);
    EXPECT_GT(at().y, 52.0f);
    // Checked every second rather than once at the end, so a climb far past the ceiling shows even
    // if the craft comes back down later. The limit allows 8 m of overshoot above 60.
    for (int i = 0; i < 10; ++i) {
        seconds(1.0);
        ASSERT_LT(at().y, 68.0f) << "held stick up, it levels off just above the ceiling";
    }

    // The stick is still held up from before, so flipping the sign alone turns the climb into a
    // dive. The floor gets the same 8 m of allowance: 20 - 8 = 12.
    flight->invertPitch = true;
    seconds(10.0);
    EXPECT_GT(at().y, 12.0f) << "an inverted stick held up dives, but not through the floor";
    EXPECT_LT(at().y, 30.0f);
}

TEST_F(Flight, TheThrottleButtonsTradeSpeedWithinItsRange) {
    hold("Boost", true);
    // Longer than the throttle needs to travel from 0.5 to 1, so this checks that it stops at the
    // end of its range: 10 + 1 * 20 = 30 m/s.
    seconds(5.0);
    EXPECT_NEAR(flight->throttle, 1.0f, 1e-6f);
    EXPECT_NEAR(flight->speed(), 30.0f, 1e-3f);
    hold("Boost", false);
    // Boost is released first, so that the two buttons do not work against each other. At throttle
    // 0 the speed is minSpeed, not a standstill.
    hold("Brake", true);
    seconds(5.0);
    EXPECT_NEAR(flight->throttle, 0.0f, 1e-6f);
    EXPECT_NEAR(flight->speed(), 10.0f, 1e-3f) << "never below the stall speed";
}

TEST_F(Flight, ItNeverLeavesItsMapCircle) {
    // At up to 30 m/s a straight flight of 30 s would end far outside the 100 m circle. The extra
    // 30 m in the check is the room the craft needs to turn round.
    flight->boundsRadius = 100.0f;
    hold("Boost", true);
    for (int i = 0; i < 30; ++i) {
        seconds(1.0);
        // Distance from the origin on the ground plane; height plays no part in it.
        const float out = std::hypot(at().x, at().z);
        ASSERT_LT(out, 100.0f + 30.0f) << "after " << i + 1 << " s, " << out << " m out";
    }
}

TEST_F(Flight, ARigidBodyIsDrivenSoItStopsAtWalls) {
    eng::GameObject* wall = eng::GameObject::create("Wall");
    // Centred at z = 40 and 2 m thick, so the near face stands at z = 39.
    wall->transform().setPosition({0.0f, 50.0f, 40.0f});
    wall->transform().setLocalScale({40.0f, 40.0f, 2.0f});
    wall->addComponent<eng::BoxCollider>();
    craft->addComponent<eng::BoxCollider>();
    craft->addComponent<eng::Rigidbody>();
    // The body was added after the controller had been set up, so onEnable is run again by hand to
    // start over with the body in place.
    flight->onEnable();
    seconds(1.0);
    EXPECT_NEAR(at().z, 20.0f, 0.5f);
    EXPECT_NEAR(at().y, 50.0f, 0.05f) << "flying holds the height against gravity";
    // Unhindered, three seconds at 20 m/s would end at z = 60, well behind the wall.
    seconds(2.0);
    EXPECT_LT(at().z, 39.0f) << "the wall stops it";
}

TEST(FlightDocument, OutOfRangeTuningIsRefusedNamingTheObjectAndTheField) {
    // One field with a bad value, and the part of the message that must state the allowed range
    // and the value received.
    struct Case {
        const char* field;
        eng::json value;
        const char* expect;
    };
    const Case cases[] = {
        {"maxSpeed", -5, "must be above 0, got -5"},
        {"acceleration", 0, "must be above 0, got 0"},
        {"throttle", 2, "must be from 0 to 1, got 2"},
        {"maxBank", 120, "must be from 0 to 89, got 120"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so objects from a refused document cannot affect the next
        // one.
        eng::World world;
        eng::json node = {{"name", "Ship"}, {"components", {{{"type", "FlightController"}, {c.field, c.value}}}}};
        eng::LoadContext ctx;
        ctx.file = "ship.json";
        // Stays empty if nothing is thrown, and then both searches below fail, so accepting the
        // bad value fails the test as well.
        std::string error;
        try {
            eng::Document::buildObject(node, nullptr, world.activeScene(), ctx);
        } catch (const eng::ContentError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("object 'Ship', field 'FlightController." + std::string(c.field) + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

} // namespace
} // namespace kit_test

namespace kit_test {
namespace {

// The chase camera of an aircraft: behind and below a climbing nose, leaning with part of the
// bank, and straight behind its target the moment it is switched on.
TEST(ChaseCamera, FollowsThePitchLeansWithTheBankAndStartsBehind) {
    eng::World world;
    eng::GameObject* jet = eng::GameObject::create("Jet");
    jet->transform().setPosition({0, 50, 0});
    jet->transform().setEulerAngles({-30.0f, 0.0f, -40.0f}); // nose 30 degrees up, right wing 40 down
    eng::GameObject* cam = eng::GameObject::create("Cam");
    // Kept inactive until every setting is in place, so that switching it on is the start under
    // test, with the target and the offset already known.
    cam->setActive(false);
    auto* follow = cam->addComponent<eng::FollowCamera>();
    follow->target = jet;
    follow->offset = {0, 0, -10};
    follow->focusOffset = {0, 0, 0};
    follow->smoothTime = 5.0f; // slow: only the start's jump can bring it there in one frame
    follow->followPitch = true;
    follow->bank = 0.5f;
    cam->setActive(true);
    world.step(1.0f / 60.0f);
    const glm::vec3 p = cam->transform().position();
    // The offset of 10 m tilts with the nose: 10 * cos 30 = 8.66 m behind and 10 * sin 30 = 5 m
    // below, which puts the camera at z = -8.66 and y = 45.
    EXPECT_NEAR(p.z, -10.0f * std::cos(glm::radians(30.0f)), 0.05f) << "behind";
    EXPECT_NEAR(p.y, 50.0f - 10.0f * std::sin(glm::radians(30.0f)), 0.05f) << "and below the climbing nose";
    // The right vector dips when the camera leans right, so its y is negated to make that lean
    // positive. Half of the jet's 40 degrees is 20, the middle of the accepted range.
    const float roll = glm::degrees(std::atan2(-cam->transform().right().y, cam->transform().up().y));
    EXPECT_GT(roll, 10.0f) << "leaning right with the bank";
    EXPECT_LT(roll, 30.0f) << "but only with part of it";
}

} // namespace
} // namespace kit_test
