// The water forms: the dolphin's stick rules against the shore, its way back to the robot,
// the band of heights; the water volume that offers the dolphin to the robot and sinks the
// forms that must stay dry; the crocodile's edge volumes and its walk on land.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/player/Crocodile_Controller.h"
#include "game/player/CrocodileWaterCheck.h"
#include "game/player/Dolphin_Controller.h"
#include "game/player/Handler.h"
#include "game/player/TPUserControl.h"
#include "game/player/Water_Check.h"
#include "game/player/WaterInteractible.h"

namespace game::test {
namespace {

// These tests build water forms and water volumes in code, hold the stick or a button through
// eng::Input, step a world at 60 frames a second, and check where the forms end up and which
// buttons are shown. Solid boxes stand in for the shore, and trigger boxes for the water and its
// edges. The forms of the water volume tests are kinematic and are put in and out of the triggers
// by setting their position. The input layer, the game manager and the handler pointer are shared
// state: the first two are reset before each test, and the test that sets the handler clears it
// itself.
class WaterForms : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::reset();
        GameManager::ResetForTests();
    }
    void TearDown() override { eng::Input::reset(); }
    // The half added before the cut rounds to the nearest frame, so 0.1 s is 6 frames even if the
    // product falls just short of 6. It steps the fixture's own world; a test that makes another
    // world has to step that one itself.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    // The values stay set until the next call or a reset, so one call holds the stick over many
    // frames.
    static void stick(float turn, float forward) {
        eng::Input::setAxis("Horizontal", turn, "test");
        eng::Input::setAxis("Vertical", forward, "test");
    }
    // The collider keeps its default size and the object's scale gives the wall its measurements,
    // with the position at its centre.
    static eng::GameObject* wall(const char* name, glm::vec3 at, glm::vec3 size) {
        eng::GameObject* w = eng::GameObject::create(name);
        w->transform().setPosition(at);
        w->transform().setLocalScale(size);
        w->addComponent<eng::BoxCollider>();
        return w;
    }
    // A ray origin on the form, pointing along `yaw` degrees from the form's nose.
    eng::Ref<eng::GameObject> eye(eng::GameObject* form, const char* name, float yaw) {
        eng::GameObject* e = eng::GameObject::create(name, form);
        e->transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
        return e;
    }
    // A dolphin at the origin facing +z, 1 kg, 10 m/s at full stick, with rays 3 m ahead,
    // to both sides and behind.
    Dolphin_Controller* dolphin() {
        eng::GameObject* d = eng::GameObject::create("Dolphin");
        d->setTag("Player");
        auto* rb = d->addComponent<eng::Rigidbody>();
        // With gravity off, a change of height comes from the controller and not from the body
        // falling.
        rb->setUseGravity(false);
        auto* c = d->addComponent<Dolphin_Controller>();
        c->MoveSpeed = 500.0f; // x 0.02 s x 1 kg = 10 m/s
        c->RayDistance = 3.0f;
        c->UperHeight = 0.5f;
        c->LowerHeight = -5.0f;
        c->RayCastPoints = {eye(d, "Ahead", 0.0f)};
        c->RayCastPointsLeftRight = {eye(d, "Left", -90.0f), eye(d, "Right", 90.0f)};
        c->RaycastBackwardsCheck = {eye(d, "Behind", 180.0f)};
        c->RobotTranformButton = eng::GameObject::create("BackToRobot");
        c->Up_Button = eng::GameObject::create("UpButton");
        c->Down_Button = eng::GameObject::create("DownButton");
        return c;
    }

    eng::World world;
};

// The near wall is 0.5 m thick and centred 2.5 m away, so its face is at 2.25 m, inside the 3 m
// rays; at 500 m it is out of reach. The two directions are not alike: a wall behind is tested
// against backing up, while a wall ahead holds the dolphin whichever way the stick is pushed.
TEST_F(WaterForms, TheDolphinsStickAgainstTheShore) {
    struct Case {
        const char* what;
        float stick;
        glm::vec3 wallAt; // a 4 m wall's centre; far away means open water
        float expectZ;    // after 1 s
    };
    const Case cases[] = {
        {"full stick ahead swims at full speed", 1.0f, {0, 0, 500}, 10.0f},
        {"pulled fully back it backs up at half speed", -1.0f, {0, 0, 500}, -5.0f},
        {"a wall behind stops the backing up", -1.0f, {0, 0, -2.5f}, 0.0f},
        {"a wall ahead stops it going forward", 1.0f, {0, 0, 2.5f}, 0.0f},
        {"a wall ahead also stops it backing up", -1.0f, {0, 0, 2.5f}, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so walls and dolphins from earlier cases are not in the
        // way of the rays. The loop steps this world directly, since seconds() would step the
        // fixture's.
        eng::World w;
        eng::Input::reset();
        Dolphin_Controller* d = dolphin();
        wall("Wall", c.wallAt, {10.0f, 4.0f, 0.5f});
        stick(0.0f, c.stick);
        for (int i = 0; i < 60; ++i) w.step(1.0f / 60.0f);
        EXPECT_NEAR(d->transform().position().z, c.expectZ, 0.3f) << c.what;
    }
}

// The button needs a hit ahead with both sides free. The test goes from open water to a wall
// ahead, then a wall ahead and at a side, then a wall at a side only, and expects the button in
// the second state alone.
TEST_F(WaterForms, TheWayBackToTheRobotIsOfferedOnlyHeadOnAgainstTheShore) {
    Dolphin_Controller* d = dolphin();
    eng::GameObject* back = d->RobotTranformButton.get();
    seconds(0.1);
    EXPECT_FALSE(back->activeSelf()) << "open water";
    // The quay is 40 m long but runs across the bow, so the side rays pass along it without
    // touching it.
    eng::GameObject* quay = wall("Quay", {0, 0, 2.5f}, {40.0f, 4.0f, 0.5f});
    seconds(0.1);
    EXPECT_TRUE(back->activeSelf()) << "head-on against the quay, both sides free";
    // The boat's near face is 1.75 m to the right, within reach of the right-hand ray.
    wall("Boat", {2.0f, 0, 0}, {0.5f, 4.0f, 4.0f});
    seconds(0.1);
    EXPECT_FALSE(back->activeSelf()) << "blocked ahead and at a side";
    // The quay is removed at once, so the ray ahead is free in the very next step and only the
    // boat at the side is left.
    eng::World::current().destroyImmediate(quay);
    stick(1.0f, 0.0f);
    seconds(0.1);
    EXPECT_FALSE(back->activeSelf());
}

// Rise is set once and held to the end, so whatever stops the dolphin is the top of the band and
// not a release.
TEST_F(WaterForms, TheUpButtonGoesAboveTheBandAndRisingStopsWithoutLettingGo) {
    Dolphin_Controller* d = dolphin();
    d->Move_Up_Down_Speed = 2.0f;
    eng::Input::setButton("Rise", true, "test");
    seconds(0.1);
    // Checked early, so that the false further down means rising was stopped and not that it never
    // began.
    EXPECT_TRUE(d->Up);
    seconds(1.0);
    EXPECT_FALSE(d->Up_Button->activeSelf()) << "above 0.5 m";
    EXPECT_FALSE(d->Up) << "rising stopped with the button still held";
    const float top = d->transform().position().y;
    EXPECT_LT(top, 0.6f);
    seconds(1.0);
    // A further second with the button held must not creep upwards; the allowance is a tenth of a
    // millimetre.
    EXPECT_NEAR(d->transform().position().y, top, 1e-4f);
    EXPECT_TRUE(d->Down_Button->activeSelf());
}

// The scaled trigger box reaches from -20 to 20 in x, -6 to 0 in y and 10 to 30 in z. The surface
// is therefore at y = 0, a form at (0, -1, 20) is in the water, and one near the origin is about
// 10 m short of it.
class WaterVolume : public WaterForms {
protected:
    void SetUp() override {
        // This override replaces the base version, so the resets of the input and the game manager
        // happen only because it is called here.
        WaterForms::SetUp();
        water = eng::GameObject::create("Water");
        water->setTag("Water");
        water->transform().setPosition({0, -3, 20});
        water->transform().setLocalScale({40, 6, 20});
        water->addComponent<eng::BoxCollider>()->setIsTrigger(true);
        water->addComponent<Water_Check>();
    }
    // A kinematic body stays where the test puts it instead of falling, and together with the
    // collider it lets the form meet the trigger.
    eng::GameObject* player(const char* name, glm::vec3 at) {
        eng::GameObject* p = eng::GameObject::create(name);
        p->setTag("Player");
        p->transform().setPosition(at);
        auto* rb = p->addComponent<eng::Rigidbody>();
        rb->setIsKinematic(true);
        p->addComponent<eng::BoxCollider>();
        return p;
    }
    eng::GameObject* water = nullptr;
};

TEST_F(WaterVolume, ADryFormSinksAndLosesTheLevelOnceAndTheRobotIsToldItStandsInWater) {
    // The capture starts before anything is built, so the counts further down cover the whole
    // test.
    eng::LogCapture log;
    eng::GameObject* car = player("PlayerCar", {0, 0, 0});
    car->addComponent<WaterInteractible>()->canInteract = false;
    eng::GameObject* robot = player("PlayerRobot", {5, 0, 0});
    auto* control = robot->addComponent<TPUserControl>();
    seconds(0.2);
    // The check on land comes first, to show that it is entering the water that sinks the car.
    EXPECT_TRUE(car->activeSelf()) << "on land";
    EXPECT_FALSE(control->Water);

    car->transform().setPosition({0, -1, 20});
    robot->transform().setPosition({5, -1, 20});
    seconds(0.2);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(GameManager::Instance().GameStatus, std::optional<std::string>("Loose"));
    EXPECT_TRUE(control->Water);
    int failed = 0, repeats = 0;
    for (const auto& l : log.lines()) {
        failed += l.text == "Game Failed PlayerCar";
        // Each comparison adds 0 or 1. Any line above Info counts as a repeat, except the one
        // about the main camera, which this bare world does not have.
        repeats += l.level != eng::LogLevel::Info && l.text.find("no main camera") == std::string::npos;
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(repeats, 0) << "the level is lost once: a second loss would warn";

    robot->transform().setPosition({5, 0, 0});
    seconds(0.2);
    EXPECT_FALSE(control->Water) << "leaving the water clears it";
}

// The dolphin stays although its flag says it may not get wet, so being a swimmer outweighs the
// flag; the boat has no swimmer's controller and stays because of its flag. Both are made inside
// the water.
TEST_F(WaterVolume, SwimmersAndFormsThatMayGetWetStayInTheWater) {
    eng::GameObject* dolphinForm = player("Dolphin", {0, -1, 20});
    dolphinForm->addComponent<Dolphin_Controller>();
    dolphinForm->addComponent<WaterInteractible>()->canInteract = false;
    eng::GameObject* boat = player("Boat", {5, -1, 20});
    boat->addComponent<WaterInteractible>()->canInteract = true;
    seconds(0.2);
    EXPECT_TRUE(dolphinForm->activeSelf());
    EXPECT_TRUE(boat->activeSelf());
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
}

TEST_F(WaterVolume, TheCrocodileSwitchesAtTheEdgesOnlyWhenItCrossesIntoTheOtherSide) {
    eng::GameObject* handlerObject = eng::GameObject::create("Handler");
    auto* handler = handlerObject->addComponent<Handler>();
    handler->WaterEnemySpawner = eng::GameObject::create("WaterEnemySpawner");
    handler->Transform_CrocodileToRobotButton = eng::GameObject::create("CrocodileBack");
    Handler::Instance = handler;
    eng::GameObject* toLand = eng::GameObject::create("ToLand");
    toLand->transform().setPosition({0, 0, 5});
    // The edge volume covers z from 4.5 to 5.5, so the crocodile is clear of it at the origin and
    // inside it at z = 5.
    toLand->transform().setLocalScale({10, 4, 1});
    toLand->addComponent<eng::BoxCollider>()->setIsTrigger(true);
    toLand->addComponent<CrocodileWaterCheck>()->isChangeToWater = false;

    eng::GameObject* crocForm = player("Crocodile", {0, 0, 0});
    auto* croc = crocForm->addComponent<Crocodile_Controller>();
    croc->Up_Button = eng::GameObject::create("Up");
    croc->isWaterPlayer = true;
    // The first pass makes the switch to land. The second enters the volume again when already on
    // land, and must leave everything as the first pass set it.
    for (int pass = 0; pass < 2; ++pass) {
        crocForm->transform().setPosition({0, 0, 0});
        seconds(0.1);
        crocForm->transform().setPosition({0, 0, 5});
        seconds(0.1);
        EXPECT_FALSE(croc->isWaterPlayer) << "pass " << pass;
        EXPECT_FALSE(handler->WaterEnemySpawner->activeSelf());
        EXPECT_TRUE(handler->Transform_CrocodileToRobotButton->activeSelf());
        EXPECT_FALSE(croc->Up_Button->activeSelf());
    }
    // A change made by hand is not undone by entering a volume that leads where it already is.
    handler->Transform_CrocodileToRobotButton->setActive(false);
    crocForm->transform().setPosition({0, 0, 0});
    seconds(0.1);
    crocForm->transform().setPosition({0, 0, 5});
    seconds(0.1);
    EXPECT_FALSE(handler->Transform_CrocodileToRobotButton->activeSelf()) << "crossing again on land changes nothing";
    // The way back to the robot is only a war level's: the crocodile mode keeps its form.
    GameManager::Instance().TransformMode = ModeType::CrocodileMode;
    // Put back on the water side so that the next entry is a real crossing. Without this the
    // button would stay off simply because nothing switched, and the mode would not be tested.
    croc->SetInWater(true);
    crocForm->transform().setPosition({0, 0, 0});
    seconds(0.1);
    crocForm->transform().setPosition({0, 0, 5});
    seconds(0.1);
    EXPECT_FALSE(croc->isWaterPlayer);
    EXPECT_FALSE(handler->Transform_CrocodileToRobotButton->activeSelf()) << "no way back in the crocodile mode";
    GameManager::Instance().TransformMode = ModeType::WarMode;
    // The handler goes away with this test's world, and the static pointer would otherwise still
    // point at it in later tests.
    Handler::Instance = nullptr;
}

TEST_F(WaterForms, OnLandTheCrocodileFallsOntoTheGroundAndWalksAtFullSpeedBackwards) {
    // Centred at -0.5 and 1 m thick, the ground has its top at y = 0.
    wall("Ground", {0, -0.5f, 0}, {50, 1, 50});
    eng::GameObject* c = eng::GameObject::create("Crocodile");
    c->transform().setPosition({0, 3, 0});
    auto* rb = c->addComponent<eng::Rigidbody>();
    // The body's own gravity is off, so the fall from 3 m has to come from the controller.
    rb->setUseGravity(false);
    rb->setConstraints(eng::FreezeRotation);
    auto* col = c->addComponent<eng::BoxCollider>();
    // With this centre and a height of 1 the box's underside is at the object's origin, so
    // position y reads directly as the height above the ground.
    col->setCenter({0, 0.5f, 0});
    col->setSize({1, 1, 3});
    auto* croc = c->addComponent<Crocodile_Controller>();
    croc->isWaterPlayer = false;
    croc->MoveSpeed = 250.0f; // 5 m/s
    croc->m_GravityMultiplier = 10.0f;
    seconds(1.0);
    EXPECT_TRUE(croc->m_IsGrounded);
    // It stops falling once the ground is within its ground ray.
    EXPECT_GE(c->transform().position().y, -0.01f);
    EXPECT_LT(c->transform().position().y, 0.35f);
    stick(0.0f, -1.0f);
    seconds(1.0);
    // One second at 5 m/s backwards gives -5; unlike the dolphin, the crocodile on land is not
    // slowed to half speed in reverse.
    EXPECT_NEAR(c->transform().position().z, -5.0f, 0.4f);
}

} // namespace
} // namespace game::test
