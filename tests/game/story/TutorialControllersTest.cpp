// The tutorial's script: every step's timing and what it shows and hides, the steps that run
// once, the target cars, the hand-over to gameplay, and the registry the forms ask.
#include <map>

#include "StoryFixture.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyHealthManager.h"
#include "engine/ui/UiSystem.h"
#include "game/combat/aimNshoot.h"
#include "game/enemies/TrafficCars.h"
#include "game/player/Handler.h"
#include "game/player/TutorialLink.h"
#include "game/story/TutorialControllers.h"
#include "game/story/TutorialTarget.h"

namespace game {
namespace {

using Member = eng::Ref<eng::GameObject> TutorialControllers::*;

// Every object the script touches, by the name of its field.
const std::vector<std::pair<const char*, Member>> kObjects = {
#define F(name) {#name, &TutorialControllers::name}
    F(Environment), F(RobotPlayer), F(StartPosition), F(DroneCarPosition), F(WaterPlayerPosition), F(CarForRobot), F(WaterEnemy),
    F(WaterEnterPoint), F(RobotControls), F(DroneControls), F(PressPunchBtnPanel), F(PressKickBtnPanel), F(PressJumpBtnPanel),
    F(PressWaterAttackBtnPanel), F(PressTornadoAttackBtnPanel), F(PressWindAttackBtnPanel), F(PressHammerAttackBtnPanel),
    F(PressAimBtnPanel), F(PressAimScreenPanel), F(PressShootBtnPanel), F(PressRobotTransBtnPanel), F(PressDroneAimPanel),
    F(PressDroneGunBtnPanel), F(PressDroneShotGunBtnPanel), F(PressDroneFireBtnPanel), F(PressDroneToRobotTransBtnPanel),
    F(PressWaterJoystickPanel), F(PressWaterFirePanel), F(Robot_JoyStick), F(Robot_PunchBtn), F(Robot_KickBtn), F(Robot_JumpBtn),
    F(Robot_WaterAttackBtn), F(Robot_TornadoAttackBtn), F(Robot_WindAttackBtn), F(Robot_HammerAttackBtn), F(Robot_AimBtn),
    F(Robot_AimImage), F(Robot_ShootBtn), F(Drone_AimImage), F(Drone_GunBtn), F(Drone_ShotGunBtn), F(Drone_FireBtn),
    F(Water_Joystick), F(Water_FireBtn), F(Transform_RobotToDrone), F(Transform_DroneToRobot), F(InstructionPanel), F(Loading),
#undef F
};

// Fixture that wires a live TutorialControllers to one object per field and keeps the same
// pointers by field name, so a test calls a step and then asks by name what that step switched on,
// shrank or moved.
class Tutorial : public test::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The holder stays inactive until the wiring below is finished, because the script places
        // the robot on its first frame and needs its references and the start position by then.
        eng::GameObject* holder = make("Tutorial", false);
        tutorial = holder->addComponent<TutorialControllers>();
        // One object goes both into the script's field and into the map under the field's name.
        // The names therefore come from the table, and a field missing there is neither wired nor
        // reachable by name in a test.
        for (const auto& [name, member] : kObjects) {
            // Objects start hidden, so a later check that one is shown proves that a step showed
            // it. The few that have to be up from the beginning are switched on after the loop.
            eng::GameObject* o = make(name, false);
            tutorial->*member = o;
            objects[name] = o;
        }
        // The always-on world and groups.
        for (const char* on : {"RobotPlayer", "RobotControls", "StartPosition", "DroneCarPosition", "WaterPlayerPosition", "WaterEnterPoint"})
            objects[on]->setActive(true);
        // The markers get distinct positions, and the start a heading of 90 degrees, so a matching
        // position or heading tells which marker a step used.
        objects["StartPosition"]->transform().setPosition({10, 0, 20});
        objects["StartPosition"]->transform().setEulerAngles({0, 90, 0});
        objects["WaterPlayerPosition"]->transform().setPosition({-40, 0, 5});
        objects["DroneCarPosition"]->transform().setPosition({3, 0, 60});
        // Six cars match the six steps that take one: start, kick, water, tornado, wind and
        // hammer. The melee test ends with carIndex at 6, the size of this list.
        for (int i = 0; i < 6; ++i) {
            cars.push_back(make("Car" + std::to_string(i), false));
            tutorial->CarToAttack.emplace_back(cars.back());
        }
        // Activating the holder and running one frame completes the set-up: each test begins with
        // the robot already standing at the start position.
        holder->setActive(true);
        frames(1);
    }
    // at() throws on a name that isn't in the map, whereas the square brackets used elsewhere
    // would insert a null pointer for a misspelt name.
    bool on(const char* name) { return objects.at(name)->activeSelf(); }
    // Reads the x axis alone, which is enough to tell a button shrunk to 0 from one at its shown
    // size of 1 or 1.5.
    float scale(const char* name) { return objects.at(name)->transform().localScale().x; }
    // Counts the cars whose own switch is on, whichever they are, so tests compare totals before
    // and after a step rather than naming a car.
    int carsShown() {
        int n = 0;
        for (auto* c : cars) n += c->activeSelf() ? 1 : 0;
        return n;
    }

    TutorialControllers* tutorial = nullptr;
    std::map<std::string, eng::GameObject*> objects;
    std::vector<eng::GameObject*> cars;
};

TEST_F(Tutorial, RegistersItselfWhenCreatedAndPlacesTheRobotAtTheStartOnItsFirstFrame) {
    EXPECT_EQ(TutorialControllers::instance.get(), tutorial);
    EXPECT_EQ(findTutorialController(), tutorial) << "the forms find the registered controller";
    EXPECT_TRUE(on("Environment"));
    EXPECT_FALSE(on("Robot_AimBtn"));
    EXPECT_FALSE(on("CarForRobot"));
    // The position is compared exactly because it is a plain copy of the marker's, while the
    // heading is allowed 0.01 degrees of rounding.
    EXPECT_EQ(objects["RobotPlayer"]->transform().position(), glm::vec3(10, 0, 20));
    EXPECT_NEAR(objects["RobotPlayer"]->transform().eulerAngles().y, 90.0f, 0.01f);

    // Switched off, or gone, the tutorial no longer runs for the forms.
    tutorial->gameObject().setActive(false);
    // The running state follows the holder's active switch at once, with no frame in between.
    // Destruction is different: a frame runs before the checks that the registry is empty.
    EXPECT_FALSE(isTutorialRunning());
    tutorial->gameObject().setActive(true);
    EXPECT_TRUE(isTutorialRunning());
    world.destroy(&tutorial->gameObject());
    frames(1);
    EXPECT_FALSE(isTutorialRunning());
    EXPECT_FALSE(TutorialControllers::instance);
}

TEST_F(Tutorial, TheMeleeStepsShowEachHintAfterItsWaitWithOneMoreTargetCar) {
    tutorial->StartTutorial();
    EXPECT_TRUE(on("Robot_PunchBtn"));
    EXPECT_TRUE(on("PressPunchBtnPanel"));
    EXPECT_EQ(carsShown(), 1);

    // Step 2: the punch button shrinks at once (still active), the kick hint 3 s later.
    tutorial->EnableKickAttack();
    // Active and scaled to 0 are separate states, so both are checked. For a player's action,
    // PlayerActionCounts treats a shrunken control like a hidden one, as a later test shows.
    EXPECT_TRUE(on("Robot_PunchBtn"));
    EXPECT_EQ(scale("Robot_PunchBtn"), 0.0f);
    EXPECT_FALSE(on("PressPunchBtnPanel"));
    // At 60 frames a second 3 s are 180 frames, so the checks at 178 and 181 frames catch a hint
    // that comes too early as well as one that comes too late.
    frames(178);
    EXPECT_FALSE(on("PressKickBtnPanel"));
    frames(3);
    EXPECT_TRUE(on("PressKickBtnPanel"));
    EXPECT_TRUE(on("Robot_KickBtn"));
    EXPECT_EQ(scale("Robot_KickBtn"), 1.5f);
    EXPECT_EQ(carsShown(), 2);

    // Steps 3 and 4: the jump shows no car; the jump step hides its button and shows one.
    tutorial->EnableJumpAttack();
    seconds(3.55);
    EXPECT_TRUE(on("Robot_JumpBtn"));
    EXPECT_EQ(scale("Robot_JumpBtn"), 1.5f);
    // The count stays at the 2 cars from the start and kick steps; the next car arrives with the
    // water step and makes it 3.
    EXPECT_EQ(carsShown(), 2);
    tutorial->EnableWaterAttack();
    EXPECT_FALSE(on("Robot_JumpBtn"));
    seconds(4.05);
    EXPECT_TRUE(on("Robot_WaterAttackBtn"));
    EXPECT_EQ(carsShown(), 3);

    // Steps 5 to 7 wait 5, 6 and 7 s.
    // Plain functions rather than pointers to members: GCC's alignment check misreads a call
    // through a member pointer taken from a table as a misaligned object.
    const struct {
        // The lambdas in the table capture nothing, so each converts to a plain function pointer
        // that takes the tutorial as its argument.
        void (*step)(TutorialControllers&);
        double wait;
        const char* hint;
        // The control of the lesson being left. It must be hidden as soon as the step is called,
        // before any of the wait has passed.
        const char* before;
    } steps[] = {{[](TutorialControllers& t) { t.EnableTornadoAttack(); }, 5, "PressTornadoAttackBtnPanel", "Robot_WaterAttackBtn"},
                 {[](TutorialControllers& t) { t.EnableWindAttack(); }, 6, "PressWindAttackBtnPanel", "Robot_TornadoAttackBtn"},
                 {[](TutorialControllers& t) { t.EnableHammerAttack(); }, 7, "PressHammerAttackBtnPanel", "Robot_WindAttackBtn"}};
    int expectedCars = 3;
    for (const auto& s : steps) {
        s.step(*tutorial);
        EXPECT_FALSE(on(s.before)) << s.hint;
        // Each wait is bracketed by 0.05 s on both sides. For the 5 s step the hint must be absent
        // at 4.95 s and present at 5.05 s.
        seconds(s.wait - 0.05);
        EXPECT_FALSE(on(s.hint)) << s.hint << " not before " << s.wait << " s";
        seconds(0.1);
        EXPECT_TRUE(on(s.hint)) << s.hint << " after " << s.wait << " s";
        // The increment comes before the comparison, so the three rounds expect 4, 5 and 6 cars.
        EXPECT_EQ(carsShown(), ++expectedCars);
    }
    EXPECT_EQ(tutorial->carIndex, 6);
}

TEST_F(Tutorial, AimingStepsWaitForTheAimButtonAndLookAndFireCountOnlyOnce) {
    // Aiming before the aim step has run does nothing.
    tutorial->EnableTouchpad();
    seconds(0.5);
    EXPECT_FALSE(on("PressAimScreenPanel"));
    EXPECT_FALSE(on("CarForRobot"));

    tutorial->EnableAimBtn();
    seconds(4.05);
    EXPECT_TRUE(on("Robot_AimBtn"));
    EXPECT_EQ(scale("Robot_AimBtn"), 1.0f);
    tutorial->EnableAimBtn(); // only the first time
    // The panel is put away by hand because the first call already showed it. If the second call
    // ran the step again, its wait of about 4 s would end within the next 4.1 s and bring the
    // panel back.
    objects["PressAimBtnPanel"]->setActive(false);
    seconds(4.1);
    EXPECT_FALSE(on("PressAimBtnPanel")) << "the aim step runs once";

    tutorial->EnableTouchpad();
    EXPECT_FALSE(on("Robot_AimBtn"));
    EXPECT_TRUE(on("CarForRobot"));
    seconds(0.15);
    EXPECT_TRUE(on("PressAimScreenPanel"));
    EXPECT_TRUE(on("Robot_AimImage"));

    // Looking sideways every frame starts the shoot step once.
    for (int i = 0; i < 30; ++i) {
        // The 30 frames take 0.5 s, so the check after another 1.4 s falls at 1.9 s and the last
        // one at 2.05 s. If every call restarted the wait, the image would still be up at 2.05 s.
        tutorial->EnableRobotShootBtn();
        frames(1);
    }
    seconds(1.4);
    EXPECT_TRUE(on("Robot_AimImage")) << "2 s after the first look, not before";
    seconds(0.15);
    EXPECT_FALSE(on("Robot_AimImage"));
    EXPECT_TRUE(on("Robot_ShootBtn"));
    EXPECT_TRUE(on("PressShootBtnPanel"));

    // Every shot reports itself; the transform step runs for the first.
    tutorial->EnableRobotTransformationBtn();
    seconds(1.0);
    // The second shot comes 1 s after the first. The first one's step is done by 2.05 s; a second
    // run would finish near 3 s and hide the car again.
    tutorial->EnableRobotTransformationBtn();
    seconds(1.05);
    EXPECT_FALSE(on("CarForRobot"));
    EXPECT_TRUE(on("Transform_RobotToDrone"));
    // The car is shown again by hand so that a stray second run would be visible. The check falls
    // 3.55 s after the first shot, past the moment when such a run would have hidden it.
    objects["CarForRobot"]->setActive(true);
    seconds(1.5);
    EXPECT_TRUE(on("CarForRobot")) << "a second shot starts nothing";
}

TEST_F(Tutorial, DroneAndWaterStepsMoveTheCarAndTheRobotAndEndWithTheInstruction) {
    // Switched on by hand because the fixture starts it hidden; without this, the later check that
    // the gun step hides it would pass whatever the step did.
    objects["Transform_DroneToRobot"]->setActive(true);
    tutorial->EnableDroneTouchpad();
    EXPECT_FALSE(on("RobotControls"));
    EXPECT_TRUE(on("CarForRobot"));
    seconds(3.05);
    EXPECT_TRUE(on("Drone_AimImage"));

    // The robot is turned away from its starting 90 degrees first, so finding 90 again proves that
    // the gun step turned it and not the set-up.
    objects["RobotPlayer"]->transform().setEulerAngles({0, 200, 0});
    tutorial->EnableDroneGunBtn();
    EXPECT_NEAR(objects["RobotPlayer"]->transform().eulerAngles().y, 90.0f, 0.01f) << "turned to the start's heading";
    EXPECT_EQ(objects["CarForRobot"]->transform().position(), glm::vec3(3, 0, 60));
    seconds(3.05);
    EXPECT_TRUE(on("DroneControls"));
    EXPECT_FALSE(on("Drone_AimImage"));
    EXPECT_TRUE(on("Drone_GunBtn"));
    // The button is still up at 3.05 s and gone at 3.30 s, which brackets the 3.25 s made up of
    // the 3 s wait for the gun hint and the quarter second after it.
    EXPECT_TRUE(on("Transform_DroneToRobot"));
    seconds(0.25);
    EXPECT_FALSE(on("Transform_DroneToRobot")) << "a quarter second after the gun hint";

    tutorial->EnableDroneShotgunBtn();
    EXPECT_FALSE(on("Drone_GunBtn"));
    seconds(4.55);
    EXPECT_TRUE(on("Drone_ShotGunBtn"));
    tutorial->EnableDroneFireBtn();
    seconds(2.05);
    EXPECT_TRUE(on("Drone_FireBtn"));
    EXPECT_FALSE(on("Drone_ShotGunBtn"));
    tutorial->EnableDroneTransformationBtn();
    EXPECT_FALSE(on("DroneControls"));
    seconds(2.05);
    EXPECT_FALSE(on("CarForRobot"));
    EXPECT_TRUE(on("Transform_DroneToRobot"));
    EXPECT_TRUE(on("PressDroneToRobotTransBtnPanel"));

    // The same preparation as for the other transform button: it has to be visible before the walk
    // to the water can be seen to hide it.
    objects["Transform_RobotToDrone"]->setActive(true);
    tutorial->EnableWaterJoystickBtn();
    EXPECT_FALSE(on("PressDroneToRobotTransBtnPanel"));
    seconds(3.55);
    EXPECT_TRUE(on("Robot_JoyStick"));
    EXPECT_FALSE(on("Transform_RobotToDrone"));
    EXPECT_EQ(objects["RobotPlayer"]->transform().position(), glm::vec3(-40, 0, 5));
    EXPECT_TRUE(on("PressWaterJoystickPanel"));

    tutorial->EnableWaterFireBtn();
    EXPECT_FALSE(on("WaterEnterPoint"));
    EXPECT_FALSE(on("PressWaterJoystickPanel"));
    seconds(3.05);
    EXPECT_TRUE(on("WaterEnemy"));
    EXPECT_TRUE(on("Water_FireBtn"));

    tutorial->TutorialEnd();
    // The instruction is due 2 s after the end step, so it is checked at 1.9 s and again at 2.05
    // s.
    seconds(1.9);
    EXPECT_FALSE(on("InstructionPanel"));
    seconds(0.15);
    EXPECT_TRUE(on("InstructionPanel"));
}

// The robot left for the drone in the aiming view of the shooting lesson; the walk to the water
// needs the stick to walk, and the AIM button that would leave that view is gone by then.
TEST_F(Tutorial, TheWalkToTheWaterTakesTheRobotOutOfTheAimingViewItLeftIn) {
    auto* gun = objects["RobotPlayer"]->addComponent<aimNshoot>();
    gun->isAiming = true;
    objects["RobotPlayer"]->setActive(false); // the drone is out
    // The flag is checked right after the call, with no frame run and the robot still inactive, so
    // the step itself must clear it and can't leave that to the robot's own update.
    tutorial->EnableWaterJoystickBtn();
    EXPECT_FALSE(gun->isAiming) << "it comes back from the drone walking, not strafing";
}

// The drone's car serves three lessons: each blast counts for the weapon whose button is up.
TEST_F(Tutorial, ABlownUpTargetCompletesTheLessonWhoseControlIsShownAndAHiddenOneCountsForNothing) {
    eng::GameObject* car = objects["CarForRobot"];
    auto* blast = car->addComponent<TrafficCars>();
    blast->robotblast.clear();
    auto* target = car->addComponent<TutorialTarget>();
    // The two lists pair up by index: with the gun button up, a blast runs the shotgun step, and
    // with the shotgun button up, it runs the fire step. Each entry names the step that opens the
    // next lesson.
    target->steps = {"EnableDroneShotgunBtn", "EnableDroneFireBtn"};
    target->whileShown = {objects["Drone_GunBtn"], objects["Drone_ShotGunBtn"]};
    for (const char* shown : {"CarForRobot", "Drone_GunBtn", "PressDroneGunBtnPanel"}) objects[shown]->setActive(true);

    // Put away by the script, not destroyed: no lesson is done.
    car->setActive(false);
    EXPECT_TRUE(on("Drone_GunBtn"));
    car->setActive(true);

    blast->ApplyDamage();
    EXPECT_FALSE(on("CarForRobot")) << "blown up";
    EXPECT_FALSE(on("Drone_GunBtn")) << "the gun's lesson is done: the shotgun's step hides the gun";
    EXPECT_FALSE(on("PressDroneGunBtnPanel"));
    seconds(4.55);
    EXPECT_TRUE(on("CarForRobot")) << "the car comes back whole for the next weapon";
    EXPECT_TRUE(on("Drone_ShotGunBtn"));
    // The shotgun button is up and has a matching entry, yet no step is reported, because a shown
    // control counts only together with a car that has been blown up.
    EXPECT_EQ(target->stepDone(), "") << "whole again, it completes nothing";

    blast->ApplyDamage();
    EXPECT_FALSE(on("Drone_ShotGunBtn")) << "the shotgun's lesson is done";
    seconds(2.05);
    EXPECT_TRUE(on("Drone_FireBtn"));

    // No listed control on screen: a blast then counts for no lesson.
    objects["Drone_FireBtn"]->setActive(false);
    // The gun and shotgun buttons were hidden by the earlier steps, so neither listed control is
    // up and stepDone stays empty although the car is blown up.
    blast->ApplyDamage();
    EXPECT_EQ(target->stepDone(), "");
    // The fire step showed its button within the same 2.05 s above, so a step started by mistake
    // would have had time to show it again.
    seconds(2.05);
    EXPECT_FALSE(on("Drone_FireBtn")) << "no step ran";
}

TEST_F(Tutorial, TheWaterEnemysDeathEndsTheTrainingAndItsSceneGoingEndsNothing) {
    struct Case {
        const char* name;
        bool killed;
        bool instruction;
    } cases[] = {{"killed", true, true}, {"removed alive", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The killed case leaves the instruction on screen, so it is hidden before each round;
        // otherwise the second round would see the first one's result.
        objects["InstructionPanel"]->setActive(false);
        eng::GameObject* enemy = make("WaterEnemy");
        auto* health = enemy->addComponent<EnemyHealthManager>();
        // This target lists a step without any control to go with it, so the enemy's death alone
        // is enough to run the step.
        enemy->addComponent<TutorialTarget>()->steps = {"TutorialEnd"};
        frames(1);
        if (c.killed)
            health->Dead();
        else
            eng::destroy(enemy);
        frames(1);
        // The end step takes 2 s to show the instruction, so the removed enemy is given the same
        // time before its absence is accepted.
        seconds(2.05);
        EXPECT_EQ(on("InstructionPanel"), c.instruction);
    }
}

TEST_F(Tutorial, APlayersActionCountsOnlyWhileItsLessonsControlIsOnScreen) {
    const struct {
        const char* step;
        const char* control;
    } actions[] = {{"EnableWaterAttack", "Robot_JumpBtn"},
                   {"EnableTouchpad", "Robot_AimBtn"},
                   {"EnableRobotShootBtn", "Robot_AimImage"},
                   {"EnableRobotTransformationBtn", "Robot_ShootBtn"}};
    for (const auto& a : actions) {
        SCOPED_TRACE(a.step);
        eng::GameObject& control = *objects.at(a.control);
        EXPECT_FALSE(tutorial->PlayerActionCounts(a.step)) << "before its lesson";
        control.setActive(true);
        EXPECT_TRUE(tutorial->PlayerActionCounts(a.step)) << "while its control is shown";
        control.transform().setLocalScale(glm::vec3(0.0f));
        EXPECT_FALSE(tutorial->PlayerActionCounts(a.step)) << "shrunk away";
        // The scale is restored before the control is hidden, so the last refusal comes from the
        // hiding alone and not from the zero scale.
        control.transform().setLocalScale(glm::vec3(1.0f));
        control.setActive(false);
        EXPECT_FALSE(tutorial->PlayerActionCounts(a.step)) << "hidden";
    }
    for (const char* scene : {"EnableKickAttack", "EnableWaterFireBtn", "TutorialEnd"})
        EXPECT_TRUE(tutorial->PlayerActionCounts(scene)) << scene << ": the scene's own steps always run";

    // Through the link the robot's controls use: a jump before the jump lesson starts nothing;
    // in it the lesson moves on once, however often the robot jumps.
    tutorial->StartTutorial();
    // The jump button is still hidden at this point, so the call is refused. The 4.1 s that follow
    // are longer than the water step's wait, enough for a wrongly started step to show its hint
    // and car.
    tellTutorial("EnableWaterAttack");
    seconds(4.1);
    EXPECT_FALSE(on("PressWaterAttackBtnPanel"));
    EXPECT_EQ(carsShown(), 1) << "no target car out of turn";
    tutorial->EnableJumpAttack();
    seconds(3.55);
    tellTutorial("EnableWaterAttack");
    // The first call hides the jump button at once, which makes the second one, in the same frame,
    // no longer count. That is how one lesson yields one car.
    tellTutorial("EnableWaterAttack");
    seconds(4.05);
    EXPECT_TRUE(on("PressWaterAttackBtnPanel"));
    EXPECT_EQ(carsShown(), 2) << "one car for the one lesson";
}

TEST_F(Tutorial, AStepStartedAgainRunsAgainAndAnEmptyCarEntryStillCounts) {
    // The kick step uses entry 1. It advances carIndex from 1 to 2 even though there is nothing to
    // show, so later steps still get their own cars.
    tutorial->CarToAttack[1] = nullptr;
    tutorial->StartTutorial();
    tutorial->EnableKickAttack();
    seconds(3.05);
    EXPECT_EQ(tutorial->carIndex, 2);
    EXPECT_EQ(carsShown(), 1) << "the empty entry shows nothing";
    // A second jump while the first jump step waits: both complete, each with a car.
    tutorial->EnableWaterAttack();
    seconds(1.0);
    // Calling the step directly bypasses the check on the jump button, so both runs go ahead.
    // Started at 0 s and 1 s with a wait of about 4 s, they bring the count to 2 by 4.05 s and to
    // 3 by 5.05 s.
    tutorial->EnableWaterAttack();
    seconds(3.05);
    EXPECT_EQ(carsShown(), 2);
    seconds(1.0);
    EXPECT_EQ(carsShown(), 3);
    EXPECT_EQ(tutorial->carIndex, 4);
}

TEST_F(Tutorial, TheEndStoresTheTutorialAsDoneAndLoadsTheScenesRobotScene) {
    const struct {
        int player;
        const char* scene;
    } cases[] = {{0, "GamePlayDolphin"}, {1, "GamePlayShark"}, {2, "GamePlaySubmrine"}, {3, "GamePlayJetSki"}};
    for (const auto& c : cases) {
        // The stored flag is cleared each round, so reading 1 afterwards proves that this round's
        // hand-over wrote it.
        eng::SettingsStore::setInt("Tutorial", 0);
        // The previous round ended in a gameplay scene, so each round goes back to the story scene
        // and builds a new script with nothing but its loading screen wired.
        eng::SceneManager::loadSceneNow("Story");
        GameManager::Instance().CurrentPlayer = c.player;
        auto* t = make("Tutorial")->addComponent<TutorialControllers>();
        eng::GameObject* loading = make("Loading", false);
        t->Loading = loading;
        frames(1);
        t->StartGamplay();
        EXPECT_EQ(eng::SettingsStore::getInt("Tutorial"), 1);
        EXPECT_TRUE(loading->activeSelf());
        seconds(0.5);
        EXPECT_EQ(scene(), c.scene) << "robot " << c.player;
    }
}

TEST_F(Tutorial, AnUnknownRobotStoresTheFlagAndShowsLoadingButLoadsNothing) {
    // The scenes belong to robots 0 to 3, so 7 has none. The half second below is as long as the
    // known robots get to reach their scene.
    GameManager::Instance().CurrentPlayer = 7;
    tutorial->StartGamplay();
    EXPECT_EQ(eng::SettingsStore::getInt("Tutorial"), 1);
    EXPECT_TRUE(on("Loading"));
    seconds(0.5);
    EXPECT_EQ(scene(), "Story");
}

// The shipped tutorial scene, loaded as the story's hand-over loads it.
class TutorialScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The project stays loaded for the whole process, so it is loaded by whichever test needs
        // it first and reused by the others.
        if (!eng::Project::loaded()) eng::Project::load();
        // GameManager is one shared instance, so it is reset before the scene loads and again in
        // TearDown; otherwise the mode and level set here would carry over into other tests.
        GameManager::ResetForTests();
        GameManager& gm = GameManager::Instance();
        gm.CurrentMode = gm.TransformMode = ModeType::WarMode;
        gm.CurrentLevel = 1;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // search a scene that did not load.
        ASSERT_TRUE(eng::SceneManager::loadSceneNow("GamePlayTutorial"));
        world.step(1.0f / 60.0f);
    }
    void TearDown() override { GameManager::ResetForTests(); }
    eng::World world;
};

// The tutorial is not a level: its HUD keeps the war level's score (points, kills, clock) out
// of sight, and so the points each kill would pop up beside it.
TEST_F(TutorialScene, AKillThereShowsNoScore) {
    ASSERT_TRUE(Handler::Instance);
    Handler::Instance->Reward();             // a target car blown up
    Handler::Instance->levelCompleteCheck(); // a robot down
    world.step(1.0f / 60.0f);
    int checked = 0;
    for (const eng::UiNode& n : eng::UiSystem::get().computeScreenRects({1280.0f, 720.0f})) {
        const std::string path = n.object->path();
        for (const char* score : {"Points", "Kills", "Timer", "KillIcon", "KillAmount"}) {
            // Searching backwards from position 0 can match at the very start alone, which makes
            // this a prefix test: it accepts the widget itself and whatever lies beneath it in the
            // path.
            if (path.rfind("Canvas/HUD/" + std::string(score), 0) != 0) continue;
            ++checked;
            EXPECT_TRUE(n.alpha <= 0.0f || n.screen.w <= 0.0f || n.screen.h <= 0.0f) << path << " is in sight";
        }
    }
    // Without this count the test would also pass if no path matched, for instance after a widget
    // was renamed, because the loop would then have checked nothing.
    EXPECT_GT(checked, 0) << "the handler showed its score widgets";
}

// Each lesson's card at the top of the screen leaves the minimap in the corner clear, on a wide
// phone, a 16:9 screen, a 4:3 tablet and a phone held upright.
TEST_F(TutorialScene, NoLessonCardCoversTheMinimap) {
    eng::GameObject* hints = eng::GameObject::findByPath("Canvas/Hints", true);
    ASSERT_NE(hints, nullptr);
    auto rectOf = [](const std::vector<eng::UiNode>& nodes, const eng::GameObject* o) {
        for (const eng::UiNode& n : nodes)
            if (n.object == o) return n.screen;
        return eng::ScreenRect{};
    };
    const eng::GameObject* map = eng::GameObject::findByPath("Canvas/Map/MinimapFrame", true);
    ASSERT_NE(map, nullptr);
    for (const glm::vec2 screen : {glm::vec2(2400, 1080), glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(720, 1280)})
        for (eng::GameObject* child : hints->transform().children()) {
            eng::GameObject& panel = *child;
            eng::GameObject* card = eng::GameObject::findByPath(panel.path() + "/Card", true);
            ASSERT_NE(card, nullptr) << panel.path();
            // Each panel is shown just while it is measured, so the layout holds the card under
            // test and not the ones before it. The rectangles are computed after the switch for
            // the same reason.
            panel.setActive(true);
            const std::vector<eng::UiNode>& nodes = eng::UiSystem::get().computeScreenRects(screen);
            const eng::ScreenRect a = rectOf(nodes, card), b = rectOf(nodes, map);
            panel.setActive(false);
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges are allowed: a card ending at x 500 clears a map starting at x 500.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << panel.name() << " covers the minimap at " << screen.x << "x" << screen.y;
        }
}

} // namespace
} // namespace game
