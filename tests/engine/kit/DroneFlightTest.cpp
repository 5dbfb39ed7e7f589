// The drone flight model: it hovers in place, flies along the camera's heading, turns, climbs
// within its band, rolls a trick; a recorded flight plays back in place of the sticks; the chase
// camera sits behind or at the nose and zooms; the rotors spin faster away from the lean.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kit/DroneFlight.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace kit_test {
namespace {

// A drone 10 m up with its chase camera. Model and camera refer to each other: the model steers by
// its view, and the camera follows the drone. The object pointers are borrowed, and the fixture
// never deletes them.
class Drone : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is static and would carry a held stick from one test to the next, so it is cleared
        // both before and after each test.
        eng::Input::reset();
        drone = eng::GameObject::create("Drone");
        drone->transform().setPosition({0.0f, 10.0f, 0.0f});
        drone->addComponent<eng::BoxCollider>()->setSize({3, 0.8f, 3});
        drone->addComponent<eng::Rigidbody>();
        model = drone->addComponent<eng::DroneFlightModel>();
        eng::GameObject* cam = eng::GameObject::create("DroneCam");
        camera = cam->addComponent<eng::DroneChaseCamera>();
        camera->drone = drone;
        model->view = cam;
    }
    void TearDown() override { eng::Input::reset(); }
    // Rounds to the nearest whole number of steps: 90/110 s is 49.09 steps and runs 49, and 0.05 s
    // runs 3.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    static void axis(const char* name, float v) { eng::Input::setAxis(name, v, "test"); }
    static void hold(const char* name, bool held) { eng::Input::setButton(name, held, "test"); }
    glm::vec3 at() const { return drone->transform().position(); }

    eng::World world;
    eng::GameObject* drone = nullptr;
    eng::DroneFlightModel* model = nullptr;
    eng::DroneChaseCamera* camera = nullptr;
};

TEST_F(Drone, AReleasedStickHoversInPlaceAndBrakesAfterAFlight) {
    const glm::vec3 start = at();
    seconds(10.0);
    EXPECT_LT(glm::length(at() - start), 0.5f) << "drift in 10 s";

    axis("Joystick Move Y", 1.0f);
    seconds(3.0);
    EXPECT_GT(at().z, 25.0f);
    axis("Joystick Move Y", 0.0f);
    seconds(3.0);
    // The reference point is taken after three seconds of braking, so the check below measures the
    // remaining drift and not the stopping distance.
    const glm::vec3 stopped = at();
    seconds(5.0);
    EXPECT_LT(glm::length(at() - stopped), 0.3f) << "braked to a hover";
    EXPECT_NEAR(at().y, 10.0f, 0.1f);
}

TEST_F(Drone, ItFliesAlongTheCameraHeadingTurnsAndClimbsInsideItsBand) {
    axis("Joystick Move X", 1.0f);
    // 49 steps at 110 degrees a second come to about 89.8 degrees, and the tolerance of 3 leaves
    // room for the turn to start and stop.
    seconds(90.0 / 110.0);
    axis("Joystick Move X", 0.0f);
    EXPECT_NEAR(model->heading(), 90.0f, 3.0f) << "a right turn at 110 degrees a second";
    seconds(1.0); // the chase camera swings round behind
    axis("Joystick Move Y", 1.0f);
    seconds(4.0);
    EXPECT_GT(at().x, 40.0f) << "forward is now +x";
    EXPECT_LT(std::fabs(at().z), 6.0f);
    axis("Joystick Move Y", 0.0f);

    // The ceiling is lowered to 20 m so that a climb from about 10 m reaches it well within five
    // seconds.
    model->maxHeight = 20.0f;
    hold("Rise", true);
    seconds(5.0);
    EXPECT_GT(at().y, 19.0f);
    EXPECT_LT(at().y, 20.2f) << "it stops at its ceiling";
    hold("Rise", false);
    hold("Sink", true);
    seconds(1.5);
    EXPECT_LT(at().y, 17.0f);
}

TEST_F(Drone, TheTrickRollsOnceAround) {
    hold("Jump", true);
    seconds(0.1);
    hold("Jump", false);
    EXPECT_TRUE(model->inTrick());
    seconds(0.3);
    EXPECT_LT(drone->transform().up().y, 0.5f) << "rolled well over mid-trick";
    seconds(0.6);
    EXPECT_FALSE(model->inTrick());
    EXPECT_GT(drone->transform().up().y, 0.99f) << "upright again";
}

TEST_F(Drone, ATrickPressedWhileTheGameIsPausedIsNotRolledOnResuming) {
    // The world is still stepped while the time scale is 0, so the press and the release both
    // happen during the pause.
    eng::Time::setTimeScale(0.0f);
    hold("Jump", true);
    seconds(0.1);
    hold("Jump", false);
    seconds(0.1);
    // The time scale is static too. Restoring it resumes the game here and also keeps the pause
    // from reaching later tests.
    eng::Time::setTimeScale(1.0f);
    // Short enough that a trick begun on resuming would still be rolling when it is checked.
    seconds(0.3);
    EXPECT_FALSE(model->inTrick());
    EXPECT_GT(drone->transform().up().y, 0.99f) << "still upright";
}

TEST_F(Drone, APlayedBackFlightStandsInForTheSticks) {
    auto* rec = drone->addComponent<eng::DroneFlightRecorder>();
    rec->StartRecording();
    axis("Joystick Move Y", 1.0f);
    seconds(2.0);
    rec->StopRecording();
    const glm::vec3 end = at();
    ASSERT_FALSE(rec->frames().empty());
    const glm::vec3 first = rec->frames().front().position;

    // With the forward stick released, any movement from here on can only come from the recording.
    axis("Joystick Move Y", 0.0f);
    axis("Joystick Move X", 1.0f); // ignored while the recording flies
    rec->StartPlayback();
    seconds(0.05);
    EXPECT_LT(glm::length(at() - first), 0.5f) << "back to the recording's start";
    // 1.95 s of the 2 s recording have now played. Had the full turning stick counted, the drone
    // would have turned by roughly 214 degrees.
    seconds(1.9);
    EXPECT_LT(std::fabs(model->heading()), 1.0f) << "the turning stick did not turn it during playback";
    EXPECT_LT(std::fabs(at().x), 0.1f);
    // Let go before the recording runs out, or the stick would turn the drone as soon as control
    // returns to it.
    axis("Joystick Move X", 0.0f);
    seconds(0.3);
    EXPECT_FALSE(rec->playback) << "a recording without loop ends";
    EXPECT_LT(glm::length(at() - end), 0.5f);
}

TEST_F(Drone, TheChaseCameraSitsBehindOrAtTheNoseAndZooms) {
    // The rotation is set on the transform directly, past the model, so onEnable is run again by
    // hand before the camera snaps into place.
    drone->transform().setEulerAngles({0, 90, 0});
    model->onEnable();
    camera->Snap();
    seconds(0.1);
    const glm::vec3 behind = camera->transform().position() - at();
    // A yaw of 90 degrees faces +x, so 8.5 m behind the drone is -8.5 on x.
    EXPECT_NEAR(behind.x, -8.5f, 0.2f) << "behind a drone facing +x";
    EXPECT_NEAR(behind.y, 3.0f, 0.2f);
    EXPECT_GT(camera->transform().forward().x, 0.9f);

    // Far more scroll than the range needs, so the zoom must end exactly on its limit.
    axis("Mouse ScrollWheel", -100.0f);
    seconds(0.5);
    EXPECT_FLOAT_EQ(camera->zoom, camera->maxZoom) << "zoomed out to its limit";

    camera->ToggleView();
    seconds(0.1);
    // The nose point is 0.9 m ahead and 0.2 m below the centre. Ahead is +x here because of the
    // yaw set above.
    EXPECT_LT(glm::length(camera->transform().position() - (at() + glm::vec3(0.9f, -0.2f, 0.0f))), 0.3f) << "first person at the nose";
}

TEST_F(Drone, TheRotorsAwayFromTheLeanSpinFaster) {
    std::vector<eng::Ref<eng::GameObject>> rotors;
    // Rotors 0 and 1 sit in front (+z), 2 and 3 at the rear. The speed checks below rely on this
    // order.
    for (auto [x, z] : {std::pair{-1.3f, 1.3f}, {1.3f, 1.3f}, {-1.3f, -1.3f}, {1.3f, -1.3f}}) {
        eng::GameObject* r = eng::GameObject::create("Rotor", drone);
        r->transform().setLocalPosition({x, 0.2f, z});
        rotors.push_back(r);
    }
    auto* props = drone->addComponent<eng::DronePropellers>();
    props->propellers = rotors;
    // Called only after the list is filled and the rotors stand at their places around the drone.
    props->Create();
    seconds(0.5);
    EXPECT_NEAR(props->speedOf(0), props->idleSpeed, 1.0f) << "hovering, every rotor idles";
    axis("Joystick Move Y", 1.0f);
    seconds(2.0);
    // Comparing a rear rotor with a front one shows the effect of the lean, while the next check
    // shows the rise that the front rotor gets as well.
    EXPECT_GT(props->speedOf(2), props->speedOf(0) * 1.2f) << "flying forward, the rear rotors work harder";
    EXPECT_GT(props->speedOf(0), props->idleSpeed) << "and all spin up with the stick";
}

} // namespace
} // namespace kit_test
