// Changing form: the two phases of each transformation with its timing and positions, the
// starting form of each mode, rewarded unlocks and the spaceship swap.
#include "PlayerRig.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/services/Platform.h"

namespace game::test {

// Records the steps the handler starts in the tutorial.
class StandInTutorial : public eng::Behaviour {
    RS_COMPONENT(StandInTutorial, eng::Behaviour)
public:
    // The step is registered under its string name, so code that holds no StandInTutorial type can
    // still reach it by name. The string has to match the name the caller uses, otherwise the
    // counter stays at zero.
    static void reflect(eng::Reflector<StandInTutorial>& r) { r.method("EnableWaterFireBtn", &StandInTutorial::EnableWaterFireBtn); }
    void EnableWaterFireBtn() { ++waterFireSteps; }
    // A count instead of a flag, so a test can tell that a later change without the tutorial did
    // not start the step a second time.
    int waterFireSteps = 0;
};
RS_REGISTER_COMPONENT(StandInTutorial)

namespace {

// Compares axis by axis, so a failure names the axis that is off. The tolerance of 0.001 absorbs
// float rounding while still catching offsets such as the 2 units between an effect and its form.
void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

float yawOf(const eng::GameObject& o) { return o.transform().eulerAngles().y; }

// Adds to the rig what the form tests share: a start in a chosen mode and access to the effect
// component of a transformation object. The parameterized fixtures below derive from it, so they
// start in the same way.
class HandlerForms : public PlayerRig {
protected:
    // Sets both modes before build(), so that they are in place when the handler starts, then runs
    // one frame to let it start. CurrentMode follows transformMode for the spaceship alone; any
    // other value, CarMode for example, runs with CurrentMode set to WarMode.
    void startIn(ModeType transformMode) {
        GameManager::Instance().CurrentMode = transformMode == ModeType::SpaceShipMode ? ModeType::SpaceShipMode : ModeType::WarMode;
        GameManager::Instance().TransformMode = transformMode;
        build();
        frames(1);
    }
    // The object must already carry a TransformationEffect, because the component is dereferenced
    // without a check.
    TransformationEffect& fx(const eng::Ref<eng::GameObject>& t) { return *t->getComponent<TransformationEffect>(); }
};

TEST_F(HandlerForms, ALevelAsksTheDisplayForSixtyFramesASecondForItsPerFrameAim) {
    // The rate is cleared first, so the 60 read below must come from starting the level. It is a
    // static setting that outlives the test, hence the second reset at the end.
    eng::Application::setTargetFrameRate(0);
    startIn(ModeType::WarMode);
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    eng::Application::setTargetFrameRate(0);
}

TEST_F(HandlerForms, RobotToCarAndBackRunTheirTwoPhasesOverTheTransformTime) {
    startIn(ModeType::WarMode);
    Handler& h = *handler;
    h.OnChangeToCar();

    // Start: only the effect is visible, where the robot stood.
    EXPECT_FALSE(active(h.PlayerRobot));
    // No frame has run since OnChangeToCar, so these checks show that the first phase is finished
    // within the call itself. The second phase waits for game time.
    EXPECT_FALSE(active(h.PlayerRobotControls));
    EXPECT_FALSE(active(h.PlayerRobotcamera));
    EXPECT_TRUE(active(h.RobotToCar_Transformation));
    // The effect takes over the robot's place and heading, here {10, 0, 20} at 90 degrees. The car
    // later takes both from it, so an error here would carry through to the end of the change.
    expectNear(h.RobotToCar_Transformation->transform().position(), {10, 0, 20});
    EXPECT_NEAR(yawOf(*h.RobotToCar_Transformation), 90.0f, 1e-3f);
    EXPECT_TRUE(fx(h.RobotToCar_Transformation).Forward);
    EXPECT_FLOAT_EQ(fx(h.RobotToCar_Transformation).speed, 0.8f);
    EXPECT_TRUE(h.Transformation_Sound->isPlaying());
    for (auto* b : {&h.Transform_to_Dolphinbutton, &h.Transform_RobotToDroneButton, &h.Transform_to_Carbutton, &h.BikePickups})
        EXPECT_FALSE(active(*b));
    for (const auto& b : h.TransformBtnsArray) EXPECT_FALSE(active(b));

    // The change lasts 1 s. The checks sit on both sides of that moment: 0.9 s is still before it,
    // and 0.15 s more makes 1.05 s, just past it.
    seconds(0.9);
    EXPECT_FALSE(active(h.PlayerCar)) << "the change takes TransformCompleteTime of game time";
    EXPECT_FALSE(active(h.CarControl));
    seconds(0.15);
    EXPECT_TRUE(active(h.PlayerCar));
    EXPECT_FALSE(active(h.RobotToCar_Transformation));
    // The car appears 2 units above the effect, so y goes from 0 to 2, while its camera is placed
    // at the effect's own height.
    expectNear(h.PlayerCar->transform().position(), {10, 2, 20});
    EXPECT_NEAR(yawOf(*h.PlayerCar), 90.0f, 1e-3f);
    expectNear(h.CarCamera->transform().position(), {10, 0, 20});
    EXPECT_TRUE(active(h.CarCamera));
    EXPECT_TRUE(active(h.CarControl));
    EXPECT_TRUE(active(h.Transform_CarToRobotButton));
    // The target has to move along with the form; left on the robot, it would point at an object
    // that is now hidden.
    EXPECT_EQ(h.PlayerTarget.get(), car);
    EXPECT_EQ(h.Map->target.get(), car) << "the minimap follows the active form";
    EXPECT_TRUE(active(h.DroneEnemySpawner));
    EXPECT_TRUE(active(h.RobotEnemySpawner));
    EXPECT_FALSE(active(h.WaterEnemySpawner));

    // The car drove on and tipped over a little; the robot comes back upright.
    car->transform().setPosition({30, 1, 40});
    // The new position and yaw differ from those at the start, so a robot put back at its old
    // place would fail. Of the angles, the yaw of 45 is kept while the 15 about x and the 5 about
    // z are dropped.
    car->transform().setEulerAngles({15, 45, 5});
    h.OnChangeCarToRobot();
    EXPECT_FALSE(active(h.PlayerCar));
    EXPECT_FALSE(active(h.CarControl));
    EXPECT_FALSE(active(h.Transform_CarToRobotButton));
    EXPECT_TRUE(active(h.RobotToCar_Transformation));
    // The way back reuses the same effect object, played in reverse, so the direction has to be
    // set anew at each change.
    EXPECT_FALSE(fx(h.RobotToCar_Transformation).Forward);
    seconds(0.9);
    EXPECT_FALSE(active(h.PlayerRobot));
    seconds(0.15);
    EXPECT_TRUE(active(h.PlayerRobot));
    // The robot stands exactly where the car was, without a lift. The forms in the table further
    // down put it 1 or 3 units higher.
    expectNear(robot->transform().position(), {30, 1, 40});
    const glm::vec3 e = robot->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    expectNear(h.PlayerRobotcamera->transform().position(), {30, 1, 40});
    EXPECT_TRUE(active(h.PlayerRobotControls));
    EXPECT_TRUE(active(h.PlayerRobotcamera));
    EXPECT_FALSE(active(h.CarCamera));
    // The list is longer than the one checked at the start of the change: the crocodile and flying
    // buttons must be offered again too.
    for (auto* b : {&h.Transform_to_Dolphinbutton, &h.Transform_RobotToDroneButton, &h.Transform_to_Carbutton,
                    &h.Transform_to_Crocodilebutton, &h.Transform_RobotToFlyingButton, &h.BikePickups})
        EXPECT_TRUE(active(*b));
    EXPECT_EQ(h.PlayerTarget.get(), robot);
    EXPECT_EQ(h.Map->target.get(), robot);
}

// One form and its way back, described by pointers to Handler members. The test applies them to
// the live handler with h.*c.member, so a single body can drive several forms, and a new form
// needs just another row in the table.
struct PairCase {
    const char* name;
    void (Handler::*toForm)();
    void (Handler::*toRobot)();
    eng::Ref<eng::GameObject> Handler::*form;
    eng::Ref<eng::GameObject> Handler::*camera;
    eng::Ref<eng::GameObject> Handler::*control;
    eng::Ref<eng::GameObject> Handler::*effect;
    eng::Ref<eng::GameObject> Handler::*back;
    double changeTime;          // with TransformCompleteTime 1 s
    // The three offsets form a chain: robot to effect, effect to form, form to returning robot.
    // Each starts where the previous one ended, so changing one moves the expected positions after
    // it.
    glm::vec3 effectFromRobot;  // where the effect stands, from the robot
    glm::vec3 formFromEffect;   // where the form appears, from the effect
    glm::vec3 robotFromForm;    // where the robot comes back, from the form
};

// GoogleTest uses this operator to print the parameter of a failing test; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PairCase& c) { return os << c.name; }

class HandlerPairs : public HandlerForms, public ::testing::WithParamInterface<PairCase> {};

TEST_P(HandlerPairs, EachFormIsPutWhereItsChangeEndsAndTheRobotComesBackFromIt) {
    const PairCase& c = GetParam();
    startIn(ModeType::WarMode);
    Handler& h = *handler;
    // Copied by value before the change, since the robot is moved when it comes back and the
    // expected positions are measured from where it first stood.
    const glm::vec3 start = robot->transform().position();

    (h.*c.toForm)();
    EXPECT_TRUE(active(h.*c.effect));
    expectNear((h.*c.effect)->transform().position(), start + c.effectFromRobot);
    // The form must still be hidden 0.1 s before the end and be there 0.05 s after it. For the
    // crocodile, with a change time of 2, these moments are 1.9 s and 2.05 s.
    seconds(c.changeTime - 0.1);
    EXPECT_FALSE(active(h.*c.form));
    seconds(0.15);
    // An ASSERT, because the remaining checks and the change back mean nothing if the form never
    // appeared.
    ASSERT_TRUE(active(h.*c.form));
    EXPECT_TRUE(active(h.*c.camera));
    EXPECT_TRUE(active(h.*c.control));
    EXPECT_TRUE(active(h.*c.back));
    EXPECT_FALSE(active(h.PlayerRobotcamera));
    EXPECT_FALSE(active(h.*c.effect));
    EXPECT_EQ(h.PlayerTarget.get(), (h.*c.form).get());
    // None of the robot's transform buttons is left to start a change from the hidden robot.
    const auto robotButtons = {&h.Transform_RobotToDroneButton, &h.Transform_to_Carbutton, &h.Transform_RobotToFlyingButton,
                               &h.Transform_to_Crocodilebutton};
    for (auto* b : robotButtons) EXPECT_FALSE(active(*b)) << (*b)->name() << " in the " << c.name << " form";
    // For the flying form, with the robot at {10, 0, 20}: the effect stands at {10, 4, 20}, the
    // form appears at {10, 8, 20}, and the robot later comes back at {10, 11, 20}.
    const glm::vec3 formAt = start + c.effectFromRobot + c.formFromEffect;
    expectNear((h.*c.form)->transform().position(), formAt);

    (h.*c.toRobot)();
    EXPECT_FALSE(active(h.*c.form));
    EXPECT_FALSE(active(h.*c.back));
    EXPECT_TRUE(active(h.*c.effect));
    seconds(c.changeTime - 0.1);
    EXPECT_FALSE(active(h.PlayerRobot));
    seconds(0.15);
    ASSERT_TRUE(active(h.PlayerRobot));
    // The form has not moved in between, so the robot is expected straight above the place where
    // the form appeared. The offset covers the whole way back, including whatever the effect
    // contributes.
    expectNear(robot->transform().position(), formAt + c.robotFromForm);
    EXPECT_FALSE(active(h.*c.camera));
    EXPECT_FALSE(active(h.*c.control));
    EXPECT_TRUE(active(h.PlayerRobotcamera));
    EXPECT_TRUE(active(h.PlayerRobotControls));
    EXPECT_TRUE(active(h.Transform_to_Dolphinbutton));
    EXPECT_TRUE(active(h.BikePickups));
    for (auto* b : robotButtons) EXPECT_TRUE(active(*b)) << (*b)->name() << " back on foot";
    EXPECT_EQ(h.PlayerTarget.get(), robot);
}

// The crocodile takes 2 s where the others take 1 s, with the same TransformCompleteTime. Water
// does not fit the table, since the dolphin's height does not depend on the robot's. The names
// also become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, HandlerPairs,
    ::testing::Values(
        PairCase{"drone", &Handler::OnChangeToDrone, &Handler::OnChangeDroneToRobot, &Handler::DroneRobot, &Handler::DroneCamera,
                 &Handler::DroneControl, &Handler::RobotToDrone_Transformation, &Handler::Transform_DroneToRobotButton, 1.0,
                 {0, 0, 0}, {0, 2, 0}, {0, 3, 0}},
        PairCase{"flying", &Handler::OnChangeToFlying, &Handler::OnChangeFlyingToRobot, &Handler::FlyingObject,
                 &Handler::FlyingCamera, &Handler::FlyingControl, &Handler::RobotToFlying_Transformation,
                 &Handler::Transform_FlyingToRobotButton, 1.0, {0, 4, 0}, {0, 4, 0}, {0, 3, 0}},
        PairCase{"crocodile", &Handler::OnChangeToCrocodile, &Handler::OnChangeCrocodileToRobot, &Handler::CrocodileRobot,
                 &Handler::CrocodileCamera, &Handler::CrocodileControl, &Handler::RobotToCrocodile_Transformation,
                 &Handler::Transform_CrocodileToRobotButton, 2.0, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// A transformation object with an authored animation plays it one way or the other.
TEST_F(HandlerForms, AnAnimatedTransformationPlaysForwardAndBackAtTheChangeSpeed) {
    // The controller declares a bool parameter called Forward, the name under which the direction
    // is read back below.
    startIn(ModeType::WarMode);
    auto controller = eng::AnimatorController::fromJson(
        eng::json::parse(R"({"parameters": [{"name": "Forward", "type": "bool"}],
                             "layers": [{"name": "Base", "defaultState": "Change", "states": [{"name": "Change", "length": 2}]}]})"),
        "Transformation");
    ASSERT_TRUE(controller);
    // The animator is added after the handler has started, so the change has to find it at the
    // moment it runs.
    auto* animator = handler->RobotToCar_Transformation->addComponent<eng::Animator>();
    animator->setController(controller);
    handler->OnChangeToCar();
    EXPECT_TRUE(animator->getBool("Forward"));
    EXPECT_FLOAT_EQ(animator->speed, 0.8f);
    // Lets the change to the car complete before the way back is asked for.
    seconds(1.05);
    // Moved away from 0.8 on purpose: otherwise the last check would pass on the value left over
    // from the first change.
    animator->speed = 1.0f;
    handler->OnChangeCarToRobot();
    EXPECT_FALSE(animator->getBool("Forward"));
    EXPECT_FLOAT_EQ(animator->speed, 0.8f);
}

TEST_F(HandlerForms, TheCrocodileKeepsTheCameraOfTheFormBeingLeftUntilTheChangeCompletes) {
    startIn(ModeType::WarMode);
    Handler& h = *handler;
    // The button is a child of the crocodile's control panel, so it shows whether switching the
    // panel's input on or off reaches the buttons inside it.
    const eng::Ref<eng::GameObject> fire(button("Fire", h.CrocodileControl.get()));
    // Looks the state up again at each call, because it is expected to change several times during
    // the test.
    auto fireTakesTouches = [&] { return fire->getComponent<eng::Button>()->isInteractable(); };
    h.OnChangeToCrocodile();
    EXPECT_FALSE(active(h.PlayerRobotControls));
    // Here the robot's camera outlives the first phase, unlike in the change to the car, which
    // switches it off at once. The controls go immediately in both.
    EXPECT_TRUE(active(h.PlayerRobotcamera));
    seconds(2.05);
    EXPECT_FALSE(active(h.PlayerRobotcamera));
    EXPECT_TRUE(active(h.CrocodileEnemySpawner));
    EXPECT_TRUE(active(h.FlyingEnemySpawner));
    EXPECT_FALSE(active(h.WaterEnemySpawner));
    EXPECT_TRUE(fireTakesTouches());
    h.OnChangeCrocodileToRobot();
    // The order is mirrored on the way back: the crocodile disappears at once, while its camera
    // and panel stay until the 2 s are over.
    EXPECT_FALSE(active(h.CrocodileRobot));
    EXPECT_TRUE(active(h.CrocodileCamera));
    EXPECT_TRUE(active(h.CrocodileControl));
    // The panel stays on screen, but with the crocodile gone its buttons steer nothing.
    EXPECT_FALSE(fireTakesTouches()) << "the crocodile's FIRE answers through its change back";
    seconds(2.05);
    EXPECT_FALSE(active(h.CrocodileCamera));
    EXPECT_FALSE(active(h.CrocodileControl));

    // The next crocodile has its panel working again.
    h.OnChangeToCrocodile();
    // The second visit matters because the panel was left blocked by the change back. If that
    // block were not lifted, the next crocodile would have a visible panel that takes no touches.
    seconds(2.05);
    ASSERT_TRUE(active(h.CrocodileControl));
    EXPECT_TRUE(fireTakesTouches());
}

TEST_F(HandlerForms, RobotToWaterAndBackInAWarLevel) {
    eng::LogCapture log;
    startIn(ModeType::WarMode);
    Handler& h = *handler;
    h.OnChangeToWater();
    // The boundary is switched off for the way into the water and comes back as soon as the change
    // back begins, before the robot is ashore.
    EXPECT_FALSE(active(h.WaterBoundary));
    EXPECT_FALSE(robotPanel->activeSelf());
    // Two separate states are checked, clickable and visible, and both have to be restored on the
    // way back. A button that is shown again but still blocked would fail there.
    EXPECT_FALSE(clickable(h.Transform_to_Dolphinbutton));
    EXPECT_FALSE(active(h.Transform_to_Dolphinbutton)) << "no greyed water button beside the dolphin";
    EXPECT_FALSE(active(h.TransformBtnsArray[0]));
    EXPECT_FALSE(active(h.BikePickups));
    seconds(1.05);
    ASSERT_TRUE(active(h.DolphinRobot));
    // On the water surface, whatever height the robot stood at.
    expectNear(dolphin->transform().position(), {10, -239.4f, 20});
    EXPECT_NEAR(yawOf(*dolphin), 90.0f, 1e-3f);
    EXPECT_TRUE(active(h.Transform_to_WaterToRobotButton));
    EXPECT_FALSE(active(h.Transform_to_Dolphinbutton));
    // Arriving in the water sets the clip without playing it; coming ashore sets another one and
    // does play it.
    EXPECT_EQ(h.Source->clip, "blip");
    EXPECT_FALSE(h.Source->isPlaying());
    // The spawners swap sides with the form: water enemies on and land enemies off here, and the
    // reverse once the robot is back.
    EXPECT_TRUE(active(h.WaterEnemySpawner));
    EXPECT_FALSE(active(h.DroneEnemySpawner));
    EXPECT_FALSE(active(h.RobotEnemySpawner));
    EXPECT_EQ(h.PlayerTarget.get(), dolphin);

    h.OnChangeWaterToRobot();
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Water to Robot"));
    // The effect stands 2 units below the dolphin: -239.4 - 2 = -241.4.
    expectNear(h.RobotToWater_Transformation->transform().position(), {10, -241.4f, 20});
    EXPECT_TRUE(active(h.WaterBoundary));
    // Nothing offers a change while neither form is in play: DRONE tapped now put the drone
    // into the water beside the robot coming ashore.
    EXPECT_FALSE(active(h.Transform_RobotToDroneButton));
    seconds(1.05);
    ASSERT_TRUE(active(h.PlayerRobot));
    EXPECT_TRUE(active(h.Transform_RobotToDroneButton));
    // The robot comes ashore well away from the dolphin, which was at x 10 and z 20. In the table
    // cases x and z stay the same and just the height changes.
    expectNear(robot->transform().position(), {50, -215, 60});
    EXPECT_TRUE(robotPanel->activeSelf());
    EXPECT_TRUE(active(h.Transform_to_Dolphinbutton));
    EXPECT_TRUE(clickable(h.Transform_to_Dolphinbutton));
    EXPECT_EQ(h.Source->clip, "coin");
    EXPECT_TRUE(h.Source->isPlaying());
    EXPECT_FALSE(active(h.WaterEnemySpawner));
    EXPECT_TRUE(active(h.RobotEnemySpawner));
    EXPECT_TRUE(active(h.BikePickups));
}

// Outside the war levels the water button is never offered; ashore again it stays hidden.
TEST_F(HandlerForms, AWaterButtonHiddenBeforeTheWaterStaysHiddenAfterIt) {
    startIn(ModeType::JetSkeeMode);
    Handler& h = *handler;
    // A precondition: if the button were visible before the change, finding it hidden at the end
    // would say nothing about its earlier state being kept.
    ASSERT_FALSE(active(h.Transform_to_Dolphinbutton));
    h.OnChangeToWater();
    seconds(1.05);
    h.OnChangeWaterToRobot();
    seconds(1.05);
    ASSERT_TRUE(active(h.PlayerRobot));
    EXPECT_FALSE(active(h.Transform_to_Dolphinbutton));
}

TEST_F(HandlerForms, WhileTheTutorialRunsTheWaterChangeKeepsTheButtonsAndStartsTheWaterFireStep) {
    startIn(ModeType::WarMode);
    auto* steps = make("Tutorial")->addComponent<StandInTutorial>();
    // Setting the rig's pointer is what makes the tutorial count as running; clearing it further
    // down ends the tutorial for the second half.
    tutorial = steps;
    handler->OnChangeToWater();
    // No time has passed yet, so the step is started by the call itself and not when the dolphin
    // appears.
    EXPECT_EQ(steps->waterFireSteps, 1);
    EXPECT_TRUE(active(handler->TransformBtnsArray[0]));
    EXPECT_TRUE(active(handler->TransformBtnsArray[1]));

    // Without the tutorial the same change hides them.
    seconds(1.05);
    handler->OnChangeWaterToRobot();
    seconds(1.05);
    tutorial = nullptr;
    // The buttons are switched on by hand, so that finding the first one hidden after the next
    // call is the work of that change.
    for (const auto& b : handler->TransformBtnsArray) b->setActive(true);
    handler->OnChangeToWater();
    EXPECT_FALSE(active(handler->TransformBtnsArray[0]));
    EXPECT_EQ(steps->waterFireSteps, 1);
}

TEST_F(HandlerForms, BackButtonsAppearOnlyInWarLevels) {
    startIn(ModeType::WarMode);
    handler->OnChangeToCar();
    seconds(1.05);
    EXPECT_TRUE(active(handler->Transform_CarToRobotButton));
    handler->OnChangeCarToRobot();
    seconds(1.05);

    // The mode is switched on a level already running, with the same handler. The back button is
    // therefore decided when a change runs, not once at the start.
    GameManager::Instance().TransformMode = ModeType::JetSkeeMode;
    handler->OnChangeToCar();
    seconds(1.05);
    EXPECT_TRUE(active(handler->PlayerCar));
    EXPECT_FALSE(active(handler->Transform_CarToRobotButton));
}

// A mode, the form it starts in and the counters it shows. The form points to a member of the rig,
// not of Handler, so the test applies it to itself with this->*c.form.
struct StartCase {
    ModeType mode;
    eng::GameObject* PlayerRig::*form; // nullptr: stays the robot
    bool killsShown;
    bool pointsShown;
};

class HandlerStartingForm : public HandlerForms, public ::testing::WithParamInterface<StartCase> {};

// A mode's starting form is taken 0.1 s after the first frame, at once: no effect, no sound,
// no buttons.
TEST_P(HandlerStartingForm, EachModeStartsInItsForm) {
    const StartCase& c = GetParam();
    startIn(c.mode);
    Handler& h = *handler;
    // One frame has run, which is less than the 0.1 s delay, so the robot is still there whatever
    // the mode.
    EXPECT_TRUE(active(h.PlayerRobot));
    // The parent of each text is checked, since the whole counter is shown or hidden and not the
    // text alone. activeSelf() reads the object's own switch, whatever its parents are set to.
    EXPECT_EQ(h.TotalKillsText->transform().parent()->gameObject().activeSelf(), c.killsShown);
    EXPECT_EQ(h.PointsCountText->transform().parent()->gameObject().activeSelf(), c.pointsShown);
    const std::vector<eng::Ref<eng::GameObject>> effects = {h.RobotToWater_Transformation, h.RobotToDrone_Transformation,
                                                            h.RobotToCar_Transformation, h.RobotToFlying_Transformation,
                                                            h.RobotToCrocodile_Transformation};
    // Checking after each frame catches an effect or sound that lasts for a single frame, which
    // one check at the end would miss. The loop also carries the test past the 0.1 s delay.
    for (int frame = 0; frame < 12; ++frame) {
        frames(1);
        for (const auto& e : effects) EXPECT_FALSE(active(e)) << "no transformation is shown";
        EXPECT_FALSE(h.Transformation_Sound->isPlaying());
    }
    if (!c.form) {
        EXPECT_TRUE(active(h.PlayerRobot));
        EXPECT_TRUE(active(h.TransformBtnsParent));
        return;
    }
    eng::GameObject* form = this->*c.form;
    EXPECT_TRUE(form->activeInHierarchy());
    EXPECT_FALSE(active(h.PlayerRobot));
    EXPECT_FALSE(active(h.PlayerRobotControls));
    EXPECT_FALSE(active(h.TransformBtnsParent));
    EXPECT_FALSE(active(h.BikePickups));
    for (auto* b : {&h.Transform_CarToRobotButton, &h.Transform_DroneToRobotButton, &h.Transform_FlyingToRobotButton,
                    &h.Transform_CrocodileToRobotButton})
        EXPECT_FALSE(active(*b)) << "no way back outside the war levels";
    // On the bike the target is the rider, not the bike itself; the timer and the drone enemies
    // are off as well.
    if (form == bike) {
        EXPECT_EQ(h.PlayerTarget.get(), rider);
        EXPECT_FALSE(h.Timer_txt->transform().parent()->gameObject().activeSelf());
        EXPECT_FALSE(active(h.DroneEnemySpawner));
    } else {
        EXPECT_EQ(h.PlayerTarget.get(), form);
    }
}

// Dolphin and shark modes both start in the flying form. Kills are shown in career and endless,
// points in all of these modes except career. CurrentMode is WarMode in each row, so the
// differences come from TransformMode.
INSTANTIATE_TEST_SUITE_P(Modes, HandlerStartingForm,
                         ::testing::Values(StartCase{ModeType::CarMode, &PlayerRig::car, false, true},
                                           StartCase{ModeType::DroneMode, &PlayerRig::drone, false, true},
                                           StartCase{ModeType::FlyMode, &PlayerRig::flying, false, true},
                                           StartCase{ModeType::DolphinMode, &PlayerRig::flying, false, true},
                                           StartCase{ModeType::Shark, &PlayerRig::flying, false, true},
                                           StartCase{ModeType::CrocodileMode, &PlayerRig::crocodile, false, true},
                                           StartCase{ModeType::BikeMode, &PlayerRig::bike, false, true},
                                           StartCase{ModeType::WarMode, nullptr, false, true},
                                           StartCase{ModeType::CareerMode, nullptr, true, false},
                                           StartCase{ModeType::Endless, nullptr, true, true}));

TEST_F(HandlerForms, TheCarModeStartsInTheCarAtTheRobotsPlace) {
    startIn(ModeType::CarMode);
    Handler& h = *handler;
    EXPECT_FALSE(active(h.Transform_to_Dolphinbutton)) << "water on demand only in war levels";
    // Brackets the 0.1 s delay: 0.05 s after the first frame the car is not there yet, and at 0.12
    // s it is.
    seconds(0.05);
    EXPECT_FALSE(active(h.PlayerCar));
    seconds(0.07);
    ASSERT_TRUE(active(h.PlayerCar));
    // The same lift of 2 units as after a normal change, although no effect was shown.
    expectNear(car->transform().position(), {10, 2, 20});
    EXPECT_TRUE(active(h.CarCamera));
    EXPECT_TRUE(active(h.CarControl));
    EXPECT_FALSE(active(h.PlayerRobotcamera));
}

TEST_F(HandlerForms, ALockedFormIsUnlockedForOneChangeByARewardedVideo) {
    startIn(ModeType::WarMode);
    Handler& h = *handler;
    h.RewardedOnChangeRobotToCar();
    EXPECT_TRUE(active(h.NoVideoPanel));
    // With no video available nothing may be left waiting, or a later payout could start a change
    // the player was refused.
    EXPECT_FALSE(pendingReward);
    seconds(0.5);
    EXPECT_FALSE(active(h.RobotToCar_Transformation)) << "no video, no change";
    // The notice lasts 2 s: it is gone after 0.5 + 1.55 = 2.05 s.
    seconds(1.55);
    EXPECT_FALSE(active(h.NoVideoPanel));

    videoAvailable = true;
    h.RewardedOnChangeRobotToCar();
    EXPECT_FALSE(active(h.NoVideoPanel));
    EXPECT_TRUE(active(h.PlayerRobot)) << "nothing changes until the video pays out";
    payReward();
    EXPECT_TRUE(active(h.TransformRewardedPanel));
    EXPECT_TRUE(active(h.PlayerRobot));
    // The payout shows its panel at once, but the change starts a moment later: the robot is still
    // visible right after payReward(), and the effect is there within 0.1 s.
    seconds(0.1);
    EXPECT_TRUE(active(h.RobotToCar_Transformation));
    seconds(1.05);
    EXPECT_TRUE(active(h.PlayerCar));
    // 0.1 + 1.05 + 1.0 = 2.15 s after the payout, so the panel outlasts the change it announces
    // and then goes by itself.
    seconds(1.0);
    EXPECT_FALSE(active(h.TransformRewardedPanel));
}

// A request for a rewarded unlock and the effect that must follow it. Pairing them catches a
// request wired to the wrong form.
struct UnlockCase {
    const char* name;
    void (Handler::*ask)();
    eng::Ref<eng::GameObject> Handler::*effect;
};

std::ostream& operator<<(std::ostream& os, const UnlockCase& c) { return os << c.name; }

class HandlerUnlocks : public HandlerForms, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(HandlerUnlocks, RewardedVideosUnlockTheirOwnForm) {
    startIn(ModeType::WarMode);
    videoAvailable = true;
    const UnlockCase& c = GetParam();
    Handler& h = *handler;
    (h.*c.ask)();
    payReward();
    // Still hidden right after the payout, so the effect seen 0.1 s later belongs to the delayed
    // start and was not visible beforehand.
    EXPECT_FALSE(active(h.*c.effect));
    seconds(0.1);
    EXPECT_TRUE(active(h.*c.effect));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HandlerUnlocks,
    ::testing::Values(UnlockCase{"water", &Handler::RewardedOnChangeRobotToWater, &Handler::RobotToWater_Transformation},
                      UnlockCase{"drone", &Handler::RewardedOnChangeRobotToDrone, &Handler::RobotToDrone_Transformation},
                      UnlockCase{"flying", &Handler::RewardedOnChangeRobotToFly, &Handler::RobotToFlying_Transformation},
                      UnlockCase{"crocodile", &Handler::RewardedOnChangeRobotToCrocodile,
                                 &Handler::RobotToCrocodile_Transformation}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

TEST_F(HandlerForms, TheSpaceshipSceneSwapsTheRobotForTheSpaceship) {
    startIn(ModeType::SpaceShipMode);
    Handler& h = *handler;
    // The target is the spaceship from the first frame, before the swap has been made.
    EXPECT_EQ(h.PlayerTarget.get(), spaceship);
    // Switched on by hand, so that finding it off afterwards is proof that the call did it.
    h.Environment->setActive(true);
    h.DelayChangePlayer();
    EXPECT_FALSE(active(h.Environment));
    EXPECT_FALSE(active(h.PlayerRobot));
    EXPECT_FALSE(active(h.PlayerRobotcamera));
    EXPECT_FALSE(active(h.PlayerRobotControls));
    EXPECT_TRUE(active(h.SpaceshipRobot));
    EXPECT_TRUE(active(h.SpaceshipCamera));
    EXPECT_TRUE(active(h.SpaceshipControl));
}

TEST_F(HandlerForms, TheSpaceshipSwapDoesNothingOutsideTheSpaceshipMode) {
    startIn(ModeType::WarMode);
    EXPECT_TRUE(active(handler->Environment)) << "the level scenery comes up with the handler";
    // The mode is checked inside the call, so calling it in another mode is harmless and leaves
    // the robot in play.
    handler->DelayChangePlayer();
    EXPECT_TRUE(active(handler->PlayerRobot));
    EXPECT_FALSE(active(handler->SpaceshipRobot));
}

TEST_F(HandlerForms, AMissingFormIsOneClearErrorAndNothingChanges) {
    eng::LogCapture log;
    startIn(ModeType::WarMode);
    // Cleared after the start, so it is the change itself that has to notice the missing form.
    handler->PlayerCar = nullptr;
    handler->OnChangeToCar();
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Handler.OnChangeToCar: PlayerCar is not set in the scene"));
    // Exactly one error: the change stops at the first missing piece instead of running on and
    // reporting more.
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
    // The form is checked before anything is hidden. In the other order the robot would vanish
    // with no car to replace it.
    EXPECT_TRUE(active(handler->PlayerRobot));
    EXPECT_FALSE(active(handler->RobotToCar_Transformation));
}

TEST_F(HandlerForms, TheSoundSwitchPausesTheGlobalAudio) {
    // Set before the level starts, because the start is what passes the switch on to the audio.
    GameManager::Instance().Sound = false;
    startIn(ModeType::WarMode);
    EXPECT_TRUE(eng::AudioListener::pause());
    // The pause is global and would carry over into the tests that run after this one.
    eng::AudioListener::setPause(false);
}

} // namespace
} // namespace game::test
