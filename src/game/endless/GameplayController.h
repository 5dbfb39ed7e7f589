#pragma once
// The endless run: spawns the chosen vehicle, counts the run time down, places checkpoints,
// keeps the booster, magnet and flying timers, drains and refills the fuel, drives the HUD,
// arms the helicopter, swaps the vehicle's body, plays the landing after a jump, and runs
// pause, retry, main menu and the failure sequence. The coins picked up in a run are saved
// when the run ends, fails or is left.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/kit/Tween.h"

namespace eng {
class AudioSource;
class Image;
class Rigidbody;
class Slider;
class Text;
}

namespace game {

class BarrelRoller;

class GameplayController : public eng::Behaviour {
    RS_COMPONENT(GameplayController, eng::Behaviour)
public:
    static void reflect(eng::Reflector<GameplayController>& r);
    static inline eng::Ref<GameplayController> Instance;

    // Set with the scene.
    std::vector<eng::Ref<eng::GameObject>> players;    // one vehicle template per player index
    std::vector<eng::Ref<eng::GameObject>> spawnPoint; // one spawn pose per player index
    float startGameplayTime = 15.0f;
    float nextCheckpointDistance = 1000.0f;
    glm::vec3 checkpointSpawnOffset{0.0f};
    eng::Ref<eng::GameObject> checkpointPrefab;
    float FlyingTotelTime = 3.0f;
    float ChangePlayeractivateTime = 3.0f;
    eng::Ref<eng::GameObject> FlyingCoinsSpawner;
    eng::Ref<eng::GameObject> LevelFailed;
    eng::Ref<eng::Image> StatusImg;
    eng::Ref<eng::Text> StatusText;
    std::string PetrolEnd = "Triangle";
    std::string TimeOutEnd = "Pause"; // picture for a run that ended by the clock
    eng::Ref<eng::GameObject> GlassCrackImg;
    eng::Ref<eng::GameObject> LoadingScreen;
    eng::Ref<eng::Text> totalCoinsText;
    eng::Ref<eng::Text> gameplayTimerText;
    eng::Ref<eng::Text> totalDistanceCoveredText;
    eng::Ref<eng::Text> playerSpeedText;
    eng::Ref<eng::Text> HitCount;
    // The failure panel's account of the run: the coins it picked up and how far it went.
    eng::Ref<eng::Text> runCoinsText;
    eng::Ref<eng::Text> runDistanceText;
    eng::Ref<eng::Slider> gameplayTimerFillbar;
    eng::Ref<eng::Image> boosterLifeFillbar;
    eng::Ref<eng::Image> magnetLifeFillbar;
    eng::Ref<eng::Image> FlyingLifeFillbar;
    eng::Ref<eng::GameObject> FlyingFillbar;
    eng::Ref<eng::Image> PetrolFiller;
    glm::vec3 PetrolGaugeRestScale{1.0f, 1.0f, 1.0f}; // the gauge's frame when the fuel is fine
    std::vector<eng::Ref<eng::Image>> boltsCollectedIndicators;
    std::string GlassBreakSound = "glass";
    std::string LevelFailFX = "fail";
    std::string JumpHit = "hit";

    // Run state.
    float gameplayTimeInSeconds = 0.0f;
    float totalGameplayTime = 0.0f;
    float boosterLifeTime = 0.0f;
    float maxBoosterLifeTime = 0.0f;
    float magnetLifeTime = 0.0f;
    float maxMagnetLifeTime = 0.0f;
    int boltsCollected = 0;
    float totalDistanceCovered = 0.0f;
    float lastCheckpontPositionZ = 0.0f;
    bool _isFly = false;
    float _flyingcurrentTime = 0.0f;
    float playercurrentYposition = 0.0f;
    bool _isHelicopterActive = false;
    bool Jump = false;
    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::Rigidbody> playerRb;
    eng::Ref<BarrelRoller> br;
    int car = 0;
    float ChangePlayercurrentTime = 0.0f;
    eng::Ref<eng::GameObject> _changeplayer;

    bool IsBoosterActive() const { return boosterLifeTime > 0.0f; }
    // The clock ran out (and no failure followed): the vehicle brakes to a stop, then the run's
    // panel shows why it ended.
    bool RunTimedOut() const { return timedOut_ && !failing_; }
    bool IsMagnetActive() const { return magnetLifeTime > 0.0f; }

    void AddGameplayTime(float t);
    void AddBoosterLifeTime(float t);
    void AddMagnetLifeTime(float t);
    void UpdateCoins();
    void ChangePlayers();
    void OnCheckpointPickedCallback();
    void SpawnNextCheckpoint();
    void OnFly();
    void CarAfterJumpEffects();
    void OnLevelFailed();
    void PetrolFailed();
    void Failed();
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void MainMenu();
    void TimeScaleDelay();
    void AudioListenerDelay();

    // Writes SaveData.Coins when they changed since the run started or last saved; the run's
    // ways out (the end of the clock, a failure, retry, the main menu, leaving the app) call it.
    void SaveRunCoins();
    // The coins picked up since the run started.
    int RunCoins() const;
    // A road distance in metres as the HUD and the failure panel show it, in kilometres to one
    // decimal: "1.2 KM". (It is a distance: a unit of speed beside it read as the car's speed.)
    static std::string DescribeDistance(float metres);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    eng::Routine FailureRoutine();
    eng::Routine HelicopterArming();

private:
    int currentPlayerIndex() const;
    eng::GameObject* spawnPose() const;
    void flyingStep(float dt);
    void endFlying();
    void fuelStep();
    void timeOutStep();
    void showSpeed();
    void showRunPanel();
    void playClip(const std::string& clip);
    void setWingAudio(bool flying);

    eng::AudioSource* audio_ = nullptr;
    int checkpointSubscription_ = -1;
    int savedCoins_ = 0;
    int startCoins_ = 0;
    bool failing_ = false;
    bool timedOut_ = false;
    bool runPanelShown_ = false;
    float warningPhase_ = 0.0f;
    eng::TweenHandle wingTween_;
    // The wings a flying phase unfolded and their folded scale: a finished tween no longer
    // rewinds, so the landing folds them back itself.
    eng::Ref<eng::GameObject> unfoldedWing_;
    glm::vec3 foldedWingScale_{1.0f};
};

} // namespace game
