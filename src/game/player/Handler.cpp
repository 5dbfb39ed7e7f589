/*
 * Runs the player's changes of form and keeps the level's kills, coins and health. A change has
 * two halves: the first checks the scene references, hides the old form and gives its pose to an
 * effect object; after a wait, the second places the new form from that effect and moves the
 * camera, controls and target to it. Mode starts run both halves at once, and the bike uses a
 * screen fade in place of an effect. Kills and damage arrive through separate calls that lead to
 * the level's win or loss.
 */
#include "game/player/Handler.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/services/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/Helper.h"
#include "game/core/SaveData.h"
#include "game/player/ButtonPulse.h"
#include "game/player/RewardedVideoLink.h"
#include "game/player/TransformationEffect.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(Handler)

namespace {

// Playback rate handed to both the animator and the procedural effect. It does not change how long
// a change takes: that wait comes from TransformCompleteTime or kCrocodileTransformTime, so a new
// rate may need a new wait to match.
constexpr float kTransformationSpeed = 0.8f;
constexpr double kCrocodileTransformTime = 2.0;
// The water form swims at the harbour's surface whatever height the effect stood at.
constexpr float kWaterSurfaceY = -239.4f;
// Gap between showing the reward panel and starting the change it paid for. The panel itself stays
// for kNoticeTime, so it is still up while the change begins.
constexpr double kRewardStartDelay = 0.1;
constexpr double kNoticeTime = 2.0;
// Time between the kill that meets the target and GameEndDelay(), which hides the players.
constexpr double kLevelEndDelay = 3.0;
constexpr double kBikeFadeTime = 1.5;

// An unset scene reference is skipped, so optional objects need no test where they are switched.
// References a change cannot do without are tested with has() first.
void setActive(const eng::Ref<eng::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setActiveAll(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (const auto& o : objects) setActive(o, active);
}

// Objects that are unset or carry no ButtonPulse are left as they are.
void pausePulse(const eng::Ref<eng::GameObject>& object) {
    if (!object) return;
    if (auto* pulse = object->getComponent<ButtonPulse>()) pulse->Pause();
}

// Changes only whether the button answers, not whether it is on screen. The water change uses this
// together with setActive(), and the way back has to undo both.
void setClickable(const eng::Ref<eng::GameObject>& object, bool clickable) {
    if (!object) return;
    if (auto* button = object->getComponent<eng::Button>()) button->interactable = clickable;
}

// A form's panel that stays on screen while its form is gone (the crocodile's, through its
// change back) is dimmed and takes no touch: its buttons would answer with a pressed look and
// drive nothing.
void setPanelLive(const eng::Ref<eng::GameObject>& panel, bool live) {
    // The group is added the first time a panel is dimmed. A panel without one has not been dimmed
    // here, so a request to make it live returns early with nothing to undo.
    if (!panel) return;
    auto* group = panel->getComponent<eng::CanvasGroup>();
    if (!group) {
        if (live) return;
        group = panel->addComponent<eng::CanvasGroup>();
    }
    group->interactable = live;
    group->blocksRaycasts = live;
    group->alpha = live ? 1.0f : 0.5f;
}

// Null for an unset object and also for one at the root of the scene, so callers test the result
// before using it.
eng::GameObject* parentOf(const eng::Ref<eng::GameObject>& object) {
    if (!object) return nullptr;
    eng::Transform* parent = object->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// Sets position and rotation together. The changes place an object before they show it, so it does
// not appear for a moment at its old spot.
void place(const eng::Ref<eng::GameObject>& object, const glm::vec3& position, const glm::quat& rotation) {
    if (object) object->transform().setPositionAndRotation(position, rotation);
}

// An unset reference reads as the world origin, which is why the objects a change takes its pose
// from are checked beforehand.
glm::vec3 positionOf(const eng::Ref<eng::GameObject>& object) {
    return object ? object->transform().position() : glm::vec3(0.0f);
}

// The quaternion constructor takes w first, so 1, 0, 0, 0 means no rotation.
glm::quat rotationOf(const eng::Ref<eng::GameObject>& object) {
    return object ? object->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Only the heading: a robot never comes back tilted like the vehicle it was.
glm::quat headingOf(const eng::Ref<eng::GameObject>& object) {
    // Keeps the angle about the y axis and zeroes the other two: angles of (20, 90, 5) come back
    // as (0, 90, 0).
    return eng::math::eulerToQuat({0.0f, eng::math::quatToEuler(rotationOf(object)).y, 0.0f});
}

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Walks the whole subtree depth first. A match does not end the walk, so further objects of the
// same name, nested ones included, are switched off too.
void deactivateNamed(eng::GameObject& object, std::string_view name) {
    if (object.name() == name) object.setActive(false);
    for (eng::GameObject* child : object.transform().children()) deactivateNamed(*child, name);
}

} // namespace

// The bookkeeping members creditedCoins_, dolphinButtonShown_ and reportedMissingTarget_ are not
// registered; they hold values worked out while the level runs.
void Handler::reflect(eng::Reflector<Handler>& r) {
    r.field("PlayerRobot", &Handler::PlayerRobot)
        .field("PlayerRobotcamera", &Handler::PlayerRobotcamera)
        .field("PlayerRobotControls", &Handler::PlayerRobotControls)
        .field("DolphinRobot", &Handler::DolphinRobot)
        .field("DolphinCamera", &Handler::DolphinCamera)
        .field("DolphinControl", &Handler::DolphinControl)
        .field("RobotToWater_Transformation", &Handler::RobotToWater_Transformation)
        .field("Transform_to_WaterToRobotButton", &Handler::Transform_to_WaterToRobotButton)
        .field("DroneRobot", &Handler::DroneRobot)
        .field("DroneCamera", &Handler::DroneCamera)
        .field("DroneControl", &Handler::DroneControl)
        .field("RobotToDrone_Transformation", &Handler::RobotToDrone_Transformation)
        .field("Transform_DroneToRobotButton", &Handler::Transform_DroneToRobotButton)
        .field("PlayerCar", &Handler::PlayerCar)
        .field("CarCamera", &Handler::CarCamera)
        .field("CarControl", &Handler::CarControl)
        .field("RobotToCar_Transformation", &Handler::RobotToCar_Transformation)
        .field("Transform_CarToRobotButton", &Handler::Transform_CarToRobotButton)
        .field("FlyingObject", &Handler::FlyingObject)
        .field("FlyingCamera", &Handler::FlyingCamera)
        .field("FlyingControl", &Handler::FlyingControl)
        .field("RobotToFlying_Transformation", &Handler::RobotToFlying_Transformation)
        .field("Transform_FlyingToRobotButton", &Handler::Transform_FlyingToRobotButton)
        .field("CrocodileRobot", &Handler::CrocodileRobot)
        .field("CrocodileCamera", &Handler::CrocodileCamera)
        .field("CrocodileControl", &Handler::CrocodileControl)
        .field("RobotToCrocodile_Transformation", &Handler::RobotToCrocodile_Transformation)
        .field("Transform_CrocodileToRobotButton", &Handler::Transform_CrocodileToRobotButton)
        .field("BikeRobot", &Handler::BikeRobot)
        .field("BikeCamera", &Handler::BikeCamera)
        .field("BikeControls", &Handler::BikeControls)
        .field("SpaceshipRobot", &Handler::SpaceshipRobot)
        .field("SpaceshipCamera", &Handler::SpaceshipCamera)
        .field("SpaceshipControl", &Handler::SpaceshipControl)
        .field("Transform_to_Dolphinbutton", &Handler::Transform_to_Dolphinbutton)
        .field("Transform_RobotToDroneButton", &Handler::Transform_RobotToDroneButton)
        .field("Transform_to_Carbutton", &Handler::Transform_to_Carbutton)
        .field("Transform_RobotToFlyingButton", &Handler::Transform_RobotToFlyingButton)
        .field("Transform_to_Crocodilebutton", &Handler::Transform_to_Crocodilebutton)
        .field("bikeTransformBtn", &Handler::bikeTransformBtn)
        .field("TransformBtnsArray", &Handler::TransformBtnsArray)
        .field("TransformBtnsParent", &Handler::TransformBtnsParent)
        .field("AllPlayers", &Handler::AllPlayers)
        .field("PlayerTarget", &Handler::PlayerTarget)
        .field("Map", &Handler::Map)
        .field("TransformCompleteTime", &Handler::TransformCompleteTime)
        .field("WaterTransformPoint", &Handler::WaterTransformPoint)
        .field("WaterBoundary", &Handler::WaterBoundary)
        .field("RobotEnemySpawner", &Handler::RobotEnemySpawner)
        .field("DroneEnemySpawner", &Handler::DroneEnemySpawner)
        .field("WaterEnemySpawner", &Handler::WaterEnemySpawner)
        .field("FlyingEnemySpawner", &Handler::FlyingEnemySpawner)
        .field("CrocodileEnemySpawner", &Handler::CrocodileEnemySpawner)
        .field("BikePickups", &Handler::BikePickups)
        .field("Transformation_Sound", &Handler::Transformation_Sound)
        .field("Source", &Handler::Source)
        .field("groundSound", &Handler::groundSound)
        .field("WaterSound", &Handler::WaterSound)
        .field("Environment", &Handler::Environment)
        .field("NoVideoPanel", &Handler::NoVideoPanel)
        .field("TransformRewardedPanel", &Handler::TransformRewardedPanel)
        .field("KillsCount", &Handler::KillsCount)
        .field("levelkills", &Handler::levelkills)
        .field("TotalKillsText", &Handler::TotalKillsText)
        .field("PointsCountText", &Handler::PointsCountText)
        .field("KillIcon", &Handler::KillIcon)
        .field("KillAmountText", &Handler::KillAmountText)
        .field("LevelEarnedCoins", &Handler::LevelEarnedCoins)
        .field("Coins", &Handler::Coins)
        .field("CoinsText", &Handler::CoinsText)
        .field("PaidCoins", &Handler::PaidCoins)
        .field("healthBar", &Handler::healthBar)
        .field("MaxHealth", &Handler::MaxHealth)
        .field("CurrentHealth", &Handler::CurrentHealth)
        .field("DamageShowImage", &Handler::DamageShowImage)
        .field("isGameEnd", &Handler::isGameEnd)
        .field("endCutscene", &Handler::endCutscene)
        .field("BikePanel", &Handler::BikePanel)
        .field("coinsRequired", &Handler::coinsRequired)
        .field("requiredCoins", &Handler::requiredCoins)
        .field("totalCoins", &Handler::totalCoins)
        .field("coinsBtn", &Handler::coinsBtn)
        .field("videoBtn", &Handler::videoBtn)
        .field("FadeIn", &Handler::FadeIn)
        .field("bikeStartSfx", &Handler::bikeStartSfx)
        .field("totalBikeTime", &Handler::totalBikeTime)
        .field("bikeTime", &Handler::bikeTime)
        .field("Timer_txt", &Handler::Timer_txt)
        .field("CountDownSfx", &Handler::CountDownSfx)
        .field("minutes", &Handler::minutes)
        .field("seconds", &Handler::seconds)
        .field("time", &Handler::time);

    // The names passed to invoke(), invokeRepeating() and cancelInvoke() in this class are spelled
    // exactly as here, odd capitals included, as in "DirectToFLying". Renaming a method means
    // changing its string in both places, and the compiler does not catch a mismatch.
    r.method("CheckMode", &Handler::CheckMode)
        .method("OnChangeToWater", &Handler::OnChangeToWater)
        .method("OnChangeToDrone", &Handler::OnChangeToDrone)
        .method("OnChangeToCar", &Handler::OnChangeToCar)
        .method("OnChangeToFlying", &Handler::OnChangeToFlying)
        .method("OnChangeToCrocodile", &Handler::OnChangeToCrocodile)
        .method("OnChangeWaterToRobot", &Handler::OnChangeWaterToRobot)
        .method("OnChangeDroneToRobot", &Handler::OnChangeDroneToRobot)
        .method("OnChangeCarToRobot", &Handler::OnChangeCarToRobot)
        .method("OnChangeFlyingToRobot", &Handler::OnChangeFlyingToRobot)
        .method("OnChangeCrocodileToRobot", &Handler::OnChangeCrocodileToRobot)
        .method("DirectToDrone", &Handler::DirectToDrone)
        .method("DirectChangeToCar", &Handler::DirectChangeToCar)
        .method("DirectToFLying", &Handler::DirectToFLying)
        .method("DirectToCrocodile", &Handler::DirectToCrocodile)
        .method("DirectToBike", &Handler::DirectToBike)
        .method("DelayChangePlayer", &Handler::DelayChangePlayer)
        .method("RewardedOnChangeRobotToWater", &Handler::RewardedOnChangeRobotToWater)
        .method("RewardedOnChangeRobotToDrone", &Handler::RewardedOnChangeRobotToDrone)
        .method("RewardedOnChangeRobotToCar", &Handler::RewardedOnChangeRobotToCar)
        .method("RewardedOnChangeRobotToFly", &Handler::RewardedOnChangeRobotToFly)
        .method("RewardedOnChangeRobotToCrocodile", &Handler::RewardedOnChangeRobotToCrocodile)
        .method("RewardedOnChangeRobotToBike", &Handler::RewardedOnChangeRobotToBike)
        .method("TransformToWaterRawarded", &Handler::TransformToWaterRawarded)
        .method("TransformToDroneRawarded", &Handler::TransformToDroneRawarded)
        .method("TransformToCarRawarded", &Handler::TransformToCarRawarded)
        .method("TransformToFlyRawarded", &Handler::TransformToFlyRawarded)
        .method("TransformToCrocodileRewarded", &Handler::TransformToCrocodileRewarded)
        .method("TransformToBikeRewarded", &Handler::TransformToBikeRewarded)
        .method("OpenNoVideoPanel", &Handler::OpenNoVideoPanel)
        .method("OpenRewardedVideoPanel", &Handler::OpenRewardedVideoPanel)
        .method("PDelay", &Handler::PDelay)
        .method("CDelay", &Handler::CDelay)
        .method("levelCompleteCheck", &Handler::levelCompleteCheck)
        .method("Reward", &Handler::Reward)
        .method("UpdateReward", &Handler::UpdateReward)
        .method("EnableKillTexts", &Handler::EnableKillTexts)
        .method("GameEndDelay", &Handler::GameEndDelay)
        .method("LevelCompleteAfterCutscene", &Handler::LevelCompleteAfterCutscene)
        .method("Delay", &Handler::Delay)
        .method("False", &Handler::False)
        .method("PlayersDelay", &Handler::PlayersDelay)
        .method("ActiveBikePanel", &Handler::ActiveBikePanel)
        .method("GiveBikeByCoins", &Handler::GiveBikeByCoins)
        .method("WatchVideoForBike", &Handler::WatchVideoForBike)
        .method("GiveBikeByVideo", &Handler::GiveBikeByVideo)
        .method("VideoSkipped", &Handler::VideoSkipped)
        .method("RobotToBike", &Handler::RobotToBike)
        .method("BikeToRobot", &Handler::BikeToRobot)
        .method("BikeTimer", &Handler::BikeTimer);

    r.handler("TakeDamage", &Handler::TakeDamage);
}

// =========================================================================================
// Lifecycle

void Handler::onEnable() {
    setActive(Environment, true);
    // The aim's sideways turn is a fixed amount a frame: it is tuned for this pace.
    eng::Application::setTargetFrameRate(60);
    // Makes this object the one that others reach through Handler::Instance, such as the drone
    // when it touches water. Done on enable, ahead of the work in start().
    Instance = this;
    CurrentHealth = MaxHealth;
    // Two mode values are used in this class. CurrentMode picks this first target and the kill
    // rules; TransformMode picks the starting form and whether a way back is offered. Any
    // CurrentMode other than WarMode begins with the spaceship as target, until a setTarget() call
    // replaces it.
    PlayerTarget = GameManager::Instance().CurrentMode == ModeType::WarMode ? PlayerRobot : SpaceshipRobot;
}

void Handler::start() {
    CheckMode();
    // The water form on demand exists only in the war (career) levels.
    if (GameManager::Instance().TransformMode != ModeType::WarMode) setActive(Transform_to_Dolphinbutton, false);
    if (!GameManager::Instance().Sound) eng::AudioListener::setPause(true);
    // The three redraws write the starting numbers, so the display does not keep the scene's
    // placeholder text until the first kill or coin.
    redrawKills();
    redrawPoints();
    redrawCoins();
    startRoutine(CoinsCounter(0, RingRewardType::Coins));
}

// =========================================================================================
// Starting form

void Handler::CheckMode() {
    // Picks which counter is on screen and which form the level starts in. Cases that schedule
    // nothing keep the robot. Career and mission levels show the kill count, the other listed
    // modes show points, and Endless leaves the counters as the scene has them.
    switch (GameManager::Instance().TransformMode) {
    case ModeType::CareerMode:
    case ModeType::MissionMode:
        EnableKillTexts(true, false);
        break;
    case ModeType::WarMode:
    case ModeType::SpaceShipMode:
    case ModeType::JetSkeeMode:
    case ModeType::SubmarineMode:
        EnableKillTexts(false, true);
        break;
    case ModeType::CarMode:
        EnableKillTexts(false, true);
        hideRobotControlsUntilTheForm();
        invoke("DirectChangeToCar", 0.1);
        break;
    case ModeType::BikeMode:
        EnableKillTexts(false, true);
        // Switched off at once, not left to DirectToBike(), so that the spawner is not running in
        // the 0.1 s before the bike takes over.
        setActive(DroneEnemySpawner, false);
        hideRobotControlsUntilTheForm();
        invoke("DirectToBike", 0.1);
        break;
    // These three modes share one start: DolphinMode and Shark also begin as FlyingObject, not as
    // DolphinRobot.
    case ModeType::DolphinMode:
    case ModeType::FlyMode:
    case ModeType::Shark:
        EnableKillTexts(false, true);
        hideRobotControlsUntilTheForm();
        invoke("DirectToFLying", 0.1);
        break;
    case ModeType::DroneMode:
        EnableKillTexts(false, true);
        hideRobotControlsUntilTheForm();
        invoke("DirectToDrone", 0.1);
        break;
    case ModeType::CrocodileMode:
        EnableKillTexts(false, true);
        hideRobotControlsUntilTheForm();
        invoke("DirectToCrocodile", 0.1);
        break;
    case ModeType::Endless:
        break;
    }
}

// =========================================================================================
// Shared steps of the transformations

bool Handler::has(const eng::Ref<eng::GameObject>& object, const char* field, const char* operation) const {
    // Called before a change touches the scene, so a missing reference leaves the current form in
    // play and not half hidden. The callers chain the checks with ||, which stops at the first
    // failure, so one attempt logs one missing field.
    if (object) return true;
    eng::Log::error(std::string("Handler.") + operation + ": " + field + " is not set in the scene");
    return false;
}

void Handler::hideTransformButtons() { setActiveAll(TransformBtnsArray, false); }

// A mode that starts in another form takes it a moment after the first frame, and a level's
// briefing holds the game before that moment; the robot's controls must not show meanwhile,
// since the player would read them as the controls of the level.
void Handler::hideRobotControlsUntilTheForm() {
    setActive(PlayerRobotControls, false);
    setActive(TransformBtnsParent, false);
}

// Every change from the robot takes away all the robot's transform buttons, not only those of
// the form it becomes: the handler has no lock against a second change, and a button left on
// screen (the drone's in the flying form, the car's and the drone's in the crocodile) started a
// change from the hidden robot, leaving two forms in play with both their controls.
void Handler::setRobotButtons(bool shown) {
    setActive(Transform_RobotToDroneButton, shown);
    setActive(Transform_to_Carbutton, shown);
    setActive(Transform_to_Crocodilebutton, shown);
    setActive(Transform_RobotToFlyingButton, shown);
}

void Handler::setTarget(const eng::Ref<eng::GameObject>& form, eng::GameObject* target) {
    // The minimap follows the form; enemies follow PlayerTarget, which is the form itself
    // unless a part of it (the bike's rider) is given.
    if (Map) Map->setTarget(form.get());
    // A null target means the form itself, so callers with no separate part to aim at can leave it
    // null.
    PlayerTarget = target ? eng::Ref<eng::GameObject>(target) : form;
}

// Turns a member function into a delayed call, so each change can name its own second half. That
// function takes no arguments, which is why the pose travels on the effect object and is read back
// from it afterwards.
eng::Routine Handler::CompleteAfter(double seconds, Step completion) {
    co_await eng::wait(seconds);
    (this->*completion)();
}

// The caller has already hidden the old form and placed the effect. One effect serves both
// directions: forward is true when leaving the robot and false when returning to it. The call
// returns at once and the rest follows from the timer, so an effect with neither an animator nor a
// TransformationEffect still completes after the wait.
void Handler::playTransformation(eng::GameObject& effect, bool forward, double wait, Step completion) {
    effect.setActive(true);
    // An authored animation plays the change one way or the other by its "Forward" flag; the
    // procedural effect does the same for rigs without one.
    if (auto* animator = effect.getComponent<eng::Animator>()) {
        animator->setBool("Forward", forward);
        animator->speed = kTransformationSpeed;
    }
    if (auto* fx = effect.getComponent<TransformationEffect>()) fx->Play(forward, kTransformationSpeed);
    if (Transformation_Sound) Transformation_Sound->play();
    startRoutine(CompleteAfter(wait, completion));
}

// The common end of every way back: the robot and its controls return, the form's camera and
// controls go, the robot's buttons and the bike pick-up come back.
void Handler::backOnFoot(const eng::Ref<eng::GameObject>& formCamera, const eng::Ref<eng::GameObject>& formControl) {
    // Callers have already placed the robot and its camera from the effect, so both appear at the
    // right spot. The returns from the drone, car, flying form and crocodile end here; those from
    // the water and the bike have extra steps and do this work themselves.
    setActive(PlayerRobot, true);
    setActive(PlayerRobotControls, true);
    setActive(PlayerRobotcamera, true);
    setActive(formCamera, false);
    setActive(formControl, false);
    setRobotButtons(true);
    setTarget(PlayerRobot);
    setActive(BikePickups, true);
}

// The start of a change from the robot: the robot with its controls and camera goes, and so do
// the buttons that would start another change; the effect takes the robot's place. A mode
// start does the same without the transform bar.
void Handler::leaveRobot(bool animated, const eng::Ref<eng::GameObject>& effect, const glm::vec3& offset) {
    // Hiding the parent takes the whole bar away in one step. The animated change leaves the
    // parent on and hides buttons under their own references, so that the way back only has to
    // show those again.
    if (!animated) setActive(TransformBtnsParent, false);
    setActive(Transform_to_Dolphinbutton, false);
    setActive(PlayerRobotControls, false);
    setActive(PlayerRobotcamera, false);
    // The effect needs the robot's pose even on a direct start, where it is not played, because
    // arriveAs() takes the new form's place from it. The offset moves the point of change: the
    // flying form passes 4 up, so a robot at height 10 puts the effect at 14.
    place(effect, positionOf(PlayerRobot) + offset, rotationOf(PlayerRobot));
    setRobotButtons(false);
    setActive(PlayerRobot, false);
}

// The end of a change into a form: it appears `up` above the effect with the effect's pose,
// its camera where the effect stood. The way back is offered only in the war levels.
void Handler::arriveAs(const eng::Ref<eng::GameObject>& effect, float up, const eng::Ref<eng::GameObject>& form,
                       const eng::Ref<eng::GameObject>& camera, const eng::Ref<eng::GameObject>& control,
                       const eng::Ref<eng::GameObject>& back) {
    // The form and its camera are placed while the effect still marks the spot, and shown only
    // afterwards. The camera gets no lift, so with an up of 2 it starts 2 below the form.
    place(form, positionOf(effect) + up * kUp, rotationOf(effect));
    place(camera, positionOf(effect), rotationOf(effect));
    setActive(effect, false);
    setActive(form, true);
    // For most forms leaveRobot() has already done this. The crocodile's change keeps the robot's
    // camera on while the effect plays, and this is where that camera goes off.
    setActive(PlayerRobotcamera, false);
    setActive(camera, true);
    setActive(control, true);
    // In the tutorial the way back shows when its lesson asks for it: taken in the middle of the
    // drone's lessons, it ran the water lesson over the drone's unfinished one.
    if (GameManager::Instance().TransformMode == ModeType::WarMode && !isTutorialRunning()) setActive(back, true);
    // Comes last, when the form is in place and active, so the minimap and the enemies are handed
    // a form that is already in play.
    setTarget(form);
}

// The start of the way back: the form with its camera, controls and back button goes; the
// effect takes the form's place.
void Handler::leaveForm(const eng::Ref<eng::GameObject>& form, const eng::Ref<eng::GameObject>& camera,
                        const eng::Ref<eng::GameObject>& control, const eng::Ref<eng::GameObject>& back,
                        const eng::Ref<eng::GameObject>& effect, const glm::vec3& offset) {
    setActive(control, false);
    setActive(camera, false);
    // The effect now holds the pose that the second half will give to the robot. The drone and
    // flying form pass an offset of 2 down, the car passes none.
    place(effect, positionOf(form) + offset, rotationOf(form));
    setActive(form, false);
    setActive(back, false);
}

// Spawners fit the surroundings of the new form; scenes without the guard spawner keep theirs.
void Handler::switchSpawners(const eng::Ref<eng::GameObject>& guard, std::initializer_list<eng::Ref<eng::GameObject>*> on) {
    // The guard only tells whether the level has this set of spawners. Without it the method
    // returns before the water spawner is touched. Otherwise it adds: spawners outside the list
    // keep their state, except the water one, which goes off because the callers are changes to
    // forms on land or in the air.
    if (!guard) return;
    for (eng::Ref<eng::GameObject>* spawner : on) setActive(*spawner, true);
    setActive(WaterEnemySpawner, false);
}

// =========================================================================================
// Robot and water

void Handler::OnChangeToWater() {
    // The checks stand apart from the work, so robotToWater() can use the references without
    // testing them again.
    if (!has(DolphinRobot, "DolphinRobot", "OnChangeToWater") ||
        !has(RobotToWater_Transformation, "RobotToWater_Transformation", "OnChangeToWater") ||
        !has(PlayerRobot, "PlayerRobot", "OnChangeToWater"))
        return;
    robotToWater();
}

void Handler::robotToWater() {
    // Read once, before the tutorial is told anything, so that its reaction to the message cannot
    // change the decision taken further down.
    const bool tutorial = isTutorialRunning();
    tellTutorial("EnableWaterFireBtn");
    // The boundary is off for as long as the player is in the water; OnChangeWaterToRobot() puts
    // it back at the start of the return.
    setActive(WaterBoundary, false);
    setActive(Transform_RobotToDroneButton, false);
    setActive(Transform_to_Carbutton, false);
    setActive(PlayerRobotControls, false);
    // The parent panel goes too, along with whatever else sits under it. CompleteWaterToRobot()
    // has to switch it on again, or the robot's controls would be active under a hidden parent.
    if (eng::GameObject* panel = parentOf(PlayerRobotControls)) panel->setActive(false);
    setActive(PlayerRobotcamera, false);
    setActive(PlayerRobot, false);
    // The robot is already hidden here, but an inactive object keeps its transform, so its pose
    // can still be read. Several of the other changes rely on the same thing.
    place(RobotToWater_Transformation, positionOf(PlayerRobot), rotationOf(PlayerRobot));
    setClickable(Transform_to_Dolphinbutton, false);
    // The water button leaves with the robot: greyed beside the dolphin's own way back, it read
    // as a second way out of the water that never answered.
    dolphinButtonShown_ = Transform_to_Dolphinbutton && Transform_to_Dolphinbutton->activeSelf();
    // The button's visibility has to be saved before this call, or the saved value would be false
    // each time. On the way back the button returns only if it was showing here, so one hidden by
    // the level's mode stays hidden.
    setActive(Transform_to_Dolphinbutton, false);
    // The tutorial points at the transform buttons, so they stay while it runs, and it keeps
    // the dolphin button's pulse its own.
    if (!tutorial) {
        hideTransformButtons();
        pausePulse(Transform_to_Dolphinbutton);
    }
    setActive(BikePickups, false);
    // The effect is dereferenced without a test because OnChangeToWater() has checked it.
    playTransformation(*RobotToWater_Transformation, true, TransformCompleteTime, &Handler::CompleteRobotToWater);
}

void Handler::CompleteRobotToWater() {
    const glm::vec3 at = positionOf(RobotToWater_Transformation);
    // Only x and z come from the effect. An effect at (30, -235, 80) puts the dolphin at (30,
    // -239.4, 80), and taking the heading alone keeps it level in the water. The camera is placed
    // at the effect's own height and full rotation.
    place(DolphinRobot, {at.x, kWaterSurfaceY, at.z}, headingOf(RobotToWater_Transformation));
    place(DolphinCamera, at, rotationOf(RobotToWater_Transformation));
    setActive(RobotToWater_Transformation, false);
    setActive(DolphinRobot, true);
    setActive(DolphinCamera, true);
    setActive(DolphinControl, true);
    // Shown without the war-level and tutorial tests that arriveAs() makes for the other forms.
    setActive(Transform_to_WaterToRobotButton, true);
    setTarget(DolphinRobot);
    // The water clip waits for the dolphin's own sounds to start it.
    if (Source) Source->clip = WaterSound;
    // Done by hand because switchSpawners() would turn the water spawner off, and the water form
    // needs the opposite: drone and robot spawners off, water on. DroneEnemySpawner again tells
    // whether the level has these spawners at all.
    if (DroneEnemySpawner) {
        setActive(DroneEnemySpawner, false);
        setActive(RobotEnemySpawner, false);
        setActive(WaterEnemySpawner, true);
    }
}

// Starts the return: the dolphin, its camera and its controls go, and the reversed effect plays
// where it swam. The robot does not appear there but at the shore point, in the second half.
void Handler::OnChangeWaterToRobot() {
    if (!has(DolphinRobot, "DolphinRobot", "OnChangeWaterToRobot") ||
        !has(RobotToWater_Transformation, "RobotToWater_Transformation", "OnChangeWaterToRobot"))
        return;
    setActive(WaterBoundary, true);
    // The drone's button comes back with the others once the robot is ashore: shown while the
    // change runs, a tap on it started the drone from the hidden robot, in the water.
    setActive(DolphinControl, false);
    setActive(DolphinCamera, false);
    // The effect plays 2 below the dolphin: one at height -239.4 gives an effect at -241.4. The
    // position is read before the dolphin is hidden and kept on the effect for the second half.
    place(RobotToWater_Transformation, positionOf(DolphinRobot) - 2.0f * kUp, rotationOf(DolphinRobot));
    setActive(DolphinRobot, false);
    setActive(Transform_to_WaterToRobotButton, false);
    hideTransformButtons();
    eng::Log::info("Water to Robot");
    playTransformation(*RobotToWater_Transformation, false, TransformCompleteTime, &Handler::CompleteWaterToRobot);
}

void Handler::CompleteWaterToRobot() {
    // The effect's position is the fallback. With no shore point set, an effect at -241.4 brings
    // the robot back at -226.4, since the lift of 15 below applies in both cases.
    glm::vec3 shore = positionOf(RobotToWater_Transformation);
    if (WaterTransformPoint) shore = positionOf(WaterTransformPoint);
    else eng::Log::error("Handler: WaterTransformPoint is not set; the robot comes ashore where it left the water");
    place(PlayerRobot, shore + 15.0f * kUp, rotationOf(RobotToWater_Transformation));
    // The camera starts at the effect in the water, not at the shore point the robot is moved to.
    place(PlayerRobotcamera, positionOf(RobotToWater_Transformation), rotationOf(RobotToWater_Transformation));
    setActive(RobotToWater_Transformation, false);
    setActive(PlayerRobot, true);
    setActive(PlayerRobotControls, true);
    if (eng::GameObject* panel = parentOf(PlayerRobotControls)) panel->setActive(true);
    setActive(PlayerRobotcamera, true);
    setActive(DolphinCamera, false);
    // Shows all four of the robot's buttons, including the drone and car ones that the change to
    // water hid.
    setRobotButtons(true);
    // Undoes the greying done when the robot left. It is separate from visibility: a button that
    // stays hidden is still made clickable, so it works if something shows it later.
    setClickable(Transform_to_Dolphinbutton, true);
    if (dolphinButtonShown_) setActive(Transform_to_Dolphinbutton, true);
    setTarget(PlayerRobot);
    if (Source) {
        // The ground sound is started right away, while the change into water only sets its clip
        // and leaves the start to the dolphin's sounds.
        Source->clip = groundSound;
        Source->play();
    }
    // The reverse of the swap made on entering the water: drone and robot spawners on, water off.
    switchSpawners(DroneEnemySpawner, {&DroneEnemySpawner, &RobotEnemySpawner});
    setActive(BikePickups, true);
}

// =========================================================================================
// Robot and drone

void Handler::OnChangeToDrone() { robotToDrone(true); }
void Handler::DirectToDrone() { robotToDrone(false); }

// Both public entries come here. With animated false, as used for a mode start, the second half
// runs inside the same call, with no effect, sound or wait. The op string only names the entry in
// error messages.
void Handler::robotToDrone(bool animated) {
    const char* op = animated ? "OnChangeToDrone" : "DirectToDrone";
    if (!has(DroneRobot, "DroneRobot", op) || !has(RobotToDrone_Transformation, "RobotToDrone_Transformation", op) ||
        !has(PlayerRobot, "PlayerRobot", op))
        return;
    leaveRobot(animated, RobotToDrone_Transformation, glm::vec3(0.0f));
    // The tutorial's drone steps point at these buttons.
    if (!animated || !isTutorialRunning()) {
        hideTransformButtons();
        setActive(BikePickups, false);
    }
    if (animated) playTransformation(*RobotToDrone_Transformation, true, TransformCompleteTime, &Handler::CompleteRobotToDrone);
    else CompleteRobotToDrone();
}

void Handler::CompleteRobotToDrone() {
    // The drone starts 2 above the effect: a robot at height 10 leaves the effect at 10 and the
    // drone at 12, with the camera at 10.
    arriveAs(RobotToDrone_Transformation, 2.0f, DroneRobot, DroneCamera, DroneControl, Transform_DroneToRobotButton);
    switchSpawners(DroneEnemySpawner, {&DroneEnemySpawner, &RobotEnemySpawner});
}

// The way back plays the same effect in reverse. During the tutorial the transform buttons are
// left alone, as on the way out.
void Handler::OnChangeDroneToRobot() {
    if (!has(DroneRobot, "DroneRobot", "OnChangeDroneToRobot") ||
        !has(RobotToDrone_Transformation, "RobotToDrone_Transformation", "OnChangeDroneToRobot"))
        return;
    leaveForm(DroneRobot, DroneCamera, DroneControl, Transform_DroneToRobotButton, RobotToDrone_Transformation, -2.0f * kUp);
    if (!isTutorialRunning()) hideTransformButtons();
    playTransformation(*RobotToDrone_Transformation, false, TransformCompleteTime, &Handler::CompleteDroneToRobot);
}

void Handler::CompleteDroneToRobot() {
    setActive(Transform_to_Dolphinbutton, true);
    // The drop before the effect and the lift after it do not cancel out. A drone at height 30
    // puts the effect at 28 and the robot at 33, so the robot returns 3 above where the drone was.
    place(PlayerRobot, positionOf(RobotToDrone_Transformation) + 5.0f * kUp, rotationOf(RobotToDrone_Transformation));
    place(PlayerRobotcamera, positionOf(RobotToDrone_Transformation), rotationOf(RobotToDrone_Transformation));
    setActive(RobotToDrone_Transformation, false);
    backOnFoot(DroneCamera, DroneControl);
}

// =========================================================================================
// Robot and car

void Handler::OnChangeToCar() { robotToCar(true); }
void Handler::DirectChangeToCar() { robotToCar(false); }

// Follows the same two halves as the drone's change, including the direct start without effect or
// wait.
void Handler::robotToCar(bool animated) {
    const char* op = animated ? "OnChangeToCar" : "DirectChangeToCar";
    if (!has(PlayerCar, "PlayerCar", op) || !has(RobotToCar_Transformation, "RobotToCar_Transformation", op) ||
        !has(PlayerRobot, "PlayerRobot", op))
        return;
    leaveRobot(animated, RobotToCar_Transformation, glm::vec3(0.0f));
    // Unlike the drone's change, this has no tutorial exception: the buttons and the bike pick-ups
    // go in every case.
    hideTransformButtons();
    setActive(BikePickups, false);
    if (animated) playTransformation(*RobotToCar_Transformation, true, TransformCompleteTime, &Handler::CompleteRobotToCar);
    else CompleteRobotToCar();
}

void Handler::CompleteRobotToCar() {
    // As with the drone, the car is set 2 above the effect, while the camera is placed at the
    // effect's own height.
    arriveAs(RobotToCar_Transformation, 2.0f, PlayerCar, CarCamera, CarControl, Transform_CarToRobotButton);
    switchSpawners(DroneEnemySpawner, {&DroneEnemySpawner, &RobotEnemySpawner});
}

void Handler::OnChangeCarToRobot() {
    if (!has(PlayerCar, "PlayerCar", "OnChangeCarToRobot") ||
        !has(RobotToCar_Transformation, "RobotToCar_Transformation", "OnChangeCarToRobot"))
        return;
    leaveForm(PlayerCar, CarCamera, CarControl, Transform_CarToRobotButton, RobotToCar_Transformation, glm::vec3(0.0f));
    hideTransformButtons();
    playTransformation(*RobotToCar_Transformation, false, TransformCompleteTime, &Handler::CompleteCarToRobot);
}

void Handler::CompleteCarToRobot() {
    setActive(Transform_to_Dolphinbutton, true);
    // The car passed no offset to leaveForm(), so the robot stands exactly where the car was.
    // Taking only the heading keeps it upright after a car that stopped on a slope or on its side.
    place(PlayerRobot, positionOf(RobotToCar_Transformation), headingOf(RobotToCar_Transformation));
    // Only the position is moved; the camera's rotation is left as it is, while the drone and
    // flying returns set both.
    if (PlayerRobotcamera) PlayerRobotcamera->transform().setPosition(positionOf(RobotToCar_Transformation));
    setActive(RobotToCar_Transformation, false);
    backOnFoot(CarCamera, CarControl);
}

// =========================================================================================
// Robot and flying form

void Handler::OnChangeToFlying() { robotToFlying(true); }
void Handler::DirectToFLying() { robotToFlying(false); }

void Handler::robotToFlying(bool animated) {
    const char* op = animated ? "OnChangeToFlying" : "DirectToFLying";
    if (!has(FlyingObject, "FlyingObject", op) || !has(RobotToFlying_Transformation, "RobotToFlying_Transformation", op) ||
        !has(PlayerRobot, "PlayerRobot", op))
        return;
    // The change happens in the air, above the robot.
    leaveRobot(animated, RobotToFlying_Transformation, 4.0f * kUp);
    hideTransformButtons();
    setActive(BikePickups, false);
    if (animated)
        playTransformation(*RobotToFlying_Transformation, true, TransformCompleteTime, &Handler::CompleteRobotToFlying);
    else CompleteRobotToFlying();
}

void Handler::CompleteRobotToFlying() {
    // This 4 adds to the 4 that leaveRobot() was given: a robot at height 10 puts the effect at 14
    // and the flying form at 18. Changing either number moves the starting height.
    arriveAs(RobotToFlying_Transformation, 4.0f, FlyingObject, FlyingCamera, FlyingControl, Transform_FlyingToRobotButton);
    // DroneEnemySpawner is only the guard here. It is not in the list, so it keeps whatever state
    // it had.
    switchSpawners(DroneEnemySpawner, {&FlyingEnemySpawner, &RobotEnemySpawner});
}

void Handler::OnChangeFlyingToRobot() {
    if (!has(FlyingObject, "FlyingObject", "OnChangeFlyingToRobot") ||
        !has(RobotToFlying_Transformation, "RobotToFlying_Transformation", "OnChangeFlyingToRobot"))
        return;
    setActive(Transform_to_Dolphinbutton, true);
    leaveForm(FlyingObject, FlyingCamera, FlyingControl, Transform_FlyingToRobotButton, RobotToFlying_Transformation,
              -2.0f * kUp);
    hideTransformButtons();
    playTransformation(*RobotToFlying_Transformation, false, TransformCompleteTime, &Handler::CompleteFlyingToRobot);
}

void Handler::CompleteFlyingToRobot() {
    // The same numbers as for the drone: a flying form at height 18 gives an effect at 16 and a
    // robot at 21.
    place(PlayerRobot, positionOf(RobotToFlying_Transformation) + 5.0f * kUp, rotationOf(RobotToFlying_Transformation));
    place(PlayerRobotcamera, positionOf(RobotToFlying_Transformation), rotationOf(RobotToFlying_Transformation));
    setActive(RobotToFlying_Transformation, false);
    backOnFoot(FlyingCamera, FlyingControl);
}

// =========================================================================================
// Robot and crocodile: the crocodile's changes always take 2 s, and the camera of the form
// being left stays on until the change completes.

void Handler::OnChangeToCrocodile() { robotToCrocodile(true); }
void Handler::DirectToCrocodile() { robotToCrocodile(false); }

// Writes out the steps of leaveRobot() because that method would switch the robot's camera off at
// once. Here the camera has to keep showing the effect for its 2 s, and arriveAs() turns it off at
// the end.
void Handler::robotToCrocodile(bool animated) {
    const char* op = animated ? "OnChangeToCrocodile" : "DirectToCrocodile";
    if (!has(CrocodileRobot, "CrocodileRobot", op) ||
        !has(RobotToCrocodile_Transformation, "RobotToCrocodile_Transformation", op) || !has(PlayerRobot, "PlayerRobot", op))
        return;
    if (!animated) setActive(TransformBtnsParent, false);
    setActive(PlayerRobotControls, false);
    place(RobotToCrocodile_Transformation, positionOf(PlayerRobot), rotationOf(PlayerRobot));
    setActive(PlayerRobot, false);
    setActive(Transform_to_Dolphinbutton, false);
    setRobotButtons(false);
    // Hides the buttons of TransformBtnsArray in addition to the four above, since the two sets
    // are held in separate fields.
    hideTransformButtons();
    setActive(BikePickups, false);
    if (animated)
        playTransformation(*RobotToCrocodile_Transformation, true, kCrocodileTransformTime, &Handler::CompleteRobotToCrocodile);
    else CompleteRobotToCrocodile();
}

void Handler::CompleteRobotToCrocodile() {
    // Clears any dimming left from an earlier way back before the panel is shown. On a panel that
    // was not dimmed before, this does nothing.
    setPanelLive(CrocodileControl, true);
    arriveAs(RobotToCrocodile_Transformation, 0.0f, CrocodileRobot, CrocodileCamera, CrocodileControl,
             Transform_CrocodileToRobotButton);
    // The guard here is the crocodile's own spawner, not the drone's as in the other changes, so
    // levels without it keep their spawners as they are.
    switchSpawners(CrocodileEnemySpawner, {&CrocodileEnemySpawner, &FlyingEnemySpawner, &RobotEnemySpawner});
}

void Handler::OnChangeCrocodileToRobot() {
    if (!has(CrocodileRobot, "CrocodileRobot", "OnChangeCrocodileToRobot") ||
        !has(RobotToCrocodile_Transformation, "RobotToCrocodile_Transformation", "OnChangeCrocodileToRobot"))
        return;
    setActive(Transform_to_Dolphinbutton, true);
    setActive(CrocodileRobot, false);
    // Its camera and panel stay on through the change, but the panel no longer steers anything.
    setPanelLive(CrocodileControl, false);
    // Read after the crocodile was hidden, from the transform it keeps. The effect stands 1 above
    // it and the robot later takes the effect's pose unchanged, so a crocodile at height 5 gives a
    // robot at 6.
    place(RobotToCrocodile_Transformation, positionOf(CrocodileRobot) + 1.0f * kUp, rotationOf(CrocodileRobot));
    setActive(Transform_CrocodileToRobotButton, false);
    hideTransformButtons();
    playTransformation(*RobotToCrocodile_Transformation, false, kCrocodileTransformTime, &Handler::CompleteCrocodileToRobot);
}

void Handler::CompleteCrocodileToRobot() {
    place(PlayerRobot, positionOf(RobotToCrocodile_Transformation), rotationOf(RobotToCrocodile_Transformation));
    place(PlayerRobotcamera, positionOf(RobotToCrocodile_Transformation), rotationOf(RobotToCrocodile_Transformation));
    setActive(CrocodileCamera, false);
    setActive(CrocodileControl, false);
    // Restored once the panel is off the screen, so that its next showing starts bright and able
    // to take touches.
    setPanelLive(CrocodileControl, true);
    if (GameManager::Instance().TransformMode == ModeType::WarMode) setActive(Transform_to_Dolphinbutton, true);
    setActive(RobotToCrocodile_Transformation, false);
    backOnFoot(CrocodileCamera, CrocodileControl);
}

// =========================================================================================
// Spaceship

void Handler::DelayChangePlayer() {
    // Does nothing outside the spaceship mode, so it can be called without a check. There is no
    // setTarget() call: in this mode onEnable() has already made the spaceship the PlayerTarget.
    if (GameManager::Instance().CurrentMode != ModeType::SpaceShipMode) return;
    setActive(Environment, false);
    setActive(PlayerRobot, false);
    setActive(PlayerRobotcamera, false);
    setActive(PlayerRobotControls, false);
    setActive(SpaceshipRobot, true);
    setActive(SpaceshipCamera, true);
    setActive(SpaceshipControl, true);
}

// =========================================================================================
// Rewarded unlocks: one video unlocks one transformation; nothing is stored.

void Handler::rewardedUnlock(void (Handler::*reward)()) {
    // Shared path of the rewarded buttons. With no video ready the player gets the notice and no
    // change follows; otherwise the given method runs when the video calls back.
    if (!IsRewardedVideoAvailable()) {
        OpenNoVideoPanel();
        return;
    }
    // The callback can come long after this method has returned, when the handler may be gone. It
    // therefore holds a Ref and tests it, where a captured this could be left pointing at a
    // destroyed object.
    eng::Ref<Handler> self(this);
    ShowRewardedVideo([self, reward] {
        if (Handler* h = self.get()) (h->*reward)();
    });
}

// The operation is a method name as registered in reflect(). The panel comes up first, the change
// starts 0.1 s later, and the panel goes at 2 s.
void Handler::scheduleAfterReward(const char* operation) {
    OpenRewardedVideoPanel();
    invoke(operation, kRewardStartDelay);
}

// Each of these is the first link of a chain: the video, then the matching reward method below,
// then the change itself. The unlocked change goes through the same checks and steps as an
// ordinary one.
void Handler::RewardedOnChangeRobotToWater() { rewardedUnlock(&Handler::TransformToWaterRawarded); }
void Handler::RewardedOnChangeRobotToDrone() { rewardedUnlock(&Handler::TransformToDroneRawarded); }
void Handler::RewardedOnChangeRobotToCar() { rewardedUnlock(&Handler::TransformToCarRawarded); }
void Handler::RewardedOnChangeRobotToFly() { rewardedUnlock(&Handler::TransformToFlyRawarded); }
void Handler::RewardedOnChangeRobotToCrocodile() { rewardedUnlock(&Handler::TransformToCrocodileRewarded); }
void Handler::RewardedOnChangeRobotToBike() { rewardedUnlock(&Handler::TransformToBikeRewarded); }

void Handler::TransformToWaterRawarded() { scheduleAfterReward("OnChangeToWater"); }
void Handler::TransformToDroneRawarded() { scheduleAfterReward("OnChangeToDrone"); }
void Handler::TransformToCarRawarded() { scheduleAfterReward("OnChangeToCar"); }
void Handler::TransformToFlyRawarded() { scheduleAfterReward("OnChangeToFlying"); }
void Handler::TransformToCrocodileRewarded() { scheduleAfterReward("OnChangeToCrocodile"); }

void Handler::TransformToBikeRewarded() {
    OpenRewardedVideoPanel();
    // The ride time has to be full before RobotToBike() runs, because neither that method nor the
    // fade sets it and BikeTimer() counts down from whatever it finds.
    bikeTime = totalBikeTime;
    invoke("RobotToBike", kRewardStartDelay);
}

// A notice stops the bike ride's count-down and restarts its own 2 s. It must leave every
// other pending call alone: a scheduled level end (a player who taps a locked button in the
// seconds after the last kill has still won, and with no enemy left nothing would schedule
// the end again) and the other notice's hide call (which would leave that notice up).
void Handler::OpenNoVideoPanel() {
    cancelInvoke("BikeTimer");
    cancelInvoke("PDelay");
    // Shown anew, so that a notice already up starts its moment and its fade again.
    setActive(NoVideoPanel, false);
    setActive(NoVideoPanel, true);
    invoke("PDelay", kNoticeTime);
}

void Handler::OpenRewardedVideoPanel() {
    cancelInvoke("BikeTimer");
    cancelInvoke("CDelay");
    setActive(TransformRewardedPanel, false);
    setActive(TransformRewardedPanel, true);
    // Pairs with the cancel above: a panel shown again after 1.5 s loses its old hide call, due in
    // 0.5 s, and gets a full 2 s.
    invoke("CDelay", kNoticeTime);
}

void Handler::PDelay() { setActive(NoVideoPanel, false); }
void Handler::CDelay() { setActive(TransformRewardedPanel, false); }

// =========================================================================================
// Health

void Handler::TakeDamage(DamagePack pack) {
    if (!healthBar) {
        eng::Log::error("Handler.TakeDamage: healthBar is not set in the scene");
        return;
    }
    // Written as a negated comparison so that a NaN is rejected together with zero and negative
    // values. It guards the division below.
    if (!(MaxHealth > 0.0f)) {
        eng::Log::error("Handler.TakeDamage: MaxHealth must be above 0");
        return;
    }
    // The bar's fill is the running health, held as a fraction from 1 to 0. With a MaxHealth of
    // 200, a hit of 50 takes off 0.25, so a full bar drops to 0.75. The clamp stops at 0 however
    // large the hit is, so 1000 damage simply empties that bar.
    healthBar->fillAmount = eng::math::clamp01(healthBar->fillAmount - static_cast<float>(pack.Damage) / MaxHealth);
    // Switched off first; the routine switches it on again, so each hit shows the image anew.
    setActive(DamageShowImage, false);
    if (DamageShowImage) startRoutine(DamageFlash());
    // Hits keep landing after death; only the first death loses the level.
    if (healthBar->fillAmount <= 0.0f && !isGameEnd) {
        // Set before the loss is reported, so that a hit landing while GameLoose() runs cannot
        // report it a second time.
        isGameEnd = true;
        GameManager::Instance().GameLoose(0);
        setActive(SpaceshipRobot, false);
    }
}

eng::Routine Handler::DamageFlash() {
    setActive(DamageShowImage, true);
    co_await eng::wait(1.0);
    setActive(DamageShowImage, false);
}

// =========================================================================================
// Kills and the level end

bool Handler::levelTarget(int& target) {
    // Looks up the kill target of the current level and returns false when there is none, leaving
    // target untouched. Callers have to test the result before they use the number.
    const int level = GameManager::Instance().CurrentLevel;
    // Levels count from 1 and the list from 0, so level 3 reads entry 2. The test for at least 1
    // comes before the cast, since a negative level cast to size_t would turn into a huge number.
    if (level >= 1 && static_cast<size_t>(level) <= levelkills.size()) {
        target = levelkills[static_cast<size_t>(level) - 1];
        return true;
    }
    // This lookup runs on redraws and on kills, so the flag keeps the error to one log entry and
    // not one per call.
    if (!reportedMissingTarget_) {
        reportedMissingTarget_ = true;
        eng::Log::error("Handler: no kill target for level " + std::to_string(level) + " in levelkills (" +
                        std::to_string(levelkills.size()) + " entries); the level cannot be won by kills");
    }
    return false;
}

// Without a text or a target for the level, the label keeps what it showed before.
void Handler::redrawKills() {
    int target = 0;
    if (!TotalKillsText || !levelTarget(target)) return;
    TotalKillsText->setText(eng::math::formatNumber(KillsCount) + " / " + std::to_string(target));
}

void Handler::redrawPoints() {
    int target = 0;
    if (!PointsCountText || !levelTarget(target)) return;
    // A kill is worth 50 points but a target counts 100, so the goal on screen takes twice as many
    // kills as the list says. With a target of 10 and 7 kills the numbers are 350 and 1000.
    PointsCountText->setText(eng::math::formatNumber(KillsCount * 50.0f) + " / " + std::to_string(target * 100));
}

void Handler::scheduleLevelEndIf(bool reached) {
    // Every kill at or beyond the target schedules another end; the level controller shows
    // the won result only once.
    if (reached) invoke("GameEndDelay", kLevelEndDelay);
}

// Pays for a kill, updates the display and checks for the win. It does not raise KillsCount as
// Reward() does, so a new kill counts here only if it was added before the call.
void Handler::levelCompleteCheck() {
    PayCoins(20);
    LevelEarnedCoins = Helper::SaturatingAdd(LevelEarnedCoins, 50);
    redrawKills();
    redrawPoints();
    setActive(KillIcon, true);
    if (KillAmountText) {
        KillAmountText->setText(GameManager::Instance().CurrentMode == ModeType::WarMode ? "+50" : "+1");
        KillAmountText->gameObject().setActive(true);
    }
    // One second later Delay() hides both the icon and the amount that were just shown.
    invoke("Delay", 1.0);
    int target = 0;
    if (!levelTarget(target)) return;
    // War levels are scored in points, where a target entry is worth two kills. A target of 10
    // therefore needs 20 kills there and 10 in other modes, which agrees with the 50 and 100 used
    // by redrawPoints().
    const float needed = GameManager::Instance().CurrentMode == ModeType::WarMode ? 2.0f * static_cast<float>(target)
                                                                                  : static_cast<float>(target);
    scheduleLevelEndIf(KillsCount >= needed);
}

// The counterpart of levelCompleteCheck() for kills that are counted here: it adds the kill
// itself, pays 15 coins and shows only the amount, without the icon.
void Handler::Reward() {
    KillsCount += 1.0f;
    PayCoins(15);
    LevelEarnedCoins = Helper::SaturatingAdd(LevelEarnedCoins, 50);
    redrawPoints();
    if (KillAmountText) KillAmountText->gameObject().setActive(true);
    invoke("False", 1.0);
    int target = 0;
    if (!levelTarget(target)) return;
    // Compared in points, as on the display, and with no mode test: a target of 5 is met at 10
    // kills, when both sides are 500. The check comes after the increment, so the current kill
    // counts.
    if (KillsCount * 50.0f >= static_cast<float>(target) * 100.0f) {
        // The last vehicle kill clears the roads for the end of the level.
        if (eng::World::exists())
            for (eng::GameObject* root : eng::World::current().allRoots()) deactivateNamed(*root, "TrafficCarsContainer");
        scheduleLevelEndIf(true);
    }
}

// Each call starts its own routine, so rewards picked up close together count up side by side.
void Handler::UpdateReward(int value, RingRewardType type) { startRoutine(CoinsCounter(value, type)); }

eng::Routine Handler::CoinsCounter(int value, RingRewardType type) {
    if (type == RingRewardType::Score) {
        // A score ring is worth a fifth of a kill, or 10 points, which is why KillsCount is not a
        // whole number. The gain is made once and at once, whatever value was passed.
        KillsCount += 0.2f;
        redrawPoints();
        int target = 0;
        if (levelTarget(target)) scheduleLevelEndIf(KillsCount * 50.0f >= static_cast<float>(target) * 100.0f);
    }
    // The coins count up one by one; real time, so a pause does not stop the counter.
    for (int i = 0; i < value; ++i) {
        // The wait comes before each coin, so a reward of 10 takes about half a second and a value
        // of 0 ends without waiting.
        co_await eng::waitRealtime(0.05);
        if (type == RingRewardType::Coins) {
            // Ring coins gather in Coins and not in the saved balance. They stay there until
            // TakeUncreditedCoins() hands them over.
            ++Coins;
            PaidCoins = Helper::SaturatingAdd(PaidCoins, 1);
            redrawCoins();
        }
    }
}

// Adds the ring coins not yet moved into the balance. With a balance of 100, 30 ring coins and 10
// of them already credited, it shows 120. Crediting the other 20 makes the balance 120 and the
// remainder 0, so the number on screen does not jump.
int Handler::shownCoins() const {
    const int balance = SaveData::Instance ? SaveData::Instance->Coins : 0;
    return Helper::SaturatingAdd(balance, Coins - creditedCoins_);
}

void Handler::redrawCoins() {
    if (CoinsText) CoinsText->setText(std::to_string(shownCoins()));
}

// These coins go straight into the saved balance and not through Coins, because shownCoins() would
// otherwise count them twice. The redraw follows the change so that it reads the new balance.
// Without save data nothing is paid or counted.
void Handler::PayCoins(int coins) {
    if (!SaveData::Instance) return;
    SaveData::Instance->Coins = Helper::SaturatingAdd(SaveData::Instance->Coins, coins);
    Cobalt_SaveLoad::SaveProgress();
    PaidCoins = Helper::SaturatingAdd(PaidCoins, coins);
    redrawCoins();
}

// Hands over each ring coin once: with 30 collected and 10 credited it returns 20, and a second
// call returns 0. The coins are marked as credited here, so the caller has to add the result to
// the balance or they are lost.
int Handler::TakeUncreditedCoins() {
    const int fresh = Coins - creditedCoins_;
    creditedCoins_ = Coins;
    return fresh;
}

// Switches the parent of each text, so that anything placed around the number goes with it. A text
// without a parent is left alone.
void Handler::EnableKillTexts(bool totalKills, bool pointsCount) {
    if (TotalKillsText) {
        if (eng::Transform* parent = TotalKillsText->transform().parent()) parent->gameObject().setActive(totalKills);
    }
    if (PointsCountText) {
        if (eng::Transform* parent = PointsCountText->transform().parent()) parent->gameObject().setActive(pointsCount);
    }
}

// The last step of a won level, run 3 s after the target was met. The players are hidden first, so
// they are out of the picture during the cutscene.
void Handler::GameEndDelay() {
    setActive(AllPlayers, false);
    if (endCutscene) endCutscene->setActive(true); // it completes the level when it has played
    else GameManager::Instance().TaskComplete();
}

void Handler::LevelCompleteAfterCutscene() { GameManager::Instance().TaskComplete(); }

// Clears what levelCompleteCheck() put up, both the icon and the amount.
void Handler::Delay() {
    setActive(KillIcon, false);
    if (KillAmountText) KillAmountText->gameObject().setActive(false);
}

// The timed hide for Reward(), which shows the amount alone; the icon is not touched.
void Handler::False() {
    if (KillAmountText) KillAmountText->gameObject().setActive(false);
}

void Handler::PlayersDelay() { setActive(AllPlayers, false); }

// =========================================================================================
// Bike

void Handler::ActiveBikePanel() {
    // Example: a balance of 80 with 30 ring coins open and a price of 100 becomes 110, so the coin
    // button can be used. The credit is saved before the labels are filled, and the labels read
    // the new balance. The coin display needs no redraw, because its sum has not changed.
    if (SaveData::Instance) {
        // The ring coins of the level are the player's as much as the balance is (the HUD shows
        // both as one), so the offer counts them: they are credited before the price is checked.
        SaveData::Instance->Coins = Helper::SaturatingAdd(SaveData::Instance->Coins, TakeUncreditedCoins());
        Cobalt_SaveLoad::SaveProgress();
        if (requiredCoins) requiredCoins->setText(std::to_string(coinsRequired));
        if (totalCoins) totalCoins->setText(std::to_string(SaveData::Instance->Coins));
        if (coinsBtn) coinsBtn->interactable = SaveData::Instance->Coins >= coinsRequired;
    }
    // Outside the save data block because the video offer does not depend on coins. Availability
    // is asked anew each time the panel opens.
    if (videoBtn) videoBtn->interactable = IsRewardedVideoAvailable();
    setActive(BikePanel, true);
}

// Checks the balance alone, without adding open ring coins, since opening the panel has already
// moved those into it.
void Handler::GiveBikeByCoins() {
    // The coin button is only clickable with enough coins; a call that arrives anyway must
    // not take the balance below zero.
    if (SaveData::Instance && SaveData::Instance->Coins < coinsRequired) {
        eng::Log::error("Handler.GiveBikeByCoins: " + std::to_string(SaveData::Instance->Coins) + " coins are not enough for the bike (" +
                        std::to_string(coinsRequired) + ")");
        return;
    }
    setActive(BikePanel, false);
    if (SaveData::Instance) {
        // The price is taken and saved before the ride starts, so leaving the game during the ride
        // does not bring the coins back.
        SaveData::Instance->Coins -= coinsRequired;
        Cobalt_SaveLoad::SaveProgress();
    }
    redrawCoins();
    bikeTime = totalBikeTime;
    RobotToBike();
}

void Handler::WatchVideoForBike() {
    // No notice here, unlike rewardedUnlock(): the panel has already disabled the button if no
    // video was ready when it opened.
    if (!IsRewardedVideoAvailable()) return;
    eng::Ref<Handler> self(this);
    ShowRewardedVideo([self] {
        if (Handler* h = self.get()) h->GiveBikeByVideo();
    });
}

// Closes the offer and starts the ride directly, without the 0.1 s delay used by
// TransformToBikeRewarded(). The ride time is filled before RobotToBike(), as on the other ways to
// a ride.
void Handler::GiveBikeByVideo() {
    setActive(BikePanel, false);
    OpenRewardedVideoPanel();
    bikeTime = totalBikeTime;
    RobotToBike();
}

void Handler::VideoSkipped() { eng::Log::info("Video Skipped"); }

// Gives the object to hide when a ride has no time limit: the text's parent if there is one, so
// its frame goes too, otherwise the text object itself. The result is null only when no text is
// set.
eng::GameObject* Handler::countDownDisplay() const {
    if (!Timer_txt) return nullptr;
    eng::Transform* parent = Timer_txt->transform().parent();
    return parent ? &parent->gameObject() : &Timer_txt->gameObject();
}

// Hides the robot behind a fade and leaves the rest to FadeToBike(). It does not set bikeTime; the
// methods that grant a ride fill it first. Hiding the parent of the transform buttons covers them
// all, so they are not switched one by one.
void Handler::RobotToBike() {
    if (!has(BikeRobot, "BikeRobot", "RobotToBike") || !has(PlayerRobot, "PlayerRobot", "RobotToBike")) return;
    setActive(Transform_to_Dolphinbutton, false);
    setActive(FadeIn, true);
    setActive(bikeTransformBtn, false);
    setActive(BikePickups, false);
    setActive(TransformBtnsParent, false);
    setActive(PlayerRobotControls, false);
    setActive(PlayerRobotcamera, false);
    setActive(PlayerRobot, false);
    startRoutine(FadeToBike());
}

eng::Routine Handler::FadeToBike() {
    // Real time: the fade also completes while the game is paused.
    co_await eng::waitRealtime(kBikeFadeTime);
    if (bikeStartSfx) bikeStartSfx->play();
    setActive(FadeIn, false);
    // The robot has been hidden since the fade began, but its transform still marks where the bike
    // should start.
    place(BikeRobot, positionOf(PlayerRobot), rotationOf(PlayerRobot));
    setActive(BikeRobot, true);
    setActive(BikeCamera, true);
    setActive(BikeControls, true);
    eng::Transform& bike = BikeRobot->transform();
    // The first child of the bike becomes the enemies' target, while the minimap follows the bike
    // itself. A bike with no children gives null, and setTarget() then uses the bike for both.
    setTarget(BikeRobot, bike.childCount() > 0 ? &bike.child(0)->gameObject() : nullptr);
    // In the bike's own mode the ride has no limit, so the count-down is hidden and not started.
    if (GameManager::Instance().TransformMode == ModeType::BikeMode) {
        eng::Log::info("Timer Off");
        if (eng::GameObject* display = countDownDisplay()) display->setActive(false);
    } else {
        // The first tick comes without delay and already takes a second off: a ride of 60 shows
        // 00:59 at once and ends 59 s after that first tick.
        invokeRepeating("BikeTimer", 0.0, 1.0);
    }
}

// Hides the bike at once and brings the robot back after the fade, so for 1.5 s neither of them is
// active.
void Handler::BikeToRobot() {
    if (!has(BikeRobot, "BikeRobot", "BikeToRobot") || !has(PlayerRobot, "PlayerRobot", "BikeToRobot")) return;
    setActive(Transform_to_Dolphinbutton, true);
    setActive(FadeIn, true);
    setActive(BikeRobot, false);
    setActive(BikeCamera, false);
    setActive(BikeControls, false);
    startRoutine(FadeToRobot());
}

eng::Routine Handler::FadeToRobot() {
    co_await eng::waitRealtime(kBikeFadeTime);
    setActive(FadeIn, false);
    // The robot takes the bike's place with only its heading, so a bike leaning in a turn does not
    // bring it back tilted.
    place(PlayerRobot, positionOf(BikeRobot), headingOf(BikeRobot));
    setActive(BikePickups, true);
    // Showing the parent is enough for the transform buttons, because RobotToBike() hid only the
    // parent and not the buttons under it.
    setActive(TransformBtnsParent, true);
    setActive(PlayerRobotControls, true);
    setActive(PlayerRobotcamera, true);
    setActive(PlayerRobot, true);
    setTarget(PlayerRobot);
    // Needed when the ride is ended before its time is up. At the natural end BikeTimer() has
    // already stopped itself.
    cancelInvoke("BikeTimer");
}

void Handler::BikeTimer() {
    if (!Timer_txt) {
        eng::Log::error("Handler.BikeTimer: Timer_txt is not set in the scene");
    } else {
        // White is set on each tick and the last seconds overwrite it with red, so a new ride does
        // not start in the red left by the one before.
        Timer_txt->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // The guard stops the count once it is below zero. A remaining time of 0.5 goes to -0.5 and no
    // further.
    if (bikeTime >= 0.0f) bikeTime -= 1.0f;
    // The fraction is cut off and a negative remainder shows as 0. A time of 75 drops to 74 on
    // this tick, which gives 1 minute and 14 seconds, shown as 01:14.
    const int s = std::max(0, static_cast<int>(std::trunc(bikeTime)));
    minutes = s / 60;
    seconds = s % 60;
    time = eng::math::twoDigits(minutes) + ":" + eng::math::twoDigits(seconds);
    if (Timer_txt) Timer_txt->setText(time);
    // Ticks that leave 10 down to 1 turn the text red and play the sound. The tick that reaches 0
    // does neither and ends the ride.
    if (bikeTime > 0.0f && bikeTime <= 10.0f) {
        if (Timer_txt) Timer_txt->color = {1.0f, 0.0f, 0.0f, 1.0f};
        if (CountDownSfx) CountDownSfx->play();
    } else if (bikeTime <= 0.0f) {
        // A ride length with a fraction never lands on 0 exactly; it ends all the same.
        cancelInvoke("BikeTimer");
        BikeToRobot();
    }
}

// The bike mode's start: it does the work of RobotToBike() and FadeToBike() in one call, without
// fade, starting sound or timer.
void Handler::DirectToBike() {
    if (!has(BikeRobot, "BikeRobot", "DirectToBike") || !has(PlayerRobot, "PlayerRobot", "DirectToBike")) return;
    setActive(TransformBtnsParent, false);
    setActive(bikeTransformBtn, false);
    setActive(BikePickups, false);
    setActive(PlayerRobotControls, false);
    setActive(PlayerRobotcamera, false);
    setActive(PlayerRobot, false);
    place(BikeRobot, positionOf(PlayerRobot), rotationOf(PlayerRobot));
    setActive(BikeRobot, true);
    setActive(BikeCamera, true);
    setActive(BikeControls, true);
    eng::Transform& bike = BikeRobot->transform();
    // The same choice of target as in FadeToBike(): the first child if the bike has one, otherwise
    // the bike.
    setTarget(BikeRobot, bike.childCount() > 0 ? &bike.child(0)->gameObject() : nullptr);
    // No timer runs in this mode, so the count-down would stand still on the screen if it stayed
    // visible.
    if (eng::GameObject* display = countDownDisplay()) display->setActive(false);
    setActive(DroneEnemySpawner, false);
}

} // namespace game
