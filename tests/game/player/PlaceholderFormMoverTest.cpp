// The stand-in form controller: the stick moves the form over the ground and turns it toward
// the motion; walls stop it; walking forms drop onto the ground, flying ones keep their height.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/PlaceholderFormMover.h"

namespace game::test {
namespace {

// Shared scene for the mover tests: a fixed ground box and one form whose speed is 8 units a
// second, so a full stick for one second should cover 8 units. The world is a member, so it exists
// before SetUp creates objects and outlives TearDown.
class FormMover : public ::testing::Test {
protected:
    // The ground's centre is at y -1 and it is 2 high, which puts its top face at y 0, the height
    // the tests expect a standing form to have.
    void SetUp() override {
        eng::Input::reset();
        eng::GameObject* ground = eng::GameObject::create("Ground");
        ground->setLayer(10);
        ground->transform().setPosition({0.0f, -1.0f, 0.0f});
        ground->transform().setLocalScale({200.0f, 2.0f, 200.0f});
        ground->addComponent<eng::BoxCollider>();
        form = eng::GameObject::create("Form");
        form->setLayer(8);
        mover = form->addComponent<PlaceholderFormMover>();
        mover->speed = 8.0f;
    }
    void TearDown() override { eng::Input::reset(); }
    // Rounds to the nearest whole step, so 0.25 s is 15 steps and 0.75 s is 45.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    void stick(const char* axis, float value) { eng::Input::setAxis(axis, value, "test"); }

    eng::World world;
    eng::GameObject* form = nullptr;
    PlaceholderFormMover* mover = nullptr;
};

TEST_F(FormMover, TheStickMovesTheFormAndTurnsItTowardTheMotion) {
    // Facing +x while the stick asks for +z leaves 90 degrees to turn, which takes 0.25 s at 360
    // degrees a second. The form travels during the turn, so the full second still gives 8 units
    // along z and none along x.
    form->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    stick("Vertical", 1.0f);
    seconds(0.25);
    EXPECT_NEAR(form->transform().eulerAngles().y, 0.0f, 0.5f) << "turned at 360 degrees a second";
    seconds(0.75);
    EXPECT_NEAR(form->transform().position().z, 8.0f, 0.2f);
    EXPECT_NEAR(form->transform().position().x, 0.0f, 1e-3f);

    stick("Vertical", 0.0f);
    seconds(0.5);
    EXPECT_NEAR(form->transform().position().z, 8.0f, 0.2f) << "a released stick stands still";
}

TEST_F(FormMover, TheStrongerOfTheKeyboardAndOnScreenAxesWins) {
    stick("Horizontal", 0.2f);
    // Adding the two axes would give -0.8 and end at x -6.4, outside the tolerance; only the
    // stronger value alone reaches -8.
    stick("Joystick Move X", -1.0f);
    seconds(1.0);
    EXPECT_NEAR(form->transform().position().x, -8.0f, 0.2f);
    EXPECT_NEAR(form->transform().eulerAngles().y, 270.0f, 0.5f);
}

TEST_F(FormMover, TheStickIsReadInTheHeadingOfTheView) {
    eng::GameObject* camera = eng::GameObject::create("Camera");
    camera->transform().setEulerAngles({20.0f, 90.0f, 0.0f}); // looking down a little, toward +x
    mover->view = camera;
    stick("Joystick Move Y", 1.0f);
    seconds(1.0);
    // If the 20 degree tilt shortened the motion, the form would cover about 7.5 units and miss
    // this range.
    EXPECT_NEAR(form->transform().position().x, 8.0f, 0.2f);
    EXPECT_NEAR(form->transform().position().z, 0.0f, 1e-2f);
    EXPECT_NEAR(form->transform().position().y, 0.0f, 1e-3f) << "the view's tilt does not lift the form";
}

TEST_F(FormMover, AWallStopsTheFormInFrontOfIt) {
    eng::GameObject* wall = eng::GameObject::create("Wall");
    wall->transform().setPosition({0.0f, 2.0f, 5.0f});
    wall->transform().setLocalScale({10.0f, 4.0f, 1.0f});
    wall->addComponent<eng::BoxCollider>();
    stick("Vertical", 1.0f);
    seconds(2.0);
    const float z = form->transform().position().z;
    // The wall's near face is at z 4.5 (centre 5, half depth 0.5), and the form's centre has to
    // stop one radius before it. Unhindered, two seconds would carry it to z 16.
    EXPECT_LT(z, 4.5f - mover->radius + 0.01f);
    EXPECT_GT(z, 3.0f) << "it walked up to the wall";
}

TEST_F(FormMover, WalkingFormsDropOntoTheGroundAndFlyingOnesKeepTheirHeight) {
    form->transform().setPosition({0.0f, 15.0f, 0.0f});
    seconds(0.5);
    EXPECT_NEAR(form->transform().position().y, 15.0f, 1e-3f) << "a flying form stays up";

    mover->keepOnGround = true;
    mover->fallSpeed = 20.0f;
    // A quarter second at 20 units a second takes 5 off the height of 15. The remaining 10 need
    // half a second, so the next full second includes time at rest on the ground.
    seconds(0.25);
    EXPECT_NEAR(form->transform().position().y, 10.0f, 0.4f) << "it falls at fallSpeed";
    seconds(1.0);
    // (Ray hits on the ground's box come within the physics engine's contact margin.)
    EXPECT_NEAR(form->transform().position().y, 0.0f, 0.01f) << "and stands on the ground";
    stick("Vertical", 1.0f);
    seconds(0.5);
    EXPECT_NEAR(form->transform().position().y, 0.0f, 0.01f);
    EXPECT_GT(form->transform().position().z, 3.0f);
}

} // namespace
} // namespace game::test
