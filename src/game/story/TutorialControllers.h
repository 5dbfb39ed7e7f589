#pragma once
// The tutorial's script: one control at a time, each step hides the hint and button of the
// step before, waits, then shows the next hint panel, the button it points at and, for the
// melee steps, one more target car. Steps are started by the scene's buttons or by the game's
// own components when the player does what the hint asks (jump, aim, look, shoot, swim);
// those reach the script through `instance` (see game/player/TutorialLink.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class TutorialControllers : public eng::Behaviour {
    RS_COMPONENT(TutorialControllers, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TutorialControllers>& r);

    // The running tutorial: the last one created. Empty once it is destroyed.
    static inline eng::Ref<TutorialControllers> instance;

    // The world.
    eng::Ref<eng::GameObject> Environment, RobotPlayer, StartPosition, DroneCarPosition, WaterPlayerPosition, CarForRobot;
    std::vector<eng::Ref<eng::GameObject>> CarToAttack;
    eng::Ref<eng::GameObject> WaterEnemy, WaterEnterPoint;
    // Control groups.
    eng::Ref<eng::GameObject> RobotControls, DroneControls;
    // Hint panels.
    eng::Ref<eng::GameObject> PressPunchBtnPanel, PressKickBtnPanel, PressJumpBtnPanel, PressWaterAttackBtnPanel,
        PressTornadoAttackBtnPanel, PressWindAttackBtnPanel, PressHammerAttackBtnPanel, PressAimBtnPanel, PressAimScreenPanel,
        PressShootBtnPanel, PressRobotTransBtnPanel, PressDroneAimPanel, PressDroneGunBtnPanel, PressDroneShotGunBtnPanel,
        PressDroneFireBtnPanel, PressDroneToRobotTransBtnPanel, PressWaterJoystickPanel, PressWaterFirePanel;
    // The robot's controls.
    eng::Ref<eng::GameObject> Robot_JoyStick, Robot_PunchBtn, Robot_KickBtn, Robot_JumpBtn, Robot_WaterAttackBtn,
        Robot_TornadoAttackBtn, Robot_WindAttackBtn, Robot_HammerAttackBtn, Robot_AimBtn, Robot_AimImage, Robot_ShootBtn;
    // The drone's and the water form's controls.
    eng::Ref<eng::GameObject> Drone_AimImage, Drone_GunBtn, Drone_ShotGunBtn, Drone_FireBtn, Water_Joystick, Water_FireBtn;
    eng::Ref<eng::GameObject> Transform_RobotToDrone, Transform_DroneToRobot;
    eng::Ref<eng::GameObject> InstructionPanel, Loading;
    // Held by the scene for the forms; the script leaves them alone.
    eng::Ref<eng::GameObject> DronePlayer, WaterPlayer, WaterControls, Transform_WaterToRobot;

    // Run state.
    int carIndex = 0;
    bool isAimEntered = false, isAimClicked = false, isRobotShootEntered = false, isFireEntered = false;

    void awake() override;
    void start() override;

    // The steps, in the order of the script.
    void StartTutorial();
    void EnableKickAttack();
    void EnableJumpAttack();
    void EnableWaterAttack();
    void EnableTornadoAttack();
    void EnableWindAttack();
    void EnableHammerAttack();
    void EnableAimBtn();
    void EnableTouchpad();
    void EnableRobotShootBtn();
    void EnableRobotTransformationBtn();
    void EnableDroneTouchpad();
    void EnableDroneGunBtn();
    void EnableDroneShotgunBtn();
    void EnableDroneFireBtn();
    void EnableDroneTransformationBtn();
    void EnableWaterJoystickBtn();
    void EnableWaterFireBtn();
    void TutorialEnd();
    void StartGamplay();
    void EnableCar();

    // The scene the tutorial hands over to for a robot (empty for an unknown robot).
    static std::string gameplaySceneFor(int player);

    // Whether a step that the player's own action starts (a jump, aiming, the look, a shot)
    // may start now: only while the control its lesson's hint points at is on screen. On a
    // phone that control is the only way to do the action; keys and a pad work whatever is
    // shown, and a jump, an aim or a look out of turn ran its lesson early (one more target
    // car, a hint over another lesson's, or a lesson that never came back, leaving the
    // tutorial stuck). Steps the scene starts always may.
    bool PlayerActionCounts(std::string_view step) const;

private:
    // A step: what happens at once, then each wait (game seconds) and what follows it.
    struct Phase {
        double wait;
        std::function<void()> then;
    };
    void runStep(std::function<void()> atOnce, std::vector<Phase> phases);
    eng::Routine stepRoutine(std::vector<Phase> phases);
};

} // namespace game
