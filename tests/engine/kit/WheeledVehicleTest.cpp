// The wheeled vehicle on a flat road: it reaches its top speed in a few seconds and brakes to a
// stop within a short distance, coasts to a stop when let go, steers the way the stick points
// (keys as smoothly as a stick), backs up, and as a bike leans into the turn without falling.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/core/Mathf.h"
#include "engine/kit/WheeledVehicle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace kit_test {
namespace {

// Drives a vehicle over a flat road through named input axes and buttons, as a player would, and
// judges it by speed, position and heading. car() builds the car or the bike and stores it in
// vehicle, which at(), heading() and the tests read, so it has to be called first. Time passes in
// steps of 0.02 s through step() and seconds(). An axis or button keeps its value over the steps
// until it is set again, and the input is shared by the whole program, so it is reset before and
// after each test.
class Vehicle : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::reset();
        eng::GameObject* road = eng::GameObject::create("Road");
        road->transform().setPosition({0.0f, -0.5f, 0.0f});
        road->transform().setLocalScale({2000.0f, 1.0f, 2000.0f});
        road->addComponent<eng::BoxCollider>();
    }
    void TearDown() override { eng::Input::reset(); }

    eng::WheeledVehicle* car(bool isBike = false) {
        // Built inactive, as a loaded scene is: the vehicle wakes up with its wheels set.
        eng::GameObject* o = eng::GameObject::create(isBike ? "Bike" : "Car");
        o->setActive(false);
        o->setLayer(8);
        o->transform().setPosition({0.0f, 0.6f, 0.0f});
        auto* box = o->addComponent<eng::BoxCollider>();
        box->setCenter({0.0f, 0.6f, 0.0f});
        box->setSize(isBike ? glm::vec3(0.6f, 1.0f, 2.2f) : glm::vec3(2.0f, 1.0f, 4.2f));
        auto* rb = o->addComponent<eng::Rigidbody>();
        rb->setMass(isBike ? 250.0f : 1200.0f);
        auto* v = o->addComponent<eng::WheeledVehicle>();
        v->bike = isBike;
        if (isBike) {
            v->engineForce = 2600.0f;
            v->brakeForce = 30.0f;
            v->leanPivot = eng::GameObject::create("Lean", o);
            // The bike stands on four wheels too, in two pairs only 0.4 m wide, one at z 1.0 and
            // one at z -0.95.
            v->wheels = {{{}, {-0.2f, 0.4f, 1.0f}, 0.42f, true, false}, {{}, {0.2f, 0.4f, 1.0f}, 0.42f, true, false},
                         {{}, {-0.2f, 0.4f, -0.95f}, 0.42f, false, true}, {{}, {0.2f, 0.4f, -0.95f}, 0.42f, false, true}};
        } else {
            v->wheels = {{{}, {-0.9f, 0.4f, 1.45f}, 0.42f, true, true}, {{}, {0.9f, 0.4f, 1.45f}, 0.42f, true, true},
                         {{}, {-0.9f, 0.4f, -1.35f}, 0.42f, false, true}, {{}, {0.9f, 0.4f, -1.35f}, 0.42f, false, true}};
        }
        o->setActive(true);
        vehicle = v;
        return v;
    }
    void step() { world.step(1.0f / 50.0f); }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest count, so a product that lands a hair under a whole
        // number does not lose a step.
        for (int i = 0; i < static_cast<int>(s * 50.0 + 0.5); ++i) step();
    }
    static void axis(const char* name, float v) { eng::Input::setAxis(name, v, "test"); }
    static void hold(const char* name, bool held) { eng::Input::setButton(name, held, "test"); }
    glm::vec3 at() const { return vehicle->transform().position(); }
    float heading() const {
        const glm::vec3 f = vehicle->transform().forward();
        // With x first and z second the angle is 0 along +z and grows toward +x, so a right turn
        // from the start is positive. It runs from -180 to 180.
        return glm::degrees(std::atan2(f.x, f.z));
    }

    eng::World world;
    eng::WheeledVehicle* vehicle = nullptr;
};

TEST_F(Vehicle, TheCarReachesTopSpeedInThreeToSixSecondsAndBrakesWithinFortyMetres) {
    car();
    seconds(1.0); // settles on its springs
    ASSERT_TRUE(vehicle->grounded());
    axis("Joystick Move Y", 1.0f);
    double t = 0.0;
    // The limit of 20 s ends the loop for a car that never gets there, and the check on 6 s then
    // fails. 98% counts as arrived, as the last bit may be slow to come.
    while (vehicle->speed() < 0.98f * vehicle->topSpeed && t < 20.0) {
        step();
        t += 0.02;
    }
    EXPECT_GE(t, 3.0) << "top speed after " << t << " s";
    EXPECT_LE(t, 6.0) << "top speed after " << t << " s";
    // Another second at full throttle would show a car that shoots past its top speed.
    seconds(1.0);
    EXPECT_LT(vehicle->speed(), vehicle->topSpeed * 1.03f) << "it holds its top speed";
    EXPECT_LT(std::fabs(at().x), 0.5f) << "straight on";

    axis("Joystick Move Y", 0.0f);
    hold("Brake", true);
    // The car was just shown to run straight along z, so the difference in z is the distance
    // covered.
    const float from = at().z;
    seconds(6.0);
    // The absolute value also catches a car that the brake sends backwards.
    EXPECT_LT(std::fabs(vehicle->speed()), 0.3f);
    EXPECT_LT(at().z - from, 40.0f) << "braking distance";
    EXPECT_GT(vehicle->transform().up().y, 0.95f) << "it stays on its wheels";
}

TEST_F(Vehicle, LetGoItCoastsToAStopAndPulledBackItBacksUp) {
    car();
    axis("Joystick Move Y", 1.0f);
    seconds(2.0);
    axis("Joystick Move Y", 0.0f);
    // Neither throttle nor brake: the vehicle has to slow down by itself.
    seconds(10.0);
    EXPECT_LT(std::fabs(vehicle->speed()), 0.3f);
    const float z = at().z;
    axis("Joystick Move Y", -1.0f);
    seconds(4.0);
    EXPECT_LT(at().z, z - 10.0f);
    // Speed is negative in reverse, so the limit is a lower bound, with 0.5 to spare.
    EXPECT_GE(vehicle->speed(), -vehicle->reverseSpeed - 0.5f);
}

TEST_F(Vehicle, ItSteersTheWayTheStickPointsAndKeysTurnTheWheelsSmoothly) {
    car();
    axis("Joystick Move Y", 0.7f);
    seconds(2.0);
    axis("Joystick Move X", 1.0f); // a key: all at once
    step();
    // Only one step of 0.02 s has passed since the axis jumped to its end.
    EXPECT_LT(vehicle->steering(), 5.0f) << "the wheels ease toward the lock";
    seconds(2.0);
    EXPECT_GT(heading(), 30.0f) << "turned right (+x)";
    EXPECT_GT(at().x, 2.0f);
    EXPECT_GT(vehicle->transform().up().y, 0.95f);
    axis("Joystick Move X", -1.0f);
    // Twice as long as the right turn, because the heading has to come back from more than 30
    // degrees before it can drop below 0.
    seconds(4.0);
    EXPECT_LT(heading(), 0.0f) << "and back left";
}

TEST_F(Vehicle, TheBikeLeansIntoTheTurnAndStaysUpright) {
    car(true);
    axis("Joystick Move Y", 1.0f);
    seconds(3.0);
    EXPECT_GT(vehicle->speed(), 8.0f);
    for (int i = 0; i < 6; ++i) { // a slalom
        // Even turns go right and odd ones left, so the bike has to swing over from one lean to
        // the other within each second.
        axis("Joystick Move X", i % 2 ? -1.0f : 1.0f);
        seconds(1.0);
        // 0.99 allows the body about 8 degrees of tilt. The lean is shown by the pivot below the
        // body, not by the body itself.
        EXPECT_GT(vehicle->transform().up().y, 0.99f) << "upright in turn " << i;
        if (i % 2 == 0) EXPECT_GT(vehicle->lean(), 5.0f) << "leaning right in turn " << i;
        else EXPECT_LT(vehicle->lean(), -5.0f) << "leaning left in turn " << i;
    }
    // A lean to the right is a negative turn about z, and the angles read back from 0 to 360. A
    // lean of -20 after the last, left turn would read 20, and a lean of 20 would read 340.
    EXPECT_NEAR(vehicle->leanPivot->transform().localEulerAngles().z, eng::math::normalizeAngle360(-vehicle->lean()), 0.5f);
}

} // namespace
} // namespace kit_test
