// The robot on foot: speeds from root motion under the sprint and strafe rules, the jump and
// its checks, the ground probe and the buttons it shows, extra gravity, crouching under a low
// ceiling, and the dolphin offer in water.
#include <cmath>

#include "engine/core/Log.h"
#include "game/player/ButtonPulse.h"
#include "game/player/RobotRig.h"

namespace game::test {
namespace {

struct SpeedCase {
    const char* name;
    bool canUseSprint;
    bool sprintHeld;
    float stick;
    float expected; // metres per second: the run clip moves 6 m/s at full forward
};

TEST_F(RobotRig, WalkRunAndSprintSpeedsComeFromRootMotion) {
    const SpeedCase cases[] = {
        {"no sprint rule, full stick runs", false, false, 1.0f, 6.0f},
        {"sprint rule, full stick walks at half", true, false, 1.0f, 3.0f},
        {"sprint rule, sprint held runs, not double", true, true, 1.0f, 6.0f},
        {"sprint rule, half stick with sprint", true, true, 0.5f, 6.0f},
        {"sprint rule, half stick walking", true, false, 0.5f, 1.5f},
        {"no stick stands", true, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Input::reset();
        makeRobot({0.0f, 0.0f, 0.0f});
        character->CanUseSprint = c.canUseSprint;
        run(0.2f);
        eng::Input::setAxis("Joystick Move Y", c.stick);
        if (c.sprintHeld) press("Sprint");
        run(1.5f); // the forward blend settles
        EXPECT_TRUE(character->m_IsGrounded);
        EXPECT_NEAR(measuredSpeed(1.0f), c.expected, 0.15f);
        // It walks along its own heading (+z), not sideways.
        EXPECT_NEAR(position().x, 0.0f, 0.05f);
        eng::destroy(robot);
        frame();
    }
}

TEST_F(RobotRig, TurningStickTurnsTheRobotAboutItsUpAxis) {
    makeRobot();
    run(0.2f);
    eng::Input::setAxis("Joystick Move X", 1.0f);
    run(0.5f);
    // A full sideways stick is a quarter turn of move: pi/2 times 180 degrees per second.
    const float yaw = robot->transform().eulerAngles().y;
    EXPECT_NEAR(yaw, 0.5f * 3.14159265f * 180.0f * 0.5f, 6.0f);
    const glm::vec3 up = robot->transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
}

TEST_F(RobotRig, WhileAimingTheStickOnlyDrivesTheStrafeBlend) {
    makeRobot();
    run(0.3f);
    aiming = true;
    animator->setBool("Aim", true);
    eng::Input::setAxis("Joystick Move Y", 1.0f);
    eng::Input::setAxis("Joystick Move X", 0.5f);
    const float yawBefore = robot->transform().eulerAngles().y;
    run(1.0f);
    EXPECT_NEAR(animator->getFloat("StrafeForward"), 1.0f, 0.01f);
    EXPECT_NEAR(animator->getFloat("StrafeTurn"), 0.5f, 0.01f);
    EXPECT_NEAR(animator->getFloat("Forward"), 0.0f, 0.01f);
    // No turning from the stick while aiming; the strafe clip carries the robot at 3 m/s.
    EXPECT_NEAR(robot->transform().eulerAngles().y, yawBefore, 0.01f);
    EXPECT_EQ(animator->currentStateName(), "Strafe");
    EXPECT_NEAR(measuredSpeed(0.5f), 3.0f, 0.15f);
}

TEST_F(RobotRig, JumpsOnlyFromTheGroundedState) {
    makeRobot();
    run(0.3f);
    ASSERT_TRUE(character->m_IsGrounded);
    tapJump();
    run(0.1f);
    EXPECT_FALSE(character->m_IsGrounded);
    EXPECT_GT(position().y, 0.5f);
    // A second press in the air does nothing: the climb keeps slowing down.
    const float vy = body->velocity().y;
    tapJump();
    run(0.05f);
    EXPECT_LT(body->velocity().y, vy);
    // Back down, the robot stands again and may jump again.
    run(2.0f);
    EXPECT_TRUE(character->m_IsGrounded);
    EXPECT_NEAR(position().y, 0.0f, 0.1f);
    EXPECT_EQ(animator->currentStateName(), "Grounded");
    tapJump();
    run(0.1f);
    EXPECT_GT(position().y, 0.5f);
}

TEST_F(RobotRig, JumpIsDroppedWhileCrouchingOrOutsideTheGroundedState) {
    struct Case {
        const char* name;
        bool crouch;
        const char* trigger; // an attack that takes the base layer out of "Grounded"
    };
    const Case cases[] = {{"crouching", true, nullptr}, {"kicking", false, "Kick"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Input::reset();
        makeRobot();
        run(0.3f);
        if (c.crouch) press("Crouch");
        if (c.trigger) animator->setTrigger(c.trigger);
        run(0.1f);
        tapJump();
        run(0.3f);
        EXPECT_TRUE(character->m_IsGrounded);
        EXPECT_NEAR(position().y, 0.0f, 0.05f);
        EXPECT_FALSE(control->m_Jump); // dropped, not kept for later
        eng::destroy(robot);
        frame();
    }
}

TEST_F(RobotRig, GroundProbeShowsTheCombatButtonsOnlyOnTheGround) {
    makeRobot({0.0f, 0.0f, 0.0f});
    run(0.2f);
    EXPECT_TRUE(character->m_IsGrounded);
    EXPECT_TRUE(zoom->activeSelf() && kick->activeSelf() && punch->activeSelf());
    EXPECT_TRUE(animator->applyRootMotion);
    tapJump();
    run(0.2f);
    EXPECT_FALSE(character->m_IsGrounded);
    EXPECT_FALSE(zoom->activeSelf() || kick->activeSelf() || punch->activeSelf());
    EXPECT_FALSE(animator->applyRootMotion);
    EXPECT_EQ(animator->currentStateName(), "Airborne");
    // The probe reaches twice as far while falling as at the top of the jump.
    run(2.0f);
    EXPECT_TRUE(character->m_IsGrounded);
    EXPECT_TRUE(zoom->activeSelf() && kick->activeSelf() && punch->activeSelf());
    EXPECT_FLOAT_EQ(character->m_GroundCheckDistance, 0.5f);
}

TEST_F(RobotRig, DuringTheTutorialLandingBringsBackKickAndPunchButNotAim) {
    eng::GameObject* tut = eng::GameObject::create("Tutorial");
    tutorial = tut->addComponent<eng::Button>(); // any live component stands in
    makeRobot({0.0f, 4.0f, 0.0f});
    zoom->setActive(false);
    run(1.5f);
    EXPECT_TRUE(character->m_IsGrounded);
    EXPECT_TRUE(kick->activeSelf() && punch->activeSelf());
    EXPECT_FALSE(zoom->activeSelf());
}

TEST_F(RobotRig, GroundOutsideTheMaskIsNotGround) {
    ground->setLayer(0);
    makeRobot();
    run(0.5f);
    EXPECT_FALSE(character->m_IsGrounded);
    EXPECT_FALSE(kick->activeSelf());
    // It still stands on the box physically; no root motion carries it.
    eng::Input::setAxis("Joystick Move Y", 1.0f);
    EXPECT_NEAR(measuredSpeed(0.5f), 0.0f, 0.05f);
}

TEST_F(RobotRig, AirborneGravityActsTwice) {
    makeRobot({0.0f, 30.0f, 0.0f});
    run(0.2f);
    ASSERT_FALSE(character->m_IsGrounded);
    const float v0 = body->velocity().y;
    run(0.5f);
    const float g = eng::Physics::gravity().y;
    EXPECT_NEAR(body->velocity().y - v0, 2.0f * g * 0.5f, 0.4f);
    EXPECT_LT(animator->getFloat("Jump"), 0.0f);
}

TEST_F(RobotRig, ALowCeilingKeepsTheRobotCrouched) {
    struct Case {
        const char* name;
        bool ceiling;
        bool crouchedAfterRelease;
    };
    for (const Case c : {Case{"open sky", false, false}, Case{"low ceiling", true, true}}) {
        SCOPED_TRACE(c.name);
        eng::Input::reset();
        makeRobot();
        run(0.2f);
        press("Crouch");
        run(0.2f);
        auto* capsule = robot->getComponent<eng::CapsuleCollider>();
        EXPECT_TRUE(character->m_Crouching);
        EXPECT_FLOAT_EQ(capsule->height(), 1.5f);
        EXPECT_FLOAT_EQ(capsule->center().y, 0.75f);
        eng::GameObject* roof = c.ceiling ? makeBox("Roof", {0.0f, 2.2f, 0.0f}, {4.0f, 0.2f, 4.0f}, 0) : nullptr;
        release("Crouch");
        run(0.2f);
        EXPECT_EQ(character->m_Crouching, c.crouchedAfterRelease);
        EXPECT_FLOAT_EQ(capsule->height(), c.crouchedAfterRelease ? 1.5f : 3.0f);
        EXPECT_EQ(animator->getBool("Crouch"), c.crouchedAfterRelease);
        if (roof) eng::destroy(roof);
        eng::destroy(robot);
        frame();
    }
}

TEST_F(RobotRig, TheJumpBypassOfMoveKeepsHorizontalSpeed) {
    makeRobot();
    run(0.2f);
    body->setVelocity({2.0f, 0.0f, 1.0f});
    character->Move();
    EXPECT_EQ(body->velocity(), glm::vec3(2.0f, 12.0f, 1.0f));
    EXPECT_FALSE(character->m_IsGrounded);
    EXPECT_FALSE(character->rootMotion());
}

class RobotInWater : public RobotRig {
protected:
    eng::GameObject *dolphin = nullptr, *drone = nullptr, *car = nullptr;
    void SetUp() override {
        RobotRig::SetUp();
        makeRobot();
        dolphin = eng::GameObject::create("DolphinButton");
        dolphin->addComponent<eng::Button>();
        dolphin->addComponent<ButtonPulse>();
        drone = eng::GameObject::create("DroneButton");
        car = eng::GameObject::create("CarButton");
        control->Transform_To_DolphinButton = eng::Ref<eng::GameObject>(dolphin);
        control->TransformBtns = {eng::Ref<eng::GameObject>(drone), eng::Ref<eng::GameObject>(car)};
        run(0.2f);
    }
};

TEST_F(RobotInWater, StandingInWaterOffersTheDolphinAndAimingTakesItBack) {
    auto* button = dolphin->getComponent<eng::Button>();
    auto* pulse = dolphin->getComponent<ButtonPulse>();
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(drone->activeSelf());
    control->Water = true;
    frame();
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(pulse->isPlaying());
    EXPECT_FALSE(drone->activeSelf() || car->activeSelf());
    run(0.2f); // mid-beat: the button has grown
    EXPECT_GT(dolphin->transform().localScale().x, 1.01f);
    aiming = true;
    frame();
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(pulse->isPlaying());
    EXPECT_TRUE(drone->activeSelf() && car->activeSelf());
    // Back beside the buttons that return, at its own size, not grown over them.
    EXPECT_FLOAT_EQ(dolphin->transform().localScale().x, 1.0f);
    aiming = false;
    frame();
    EXPECT_TRUE(button->interactable);
    // In the air the offer is gone.
    tapJump();
    run(0.1f);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(drone->activeSelf());
}

TEST_F(RobotInWater, ReactivationForgetsTheWater) {
    control->Water = true;
    frame();
    EXPECT_FALSE(control->once); // cleared on the first water frame, tutorial or not
    robot->setActive(false);
    robot->setActive(true);
    EXPECT_FALSE(control->Water);
    EXPECT_TRUE(control->once);
}

TEST_F(RobotRig, WarnsOnceWithoutAMainCamera) {
    eng::LogCapture cap;
    makeRobot();
    frame();
    EXPECT_EQ(cap.count("Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", "
                        "for camera-relative controls."),
              1);
    eng::destroy(robot);
    frame();
    eng::LogCapture cap2;
    eng::GameObject* cam = eng::GameObject::create("Camera");
    cam->setTag("MainCamera");
    makeRobot();
    frame();
    EXPECT_FALSE(cap2.mentions("no main camera"));
    EXPECT_EQ(control->m_Cam.get(), cam);
}

} // namespace
} // namespace game::test
