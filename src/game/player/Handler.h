#pragma once
// The player of a level scene. Every form of the robot (on foot, water, drone, car, flying,
// crocodile, bike, spaceship) is its own scene object with its own camera and control panel;
// the handler keeps exactly one of them active, plays the transformation between them, and
// tells the enemies which object is the player now (PlayerTarget). It also keeps the score of
// the level: the health bar shared by all forms, kills against the level's kill target, the
// coins earned, and the hand-over to the level controller once the target is reached. The
// bike is a form taken for a limited time, bought with coins or a rewarded video.
//
// One handler per level scene, reached through the static Instance. Its object must stay
// active for the whole level: the transformations and the coin counter are routines of it.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/kit/Minimap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/DamagePack.h"
#include "game/player/RingRewardType.h"

namespace game {

class Handler : public eng::Behaviour {
    RS_COMPONENT(Handler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Handler>& r);

    // The handler of the running level scene; set when the component is activated.
    static inline eng::Ref<Handler> Instance;

    // --- forms -------------------------------------------------------------------------
    eng::Ref<eng::GameObject> PlayerRobot, PlayerRobotcamera, PlayerRobotControls;
    eng::Ref<eng::GameObject> DolphinRobot, DolphinCamera, DolphinControl, RobotToWater_Transformation,
        Transform_to_WaterToRobotButton;
    eng::Ref<eng::GameObject> DroneRobot, DroneCamera, DroneControl, RobotToDrone_Transformation,
        Transform_DroneToRobotButton;
    eng::Ref<eng::GameObject> PlayerCar, CarCamera, CarControl, RobotToCar_Transformation, Transform_CarToRobotButton;
    eng::Ref<eng::GameObject> FlyingObject, FlyingCamera, FlyingControl, RobotToFlying_Transformation,
        Transform_FlyingToRobotButton;
    eng::Ref<eng::GameObject> CrocodileRobot, CrocodileCamera, CrocodileControl, RobotToCrocodile_Transformation,
        Transform_CrocodileToRobotButton;
    eng::Ref<eng::GameObject> BikeRobot, BikeCamera, BikeControls;
    eng::Ref<eng::GameObject> SpaceshipRobot, SpaceshipCamera, SpaceshipControl;

    // Robot-side transform buttons. The dolphin button carries a looping tween.
    eng::Ref<eng::GameObject> Transform_to_Dolphinbutton, Transform_RobotToDroneButton, Transform_to_Carbutton,
        Transform_RobotToFlyingButton, Transform_to_Crocodilebutton, bikeTransformBtn;
    std::vector<eng::Ref<eng::GameObject>> TransformBtnsArray; // hidden whenever a transformation starts
    eng::Ref<eng::GameObject> TransformBtnsParent;

    eng::Ref<eng::GameObject> AllPlayers;
    // What enemies chase and aim at: always the active form.
    eng::Ref<eng::GameObject> PlayerTarget;
    eng::Ref<eng::Minimap> Map; // optional: its target follows the active form
    float TransformCompleteTime = 2.0f; // game seconds; the crocodile always takes 2 s
    eng::Ref<eng::GameObject> WaterTransformPoint; // where the robot comes ashore
    eng::Ref<eng::GameObject> WaterBoundary;       // keeps the robot out of the water; optional
    eng::Ref<eng::GameObject> RobotEnemySpawner, DroneEnemySpawner, WaterEnemySpawner, FlyingEnemySpawner,
        CrocodileEnemySpawner;
    eng::Ref<eng::GameObject> BikePickups;
    eng::Ref<eng::AudioSource> Transformation_Sound;
    eng::Ref<eng::AudioSource> Source; // ambient: ground clip on land, water clip in the water
    std::string groundSound, WaterSound;
    eng::Ref<eng::GameObject> Environment; // optional; hidden for the spaceship
    eng::Ref<eng::GameObject> NoVideoPanel, TransformRewardedPanel;

    // --- health, kills and coins -------------------------------------------------------
    float KillsCount = 0.0f;      // score rings add fractions
    std::vector<int> levelkills;  // kill target of level L at L - 1
    eng::Ref<eng::Text> TotalKillsText, PointsCountText;
    eng::Ref<eng::GameObject> KillIcon;
    eng::Ref<eng::Text> KillAmountText;
    int LevelEarnedCoins = 0; // what the double-coins offer doubles
    int Coins = 0;            // ring coins of this level; always the level's total
    eng::Ref<eng::Text> CoinsText; // the player's coins (see redrawCoins)
    // The coins this level has paid into the player's balance: kills, ring coins and a doubled
    // reward. The result panels show it.
    int PaidCoins = 0;
    eng::Ref<eng::Image> healthBar; // the health itself is the fill amount, 1 full, 0 dead
    float MaxHealth = 100.0f;
    float CurrentHealth = 0.0f;
    eng::Ref<eng::GameObject> DamageShowImage;
    bool isGameEnd = false;
    eng::Ref<eng::GameObject> endCutscene; // optional

    // --- bike ------------------------------------------------------------------------------
    eng::Ref<eng::GameObject> BikePanel;
    int coinsRequired = 0;
    eng::Ref<eng::Text> requiredCoins, totalCoins;
    eng::Ref<eng::Button> coinsBtn, videoBtn;
    eng::Ref<eng::GameObject> FadeIn; // shown during the 1.5 s change
    eng::Ref<eng::AudioSource> bikeStartSfx;
    float totalBikeTime = 30.0f;
    float bikeTime = 0.0f;
    eng::Ref<eng::Text> Timer_txt; // its parent is the count-down display
    eng::Ref<eng::AudioSource> CountDownSfx;
    int minutes = 0, seconds = 0;
    std::string time;

    void onEnable() override;
    void start() override;

    // --- forms -------------------------------------------------------------------------
    void CheckMode();
    void OnChangeToWater();
    void OnChangeToDrone();
    void OnChangeToCar();
    void OnChangeToFlying();
    void OnChangeToCrocodile();
    void OnChangeWaterToRobot();
    void OnChangeDroneToRobot();
    void OnChangeCarToRobot();
    void OnChangeFlyingToRobot();
    void OnChangeCrocodileToRobot();
    void DirectToDrone();
    void DirectChangeToCar();
    void DirectToFLying();
    void DirectToCrocodile();
    void DelayChangePlayer();

    // Locked transform buttons: unlock this one transformation with a rewarded video.
    void RewardedOnChangeRobotToWater();
    void RewardedOnChangeRobotToDrone();
    void RewardedOnChangeRobotToCar();
    void RewardedOnChangeRobotToFly();
    void RewardedOnChangeRobotToCrocodile();
    void RewardedOnChangeRobotToBike();
    void TransformToWaterRawarded();
    void TransformToDroneRawarded();
    void TransformToCarRawarded();
    void TransformToFlyRawarded();
    void TransformToCrocodileRewarded();
    void TransformToBikeRewarded();
    void OpenNoVideoPanel();
    void OpenRewardedVideoPanel();
    void PDelay();
    void CDelay();

    // --- health, kills and coins -------------------------------------------------------
    void TakeDamage(DamagePack pack);
    void levelCompleteCheck();
    void Reward();
    void UpdateReward(int value, RingRewardType type);
    void EnableKillTexts(bool totalKills, bool pointsCount);
    void GameEndDelay();
    void LevelCompleteAfterCutscene();
    void Delay();
    void False();
    void PlayersDelay();
    // The ring coins collected since the last call, now marked as credited. The level
    // controller adds them to the saved balance at every level check and every pause, so
    // each coin reaches the balance exactly once; Coins keeps showing the level's total.
    int TakeUncreditedCoins();
    int creditedCoins() const { return creditedCoins_; }
    // The HUD's counter shows the player's coins: the saved balance and the ring coins not yet
    // credited to it, so that it moves with every paid kill and every ring coin, and a credit
    // of ring coins to the balance leaves it where it was.
    int shownCoins() const;
    void redrawCoins();
    // Pays coins into the player's balance at once (a kill's reward, the doubled level reward):
    // saved, counted as paid by this level and shown. Without a save there is nobody to pay.
    void PayCoins(int coins);

    // --- bike ------------------------------------------------------------------------------
    void ActiveBikePanel();
    void GiveBikeByCoins();
    void WatchVideoForBike();
    void GiveBikeByVideo();
    void VideoSkipped();
    void RobotToBike();
    void BikeToRobot();
    void DirectToBike();
    void BikeTimer();

private:
    using Step = void (Handler::*)();

    // Start phases (animated, or at once for a mode start) and their completions.
    void robotToWater();
    void robotToDrone(bool animated);
    void robotToCar(bool animated);
    void robotToFlying(bool animated);
    void robotToCrocodile(bool animated);
    void CompleteRobotToWater();
    void CompleteRobotToDrone();
    void CompleteRobotToCar();
    void CompleteRobotToFlying();
    void CompleteRobotToCrocodile();
    void CompleteWaterToRobot();
    void CompleteDroneToRobot();
    void CompleteCarToRobot();
    void CompleteFlyingToRobot();
    void CompleteCrocodileToRobot();
    eng::Routine CompleteAfter(double seconds, Step completion);
    void playTransformation(eng::GameObject& effect, bool forward, double wait, Step completion);
    void leaveRobot(bool animated, const eng::Ref<eng::GameObject>& effect, const glm::vec3& offset);
    void arriveAs(const eng::Ref<eng::GameObject>& effect, float up, const eng::Ref<eng::GameObject>& form,
                  const eng::Ref<eng::GameObject>& camera, const eng::Ref<eng::GameObject>& control,
                  const eng::Ref<eng::GameObject>& back);
    void leaveForm(const eng::Ref<eng::GameObject>& form, const eng::Ref<eng::GameObject>& camera,
                   const eng::Ref<eng::GameObject>& control, const eng::Ref<eng::GameObject>& back,
                   const eng::Ref<eng::GameObject>& effect, const glm::vec3& offset);
    void switchSpawners(const eng::Ref<eng::GameObject>& guard, std::initializer_list<eng::Ref<eng::GameObject>*> on);
    void setRobotButtons(bool shown);
    void backOnFoot(const eng::Ref<eng::GameObject>& formCamera, const eng::Ref<eng::GameObject>& formControl);
    void setTarget(const eng::Ref<eng::GameObject>& form, eng::GameObject* target = nullptr);
    bool has(const eng::Ref<eng::GameObject>& object, const char* field, const char* operation) const;
    void hideTransformButtons();
    void hideRobotControlsUntilTheForm();
    void rewardedUnlock(void (Handler::*reward)());
    void scheduleAfterReward(const char* operation);

    // Kills.
    bool levelTarget(int& target);
    void redrawKills();
    void redrawPoints();
    void scheduleLevelEndIf(bool reached);
    eng::Routine CoinsCounter(int value, RingRewardType type);
    eng::Routine DamageFlash();

    // Bike.
    eng::Routine FadeToBike();
    eng::Routine FadeToRobot();
    eng::GameObject* countDownDisplay() const;

    int creditedCoins_ = 0;
    bool reportedMissingTarget_ = false;
    // Whether the water button was on screen when the robot went into the water: it comes back
    // as it was (a mode that never offers it keeps it hidden).
    bool dolphinButtonShown_ = false;
};

} // namespace game
