/*
 * Drives the tutorial as a chain of lessons, each a method registered by name. A typical step puts
 * away the last lesson's control and panel at once, then after a pause brings on the next ones;
 * runStep and stepRoutine do the timing. No step calls the next, so the order comes from the
 * callers, with the entered flags and PlayerActionCounts there to turn away repeats. carIndex runs
 * through the attack lessons, and StartGamplay stores the result and loads the chosen robot's
 * scene.
 */
#include "game/story/TutorialControllers.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/services/SettingsStore.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/combat/aimNshoot.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(TutorialControllers)

void TutorialControllers::reflect(eng::Reflector<TutorialControllers>& r) {
    using T = TutorialControllers;
    r.field("Environment", &T::Environment).field("RobotPlayer", &T::RobotPlayer).field("StartPosition", &T::StartPosition);
    r.field("DroneCarPosition", &T::DroneCarPosition).field("WaterPlayerPosition", &T::WaterPlayerPosition);
    r.field("CarForRobot", &T::CarForRobot).field("CarToAttack", &T::CarToAttack).field("WaterEnemy", &T::WaterEnemy);
    r.field("WaterEnterPoint", &T::WaterEnterPoint).field("RobotControls", &T::RobotControls).field("DroneControls", &T::DroneControls);
    r.field("PressPunchBtnPanel", &T::PressPunchBtnPanel).field("PressKickBtnPanel", &T::PressKickBtnPanel);
    r.field("PressJumpBtnPanel", &T::PressJumpBtnPanel).field("PressWaterAttackBtnPanel", &T::PressWaterAttackBtnPanel);
    r.field("PressTornadoAttackBtnPanel", &T::PressTornadoAttackBtnPanel).field("PressWindAttackBtnPanel", &T::PressWindAttackBtnPanel);
    r.field("PressHammerAttackBtnPanel", &T::PressHammerAttackBtnPanel).field("PressAimBtnPanel", &T::PressAimBtnPanel);
    r.field("PressAimScreenPanel", &T::PressAimScreenPanel).field("PressShootBtnPanel", &T::PressShootBtnPanel);
    r.field("PressRobotTransBtnPanel", &T::PressRobotTransBtnPanel).field("PressDroneAimPanel", &T::PressDroneAimPanel);
    r.field("PressDroneGunBtnPanel", &T::PressDroneGunBtnPanel).field("PressDroneShotGunBtnPanel", &T::PressDroneShotGunBtnPanel);
    r.field("PressDroneFireBtnPanel", &T::PressDroneFireBtnPanel).field("PressDroneToRobotTransBtnPanel", &T::PressDroneToRobotTransBtnPanel);
    r.field("PressWaterJoystickPanel", &T::PressWaterJoystickPanel).field("PressWaterFirePanel", &T::PressWaterFirePanel);
    r.field("Robot_JoyStick", &T::Robot_JoyStick).field("Robot_PunchBtn", &T::Robot_PunchBtn).field("Robot_KickBtn", &T::Robot_KickBtn);
    r.field("Robot_JumpBtn", &T::Robot_JumpBtn).field("Robot_WaterAttackBtn", &T::Robot_WaterAttackBtn);
    r.field("Robot_TornadoAttackBtn", &T::Robot_TornadoAttackBtn).field("Robot_WindAttackBtn", &T::Robot_WindAttackBtn);
    r.field("Robot_HammerAttackBtn", &T::Robot_HammerAttackBtn).field("Robot_AimBtn", &T::Robot_AimBtn);
    r.field("Robot_AimImage", &T::Robot_AimImage).field("Robot_ShootBtn", &T::Robot_ShootBtn);
    r.field("Drone_AimImage", &T::Drone_AimImage).field("Drone_GunBtn", &T::Drone_GunBtn).field("Drone_ShotGunBtn", &T::Drone_ShotGunBtn);
    r.field("Drone_FireBtn", &T::Drone_FireBtn).field("Water_Joystick", &T::Water_Joystick).field("Water_FireBtn", &T::Water_FireBtn);
    r.field("Transform_RobotToDrone", &T::Transform_RobotToDrone).field("Transform_DroneToRobot", &T::Transform_DroneToRobot);
    r.field("InstructionPanel", &T::InstructionPanel).field("Loading", &T::Loading);
    r.field("DronePlayer", &T::DronePlayer).field("WaterPlayer", &T::WaterPlayer).field("WaterControls", &T::WaterControls);
    r.field("Transform_WaterToRobot", &T::Transform_WaterToRobot);
    r.field("carIndex", &T::carIndex).field("isAimEntered", &T::isAimEntered).field("isAimClicked", &T::isAimClicked);
    r.field("isRobotShootEntered", &T::isRobotShootEntered).field("isFireEntered", &T::isFireEntered);
    // PlayerActionCounts compares its argument with four of these same names, so a step renamed
    // here has to be renamed there too.
    r.method("StartTutorial", &T::StartTutorial).method("EnableKickAttack", &T::EnableKickAttack);
    r.method("EnableJumpAttack", &T::EnableJumpAttack).method("EnableWaterAttack", &T::EnableWaterAttack);
    r.method("EnableTornadoAttack", &T::EnableTornadoAttack).method("EnableWindAttack", &T::EnableWindAttack);
    r.method("EnableHammerAttack", &T::EnableHammerAttack).method("EnableAimBtn", &T::EnableAimBtn);
    r.method("EnableTouchpad", &T::EnableTouchpad).method("EnableRobotShootBtn", &T::EnableRobotShootBtn);
    r.method("EnableRobotTransformationBtn", &T::EnableRobotTransformationBtn).method("EnableDroneTouchpad", &T::EnableDroneTouchpad);
    r.method("EnableDroneGunBtn", &T::EnableDroneGunBtn).method("EnableDroneShotgunBtn", &T::EnableDroneShotgunBtn);
    r.method("EnableDroneFireBtn", &T::EnableDroneFireBtn).method("EnableDroneTransformationBtn", &T::EnableDroneTransformationBtn);
    r.method("EnableWaterJoystickBtn", &T::EnableWaterJoystickBtn).method("EnableWaterFireBtn", &T::EnableWaterFireBtn);
    r.method("TutorialEnd", &T::TutorialEnd).method("StartGamplay", &T::StartGamplay).method("EnableCar", &T::EnableCar);
}

namespace {

using Obj = eng::Ref<eng::GameObject>;

// Like the helpers below, this skips an empty reference, so a control the scene does not set
// leaves the rest of its step working.
void show(const Obj& o) {
    if (o) o->setActive(true);
}
void hide(const Obj& o) {
    if (o) o->setActive(false);
}
void scaleTo(const Obj& o, float s) {
    if (o) o->transform().setLocalScale(glm::vec3(s));
}
// Shrunk: still active (its input keeps working for the step in hand) but not seen.
void shrink(const Obj& o) { scaleTo(o, 0.0f); }
// Copies position and rotation only; the scale and the parent stay as they were. Nothing moves
// unless both objects are set.
void placeAt(const Obj& o, const Obj& where) {
    if (o && where) o->transform().setPositionAndRotation(where->transform().position(), where->transform().rotation());
}

} // namespace

void TutorialControllers::awake() {
    instance = this;
    show(Environment);
}

// The aim button and the car stay away until their lessons: EnableAimBtn brings the button,
// EnableTouchpad the car.
void TutorialControllers::start() {
    Cobalt_AdsManager::ShowBanner();
    hide(Robot_AimBtn);
    hide(CarForRobot);
    placeAt(RobotPlayer, StartPosition);
}

// The first part is done before this returns; the phases follow in a routine of their own. A later
// step does not cancel a routine still waiting, so two steps called close together both play out.
void TutorialControllers::runStep(std::function<void()> atOnce, std::vector<Phase> phases) {
    if (atOnce) atOnce();
    if (!phases.empty()) startRoutine(stepRoutine(std::move(phases)));
}

// The phases are taken by value because the routine outlives the call that started it, and a
// reference to the caller's list would dangle. Waits add up: phases of 3.0 and 0.25 run 3.0 and
// 3.25 s after the step began.
eng::Routine TutorialControllers::stepRoutine(std::vector<Phase> phases) {
    for (Phase& p : phases) {
        co_await eng::wait(p.wait);
        if (p.then) p.then();
    }
}

void TutorialControllers::EnableCar() {
    // An empty entry is skipped but still counts, so the cars keep their order.
    if (carIndex >= 0 && static_cast<size_t>(carIndex) < CarToAttack.size()) show(CarToAttack[static_cast<size_t>(carIndex)]);
    // Moves on even past the end, where nothing is shown. With three cars and a start at 0, the
    // fourth call shows none and leaves 4.
    ++carIndex;
}

// The first lesson has nothing to put away, so it starts without a pause and takes the first car.
void TutorialControllers::StartTutorial() {
    show(Robot_PunchBtn);
    show(PressPunchBtnPanel);
    EnableCar();
}

void TutorialControllers::EnableKickAttack() {
    // The punch button is shrunk and not switched off, so it can still take input during the
    // pause. The kick button is then set to a scale of 1.5, which also undoes any earlier
    // shrinking.
    runStep([this] { shrink(Robot_PunchBtn); hide(PressPunchBtnPanel); },
            {{3.0, [this] { show(PressKickBtnPanel); show(Robot_KickBtn); scaleTo(Robot_KickBtn, 1.5f); EnableCar(); }}});
}

// No car comes with this lesson, so carIndex waits for the water attack.
void TutorialControllers::EnableJumpAttack() {
    runStep([this] { shrink(Robot_KickBtn); hide(PressKickBtnPanel); },
            {{3.5, [this] { show(PressJumpBtnPanel); show(Robot_JumpBtn); scaleTo(Robot_JumpBtn, 1.5f); }}});
}

void TutorialControllers::EnableWaterAttack() {
    // With the jump button put away, PlayerActionCounts turns down this step from now on, so
    // another jump does not count for it again.
    runStep([this] { shrink(Robot_JumpBtn); hide(Robot_JumpBtn); hide(PressJumpBtnPanel); },
            {{4.0, [this] { show(PressWaterAttackBtnPanel); show(Robot_WaterAttackBtn); EnableCar(); }}});
}

void TutorialControllers::EnableTornadoAttack() {
    runStep([this] { hide(Robot_WaterAttackBtn); hide(PressWaterAttackBtnPanel); },
            {{5.0, [this] { show(PressTornadoAttackBtnPanel); show(Robot_TornadoAttackBtn); EnableCar(); }}});
}

void TutorialControllers::EnableWindAttack() {
    runStep([this] { hide(Robot_TornadoAttackBtn); hide(PressTornadoAttackBtnPanel); },
            {{6.0, [this] { show(PressWindAttackBtnPanel); show(Robot_WindAttackBtn); EnableCar(); }}});
}

// The last of the attack lessons that bring a car. The pauses grow along the way, from 3 s before
// the kick through 3.5, 4, 5 and 6 to 7 s here.
void TutorialControllers::EnableHammerAttack() {
    runStep([this] { hide(PressWindAttackBtnPanel); hide(Robot_WindAttackBtn); },
            {{7.0, [this] { show(PressHammerAttackBtnPanel); show(Robot_HammerAttackBtn); EnableCar(); }}});
}

void TutorialControllers::EnableAimBtn() {
    // A repeat would start the pause over and could bring the aim button back after EnableTouchpad
    // has put it away.
    if (isAimEntered) return;
    isAimEntered = true;
    // Opens the gate in EnableTouchpad at once, although the aim button itself shows only after
    // the 4 s pause.
    isAimClicked = true;
    runStep([this] { hide(PressHammerAttackBtnPanel); hide(Robot_HammerAttackBtn); },
            {{4.0, [this] { show(PressAimBtnPanel); show(Robot_AimBtn); scaleTo(Robot_AimBtn, 1.0f); }}});
}

void TutorialControllers::EnableTouchpad() {
    // This keeps the order, not the count: the flag is not cleared afterwards, so it would let a
    // second call through. PlayerActionCounts can tell a repeat, since the aim button is gone
    // after the first.
    if (!isAimClicked) return;
    runStep([this] { shrink(Robot_AimBtn); hide(Robot_AimBtn); hide(PressAimBtnPanel); show(CarForRobot); },
            {{0.1, [this] { show(PressAimScreenPanel); show(Robot_AimImage); }}});
}

void TutorialControllers::EnableRobotShootBtn() {
    // The aim image stays on during the 2 s pause, so PlayerActionCounts still accepts this step
    // then; the flag is what stops further aiming from queuing it again.
    if (isRobotShootEntered) return;
    isRobotShootEntered = true;
    runStep({}, {{2.0, [this] { hide(Robot_AimImage); hide(PressAimScreenPanel); show(PressShootBtnPanel); show(Robot_ShootBtn); }}});
}

void TutorialControllers::EnableRobotTransformationBtn() {
    // Firing can go on reporting this step, and each extra call would show the transformation
    // lesson again 2 s later, perhaps after the robot has already changed.
    if (isFireEntered) return;
    isFireEntered = true;
    runStep([this] { hide(Robot_ShootBtn); hide(PressShootBtnPanel); },
            {{2.0, [this] { hide(CarForRobot); show(PressRobotTransBtnPanel); show(Transform_RobotToDrone); }}});
}

// Brings back the car that the transformation lesson hid, now as something for the drone to aim
// at.
void TutorialControllers::EnableDroneTouchpad() {
    runStep([this] { hide(RobotControls); hide(PressRobotTransBtnPanel); show(CarForRobot); },
            {{3.0, [this] { show(PressDroneAimPanel); show(Drone_AimImage); }}});
}

void TutorialControllers::EnableDroneGunBtn() {
    runStep(
        [this] {
            // Only the heading is reset; the robot keeps its position.
            if (RobotPlayer && StartPosition) RobotPlayer->transform().setRotation(StartPosition->transform().rotation());
            // The car moves to its place for the drone before the pause, ahead of the phase that
            // makes sure it is showing.
            placeAt(CarForRobot, DroneCarPosition);
            // EnableDroneTouchpad hides these two as well; doing it again changes nothing if they
            // are already off.
            hide(RobotControls);
            hide(PressRobotTransBtnPanel);
        },
        {{3.0,
          [this] {
              show(CarForRobot);
              show(DroneControls);
              hide(PressDroneAimPanel);
              hide(Drone_AimImage);
              show(PressDroneGunBtnPanel);
              show(Drone_GunBtn);
          }},
         {0.25, [this] { hide(Transform_DroneToRobot); }}});
}

// Showing the car has no effect if it is still on; if it was switched off since the last lesson,
// this one gets it back. EnableDroneFireBtn does the same.
void TutorialControllers::EnableDroneShotgunBtn() {
    runStep([this] { hide(PressDroneGunBtnPanel); hide(Drone_GunBtn); },
            {{4.5, [this] { show(CarForRobot); show(PressDroneShotGunBtnPanel); show(Drone_ShotGunBtn); }}});
}

void TutorialControllers::EnableDroneFireBtn() {
    runStep([this] { hide(PressDroneShotGunBtnPanel); hide(Drone_ShotGunBtn); },
            {{2.0, [this] { show(CarForRobot); show(PressDroneFireBtnPanel); show(Drone_FireBtn); }}});
}

// The button back to the robot, hidden since the gun lesson, returns here, and the car goes so
// that the change is the only thing left to do.
void TutorialControllers::EnableDroneTransformationBtn() {
    runStep([this] { hide(DroneControls); hide(PressDroneFireBtnPanel); },
            {{2.0, [this] { hide(CarForRobot); show(PressDroneToRobotTransBtnPanel); show(Transform_DroneToRobot); }}});
}

void TutorialControllers::EnableWaterJoystickBtn() {
    runStep([this] {
                hide(PressDroneToRobotTransBtnPanel);
                // The walk to the water is a lesson of the stick, and a robot that left for the
                // drone while aiming comes back aiming, where the stick only strafes; its AIM
                // button went with the look lesson, so nothing could take it out of that view.
                if (RobotPlayer)
                    if (auto* gun = RobotPlayer->getComponent<aimNshoot>()) gun->isAiming = false;
            },
            {{3.5, [this] {
                  // The stick, the robot's new place and the panel come together at the end of the
                  // pause, so the walk starts from WaterPlayerPosition wherever the drone lesson
                  // ended. The button to the drone goes at the same moment.
                  show(Robot_JoyStick);
                  hide(Transform_RobotToDrone);
                  placeAt(RobotPlayer, WaterPlayerPosition);
                  show(PressWaterJoystickPanel);
              }}});
}

// The joystick goes at once, but the enemy waits 3 s and appears together with the fire button
// that answers it.
void TutorialControllers::EnableWaterFireBtn() {
    runStep([this] { hide(WaterEnterPoint); hide(PressWaterJoystickPanel); hide(Water_Joystick); },
            {{3.0, [this] { show(WaterEnemy); show(PressWaterFirePanel); show(Water_FireBtn); }}});
}

// Only shows the closing panel. The tutorial counts as finished once StartGamplay runs, so a
// player who quits at this panel has not finished it.
void TutorialControllers::TutorialEnd() {
    runStep({}, {{2.0, [this] { show(InstructionPanel); }}});
}

// Tells whether a player's action may still lead to the named step. The control looked up is the
// one of the lesson before, not the one the step brings: "EnableWaterAttack" needs the jump button
// in view, and once that step has run the same question gives false.
bool TutorialControllers::PlayerActionCounts(std::string_view step) const {
    const eng::Ref<eng::GameObject>* control = step == "EnableWaterAttack"              ? &Robot_JumpBtn
                                              : step == "EnableTouchpad"               ? &Robot_AimBtn
                                              : step == "EnableRobotShootBtn"          ? &Robot_AimImage
                                              : step == "EnableRobotTransformationBtn" ? &Robot_ShootBtn
                                                                                       : nullptr;
    // A step outside the four is not tied to a control and passes, whereas a listed step whose
    // control the scene leaves empty fails below.
    if (!control) return true;
    const eng::GameObject* o = control->get();
    // Shrunk counts as gone: the lesson before has put the control away.
    return o && o->activeInHierarchy() && o->transform().localScale() != glm::vec3(0.0f);
}

// DolphinCutsceneHandler::nextScene uses this mapping too, so a change here also alters where the
// story cutscene leads. Numbers outside 0 to 3 give an empty name, which both callers take as no
// scene to load.
std::string TutorialControllers::gameplaySceneFor(int player) {
    switch (player) {
    case 0: return "GamePlayDolphin";
    case 1: return "GamePlayShark";
    case 2: return "GamePlaySubmrine";
    case 3: return "GamePlayJetSki";
    default: return {};
    }
}

void TutorialControllers::StartGamplay() {
    // Stored before the scene is looked up, so the tutorial counts as finished even if no scene is
    // found. DolphinCutsceneHandler reads the same key and looks for exactly 1.
    eng::SettingsStore::setInt("Tutorial", 1);
    show(Loading);
    // Ends the banner that start put up, before the load begins.
    Cobalt_AdsManager::HideBanner();
    const int player = GameManager::Instance().CurrentPlayer;
    const std::string scene = gameplaySceneFor(player);
    if (scene.empty()) {
        eng::Log::warning("Tutorial: no gameplay scene for player " + std::to_string(player));
        return;
    }
    eng::SceneManager::loadSceneAsync(scene);
}

} // namespace game
