/*
 * Carries an endless run from the spawn to the result panel. start resets shared state, loads
 * progress and spawns the vehicle and first gate; update then runs the clock, boosts, fuel and HUD
 * until currentGameState becomes END. A run ends either by the clock, where timeOutStep waits for
 * the car to stop, or through OnLevelFailed, where FailureRoutine waits a second; both finish in
 * showRunPanel. Flight is a mode within update, opened by OnFly and closed by endFlying.
 * SaveRunCoins writes the coins when the run ends and when the scene is left.
 */
#include "game/endless/GameplayController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/LogEvents.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/SceneStartup.h"
#include "game/endless/BarrelRoller.h"
#include "game/endless/Checkpointt.h"
#include "game/endless/PlayerControl.h"
#include "game/endless/PlayerFx.h"
#include "game/player/LevelCoinsText.h"

namespace game {

RS_REGISTER_COMPONENT(GameplayController)

void GameplayController::reflect(eng::Reflector<GameplayController>& r) {
    using T = GameplayController;
    r.field("players", &T::players).field("spawnPoint", &T::spawnPoint).field("startGameplayTime", &T::startGameplayTime);
    r.field("nextCheckpointDistance", &T::nextCheckpointDistance).field("checkpointSpawnOffset", &T::checkpointSpawnOffset);
    r.field("checkpointPrefab", &T::checkpointPrefab).field("FlyingTotelTime", &T::FlyingTotelTime);
    r.field("ChangePlayeractivateTime", &T::ChangePlayeractivateTime).field("FlyingCoinsSpawner", &T::FlyingCoinsSpawner);
    r.field("LevelFailed", &T::LevelFailed).field("StatusImg", &T::StatusImg).field("StatusText", &T::StatusText);
    r.field("PetrolEnd", &T::PetrolEnd).field("TimeOutEnd", &T::TimeOutEnd).field("GlassCrackImg", &T::GlassCrackImg).field("LoadingScreen", &T::LoadingScreen);
    r.field("totalCoinsText", &T::totalCoinsText).field("gameplayTimerText", &T::gameplayTimerText);
    r.field("totalDistanceCoveredText", &T::totalDistanceCoveredText).field("playerSpeedText", &T::playerSpeedText);
    r.field("HitCount", &T::HitCount).field("gameplayTimerFillbar", &T::gameplayTimerFillbar);
    r.field("runCoinsText", &T::runCoinsText).field("runDistanceText", &T::runDistanceText);
    r.field("boosterLifeFillbar", &T::boosterLifeFillbar).field("magnetLifeFillbar", &T::magnetLifeFillbar);
    r.field("FlyingLifeFillbar", &T::FlyingLifeFillbar).field("FlyingFillbar", &T::FlyingFillbar);
    r.field("PetrolFiller", &T::PetrolFiller).field("PetrolGaugeRestScale", &T::PetrolGaugeRestScale);
    r.field("boltsCollectedIndicators", &T::boltsCollectedIndicators);
    r.field("GlassBreakSound", &T::GlassBreakSound).field("LevelFailFX", &T::LevelFailFX).field("JumpHit", &T::JumpHit);
    r.field("gameplayTimeInSeconds", &T::gameplayTimeInSeconds).field("totalGameplayTime", &T::totalGameplayTime);
    r.field("boosterLifeTime", &T::boosterLifeTime).field("maxBoosterLifeTime", &T::maxBoosterLifeTime);
    r.field("magnetLifeTime", &T::magnetLifeTime).field("maxMagnetLifeTime", &T::maxMagnetLifeTime);
    r.field("boltsCollected", &T::boltsCollected).field("totalDistanceCovered", &T::totalDistanceCovered);
    r.field("lastCheckpontPositionZ", &T::lastCheckpontPositionZ).field("_isFly", &T::_isFly);
    r.field("_flyingcurrentTime", &T::_flyingcurrentTime).field("playercurrentYposition", &T::playercurrentYposition);
    r.field("_isHelicopterActive", &T::_isHelicopterActive).field("Jump", &T::Jump).field("player", &T::player);
    r.field("playerRb", &T::playerRb).field("br", &T::br).field("car", &T::car);
    r.field("ChangePlayercurrentTime", &T::ChangePlayercurrentTime).field("_changeplayer", &T::_changeplayer);
    r.method("AddGameplayTime", &T::AddGameplayTime).method("AddBoosterLifeTime", &T::AddBoosterLifeTime);
    r.method("AddMagnetLifeTime", &T::AddMagnetLifeTime).method("UpdateCoins", &T::UpdateCoins);
    r.method("ChangePlayers", &T::ChangePlayers).method("OnCheckpointPickedCallback", &T::OnCheckpointPickedCallback);
    r.method("OnFly", &T::OnFly).method("CarAfterJumpEffects", &T::CarAfterJumpEffects);
    r.method("OnLevelFailed", &T::OnLevelFailed).method("PetrolFailed", &T::PetrolFailed).method("Failed", &T::Failed);
    r.method("PauseGame", &T::PauseGame).method("ResumeGame", &T::ResumeGame).method("RetryLevel", &T::RetryLevel);
    // TimeScaleDelay and AudioListenerDelay are passed to invoke as strings further down, so these
    // names must match them.
    r.method("MainMenu", &T::MainMenu).method("TimeScaleDelay", &T::TimeScaleDelay).method("AudioListenerDelay", &T::AudioListenerDelay);
}

namespace {

// Scene references may be unset; an empty one is passed over.
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

// One decimal, halves to even, in the default number form ("12.5", "3").
std::string oneDecimal(double v) { return eng::math::formatNumber(eng::math::roundTo(v, 1)); }

int savedCoinBalance() { return SaveData::Instance ? SaveData::Instance->Coins : 0; }

} // namespace

void GameplayController::awake() {
    // The first controller to wake holds Instance. A later one leaves it alone, and onDestroy
    // clears it only for its holder.
    if (!Instance) Instance = this;
    audio_ = getComponent<eng::AudioSource>();
}

void GameplayController::onEnable() {
    // The listener captures this, so it must be dropped before the component goes; onDisable does
    // that.
    checkpointSubscription_ = Checkpointt::Subscribe([this] { OnCheckpointPickedCallback(); });
}

void GameplayController::onDisable() {
    Checkpointt::Unsubscribe(checkpointSubscription_);
    // Listener ids count up from 0, so -1 matches none of them.
    checkpointSubscription_ = -1;
}

void GameplayController::onDestroy() {
    // Leaving the scene by any way (a load from elsewhere, closing the app) keeps the coins.
    SaveRunCoins();
    if (Instance.get() == this) Instance = nullptr;
}

void GameplayController::onApplicationPause(bool paused) {
    // The system may end a paused app without any further callback, so the coins are written now.
    if (paused) SaveRunCoins();
}

int GameplayController::currentPlayerIndex() const { return GameManager::Instance().CurrentPlayer; }

// Gives null when the current player index has no spawn point; start then spawns no vehicle and
// update leaves the distance as it was.
eng::GameObject* GameplayController::spawnPose() const {
    const int i = currentPlayerIndex();
    if (i < 0 || static_cast<size_t>(i) >= spawnPoint.size()) return nullptr;
    return spawnPoint[static_cast<size_t>(i)].get();
}

void GameplayController::start() {
    // RetryLevel and MainMenu do not undo the freeze set by PauseGame, so a new run has to lift it
    // itself.
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    // The fuel burns a fixed share each frame: a full tank lasts about 55 s at this pace.
    eng::Application::setTargetFrameRate(60);
    GameManager& gm = GameManager::Instance();
    gm.GameStatus.reset();
    gm.currentGameState = GameState::PLAYING;
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    // Progress must be loaded before the balance is read. From here startCoins_ stays fixed as the
    // base for the run's earnings, while savedCoins_ follows each successful save.
    RunSceneStartupStep();
    startCoins_ = savedCoins_ = savedCoinBalance();
    gameplayTimeInSeconds = totalGameplayTime = startGameplayTime;

    const int index = currentPlayerIndex();
    eng::GameObject* pose = spawnPose();
    // The index, the template and the spawn pose must all be there. Otherwise the error is logged
    // and the code below falls back to an object already in the scene with the Player tag.
    if (index >= 0 && static_cast<size_t>(index) < players.size() && players[static_cast<size_t>(index)] && pose) {
        eng::GameObject* p = eng::instantiate(*players[static_cast<size_t>(index)], pose->transform().position(), pose->transform().rotation());
        p->setActive(true);
        player = p;
        playerRb = p->getComponent<eng::Rigidbody>();
    } else {
        eng::Log::error("GameplayController: no vehicle template or spawn point for player " + std::to_string(index));
    }
    SpawnNextCheckpoint();
    UpdateCoins();
    if (!player) {
        player = eng::GameObject::findWithTag("Player");
        if (player) playerRb = player->getComponent<eng::Rigidbody>();
    }
    startRoutine(HelicopterArming());
    Cobalt_AdsManager::ShowBanner();
    LogEvents::Event("endless_mode", "endless_modestart", "started");
    Cobalt_AdsManager::CheckNetworkConnection();
}

void GameplayController::update() {
    GameManager& gm = GameManager::Instance();
    // After the end only the time-out path still needs frames; a failure is carried on by its own
    // coroutine.
    if (gm.currentGameState == GameState::END) {
        timeOutStep();
        return;
    }
    const float dt = eng::Time::deltaTime();
    // The step that crosses zero can leave a small negative time, and the run ends on the next
    // frame. The bar and the text use the clamped value below, so they show 0 in between.
    if (gameplayTimeInSeconds > 0.0f) {
        gameplayTimeInSeconds -= dt;
    } else {
        // The moment the clock runs out only ends the run; the panel waits for the car to stop.
        gm.currentGameState = GameState::END;
        timedOut_ = true;
        SaveRunCoins();
        // A flight the clock cuts short comes down to the road: frozen with the rest of the
        // run it would leave the car hanging in the air, wings out, under its panel.
        if (_isFly) endFlying();
    }
    if (magnetLifeTime > 0.0f) magnetLifeTime -= dt;
    if (boosterLifeTime > 0.0f) boosterLifeTime -= dt;
    const float remaining = std::max(0.0f, gameplayTimeInSeconds);
    if (gameplayTimerFillbar && totalGameplayTime > 0.0f) gameplayTimerFillbar->setValue(remaining / totalGameplayTime);
    if (gameplayTimerText) gameplayTimerText->setText(oneDecimal(remaining));
    // A maximum of 0 gives an empty bar instead of a division by zero.
    if (magnetLifeFillbar) magnetLifeFillbar->fillAmount = maxMagnetLifeTime > 0.0f ? std::max(0.0f, magnetLifeTime) / maxMagnetLifeTime : 0.0f;
    if (boosterLifeFillbar) boosterLifeFillbar->fillAmount = maxBoosterLifeTime > 0.0f ? std::max(0.0f, boosterLifeTime) / maxBoosterLifeTime : 0.0f;
    // A flight burns no fuel and leaves the covered distance where it was; both resume on the
    // road.
    if (_isFly) {
        flyingStep(dt);
    } else {
        if (player) {
            // This is the straight line from the spawn point, not the path driven, so sideways and
            // height offsets count too.
            if (eng::GameObject* pose = spawnPose()) totalDistanceCovered = glm::length(player->transform().position() - pose->transform().position());
        }
        if (totalDistanceCoveredText) totalDistanceCoveredText->setText(DescribeDistance(totalDistanceCovered));
        fuelStep();
    }
    showSpeed();
    ChangePlayercurrentTime += dt;
    // The handle is kept once found, so the object can be switched on again after it has been
    // hidden.
    if (!_changeplayer) _changeplayer = eng::GameObject::findWithTag("ChangePlayer");
    if (_changeplayer) {
        // ChangePlayers sets the clock back to 0, which hides the object for another
        // ChangePlayeractivateTime seconds.
        const bool show = ChangePlayercurrentTime >= ChangePlayeractivateTime;
        if (_changeplayer->activeSelf() != show) _changeplayer->setActive(show);
    }
}

void GameplayController::showSpeed() {
    // Only the speed along z counts: 12.34 is shown as 49.4 KMPH.
    if (playerSpeedText && playerRb) playerSpeedText->setText(oneDecimal(playerRb->velocity().z * 4.0) + " KMPH");
}

void GameplayController::timeOutStep() {
    // runPanelShown_ lets the panel open once, although update keeps calling this after the end.
    if (!RunTimedOut() || runPanelShown_) return;
    showSpeed(); // the HUD follows the car down as it brakes
    // At rest: the brakes take the forward speed to zero exactly; a hundredth of a metre a second
    // left is the last frame of braking.
    constexpr float kRestSpeed = 0.01f;
    // A missing or switched-off car counts as stopped, so it cannot hold the panel back for ever.
    if (playerRb && player && player->activeInHierarchy() && std::fabs(playerRb->velocity().z) > kRestSpeed) return;
    if (StatusImg) StatusImg->sprite = TimeOutEnd;
    if (StatusText) StatusText->setText("TIME RAN OUT");
    showRunPanel();
}

void GameplayController::fuelStep() {
    if (!PetrolFiller) return;
    GameManager& gm = GameManager::Instance();
    eng::Image& gauge = *PetrolFiller;
    // The burn is a fixed step per frame and does not shrink with the time scale, so a pause needs
    // its own test here.
    if (!gm.PetrolFilling && !eng::Time::paused()) {
        gauge.fillAmount = std::clamp(gauge.fillAmount - 0.0003f, 0.0f, 1.0f);
        eng::Transform* frame = gauge.transform().parent();
        eng::AudioSource* warning = frame ? frame->gameObject().getComponent<eng::AudioSource>() : nullptr;
        if (gauge.fillAmount <= 0.5f) {
            // The warning pulse of the gauge's frame, with its beeping.
            warningPhase_ += eng::Time::deltaTime();
            // The frame swells from 1.0 to 1.12 and back about every 0.52 s, half a period of the
            // sine. It scales from PetrolGaugeRestScale and not from the current scale, so the
            // pulses do not add up.
            const float s = 1.0f + 0.12f * std::fabs(std::sin(warningPhase_ * 6.0f));
            if (frame) frame->setLocalScale(PetrolGaugeRestScale * glm::vec3(s, s, 1.0f));
            if (warning && !warning->enabled()) warning->setEnabled(true);
        } else {
            warningPhase_ = 0.0f;
            if (frame) frame->setLocalScale(PetrolGaugeRestScale);
            if (warning && warning->enabled()) warning->setEnabled(false);
        }
        if (gauge.fillAmount <= 0.0f) PetrolFailed();
    } else if (gm.PetrolFilling) {
        // Filling is per frame as well: an empty tank takes 100 frames, about 1.7 s at 60 frames a
        // second. Reaching the top clears the flag, and burning starts again on the next frame.
        gauge.fillAmount = std::clamp(gauge.fillAmount + 0.01f, 0.0f, 1.0f);
        if (gauge.fillAmount >= 1.0f) gm.PetrolFilling = false;
    }
}

void GameplayController::flyingStep(float dt) {
    setActive(FlyingFillbar, true);
    // The bar shows time already flown, so it grows from empty to full.
    if (FlyingLifeFillbar && FlyingTotelTime > 0.0f) FlyingLifeFillbar->fillAmount = _flyingcurrentTime / FlyingTotelTime;
    if (player) {
        glm::vec3 p = player->transform().position();
        if (p.y < 7.0f) {
            // The climb is a rate of 14 a second, about 0.23 per frame at 60 frames a second, so a
            // car starting at 0 is up in half a second. The last step may pass 7 slightly, after
            // which the height is left alone.
            p.y += 7.0f * std::min(1.0f, 2.0f * dt);
            if (playerRb) playerRb->setPosition(p);
            player->transform().setPosition(p);
            playercurrentYposition = p.y;
        }
    }
    _flyingcurrentTime += dt;
    // With a flight of 15 s the spawner goes off at 10 s and the flight ends at 15 s.
    if (_flyingcurrentTime >= FlyingTotelTime - 5.0f) setActive(FlyingCoinsSpawner, false);
    if (_flyingcurrentTime >= FlyingTotelTime) endFlying();
}

// Swaps the engine sound for the sound on the current car's wings, or back. The index is checked
// against CarWings first, so a car without wings changes only its engine sound.
void GameplayController::setWingAudio(bool flying) {
    if (!player) return;
    auto* pc = player->getComponent<PlayerControl>();
    if (auto* engine = player->getComponent<eng::AudioSource>()) engine->setEnabled(!flying);
    if (pc && car >= 0 && static_cast<size_t>(car) < pc->CarWings.size() && pc->CarWings[static_cast<size_t>(car)])
        if (auto* a = pc->CarWings[static_cast<size_t>(car)]->getComponent<eng::AudioSource>()) {
            a->setEnabled(flying);
            if (flying) a->play();
        }
}

void GameplayController::OnFly() {
    _isFly = true;
    setActive(FlyingCoinsSpawner, true);
    setWingAudio(true);
    if (player) {
        auto* pc = player->getComponent<PlayerControl>();
        if (pc && car >= 0 && static_cast<size_t>(car) < pc->CarWings.size() && pc->CarWings[static_cast<size_t>(car)]) {
            // The wings unfold from their folded width.
            eng::GameObject& wings = *pc->CarWings[static_cast<size_t>(car)];
            // The folded scale is taken once per flight. A second OnFly in mid-air would otherwise
            // record half-open wings as the size to go back to.
            if (!unfoldedWing_) {
                unfoldedWing_ = wings;
                foldedWingScale_ = wings.transform().localScale();
            }
            wingTween_ = eng::Tweens::scale(wings.transform(), glm::vec3(1.0f), 0.35f);
        }
        if (auto* fx = player->getComponent<PlayerFx>())
            if (fx->FlyingParticle) fx->FlyingParticle->setActive(true);
    }
}

// Closes a flight, whether its own time or the run clock ended it: the car is sent down, the wings
// fold, the engine sound returns and the flight timer goes back to 0 for the next one.
void GameplayController::endFlying() {
    // The vehicle's own roller is preferred to one found elsewhere in the scene, and the result is
    // kept in br.
    if (!br && player) br = player->getComponent<BarrelRoller>();
    if (!br) br = eng::GameObject::findObjectOfType<BarrelRoller>();
    if (br) br->HittoGround();
    setActive(FlyingFillbar, false);
    _isFly = false;
    // The tween must be gone before the folded scale is restored, or it would go on opening the
    // wings.
    if (wingTween_) {
        wingTween_->rewind();
        wingTween_->kill();
        wingTween_.reset();
    }
    if (unfoldedWing_) unfoldedWing_->transform().setLocalScale(foldedWingScale_);
    unfoldedWing_.reset();
    if (player) {
        if (auto* fx = player->getComponent<PlayerFx>())
            if (fx->FlyingParticle) fx->FlyingParticle->setActive(false);
    }
    setWingAudio(false);
    _flyingcurrentTime = 0.0f;
    startRoutine(HelicopterArming());
}

// Started at the beginning of the run and again after each flight, so 20 seconds pass before each
// arming.
eng::Routine GameplayController::HelicopterArming() {
    co_await eng::wait(20.0);
    _isHelicopterActive = true;
}

// The total is reset to the new remaining time, so a top-up shows a full bar: 12 s left plus 10 s
// reads as 22 of 22. The booster and magnet timers below work the same way.
void GameplayController::AddGameplayTime(float t) {
    gameplayTimeInSeconds += t;
    totalGameplayTime = gameplayTimeInSeconds;
}

void GameplayController::AddBoosterLifeTime(float t) {
    boosterLifeTime += t;
    maxBoosterLifeTime = boosterLifeTime;
}

void GameplayController::AddMagnetLifeTime(float t) {
    magnetLifeTime += t;
    maxMagnetLifeTime = magnetLifeTime;
}

void GameplayController::UpdateCoins() {
    if (totalCoinsText) totalCoinsText->setText(std::to_string(savedCoinBalance()));
}

void GameplayController::OnCheckpointPickedCallback() { SpawnNextCheckpoint(); }

void GameplayController::SpawnNextCheckpoint() {
    if (!checkpointPrefab) return;
    // Gates are spaced from the previous gate and not from the car. From 0, with a distance of 500
    // and no z offset, they stand at 500, 1000 and 1500. The stored z includes the offset, so a z
    // offset widens each gap.
    const glm::vec3 at = checkpointSpawnOffset + glm::vec3(0.0f, 0.0f, lastCheckpontPositionZ + nextCheckpointDistance);
    eng::GameObject* c = eng::instantiate(*checkpointPrefab, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    c->setActive(true);
    lastCheckpontPositionZ = c->transform().position().z;
}

void GameplayController::ChangePlayers() {
    ChangePlayercurrentTime = 0.0f;
    // The index goes 0, 1, 2 and back to 0. It picks both the child of the player to show and the
    // entry of CarWings, so the two orders must agree.
    car = (car + 1) % 3;
    if (!player) return;
    if (auto* fx = player->getComponent<PlayerFx>())
        if (fx->ChangePlayerActiveFx) fx->ChangePlayerActiveFx->play();
    auto* pc = player->getComponent<PlayerControl>();
    // The wings of every car go off first, and then only those of the new car come on.
    if (pc)
        for (auto& w : pc->CarWings)
            if (w) w->setActive(false);
    eng::Transform& t = player->transform();
    // Going from car 2 to car 0 hides child 2; otherwise the previous child is one lower.
    const size_t previous = static_cast<size_t>(car == 0 ? 2 : car - 1);
    if (t.childCount() > previous) t.child(previous)->gameObject().setActive(false);
    if (t.childCount() > static_cast<size_t>(car)) t.child(static_cast<size_t>(car))->gameObject().setActive(true);
    if (pc && static_cast<size_t>(car) < pc->CarWings.size() && pc->CarWings[static_cast<size_t>(car)])
        pc->CarWings[static_cast<size_t>(car)]->setActive(true);
}

void GameplayController::playClip(const std::string& clip) {
    if (audio_ && !clip.empty()) audio_->playOneShot(clip);
}

void GameplayController::CarAfterJumpEffects() {
    if (player)
        if (auto* fx = player->getComponent<PlayerFx>())
            if (fx->shieldActiveFx) fx->shieldActiveFx->play();
    playClip(JumpHit);
    // The landing plays at half speed until TimeScaleDelay sets the scale back to 1, so the two
    // belong together.
    eng::Time::setTimeScale(0.5f);
    invoke("TimeScaleDelay", 0.2);
}

void GameplayController::TimeScaleDelay() { eng::Time::setTimeScale(1.0f); }

void GameplayController::AudioListenerDelay() { eng::AudioListener::setPause(true); }

void GameplayController::OnLevelFailed() {
    // A car already stopped under its time-out panel has nothing left to lose.
    if (timedOut_ && runPanelShown_) return;
    startRoutine(FailureRoutine());
}

void GameplayController::showRunPanel() {
    // Set first, as both timeOutStep and OnLevelFailed test it to keep a finished run from ending
    // again.
    runPanelShown_ = true;
    playClip(LevelFailFX);
    if (runCoinsText) runCoinsText->setText(LevelCoinsText::describe(RunCoins()));
    if (runDistanceText) runDistanceText->setText(DescribeDistance(totalDistanceCovered));
    setActive(LevelFailed, true);
    // The delay gives the clip started above two seconds before the listener is paused.
    invoke("AudioListenerDelay", 2.0);
}

eng::Routine GameplayController::FailureRoutine() {
    GameManager& gm = GameManager::Instance();
    gm.currentGameState = GameState::END;
    failing_ = true;
    SaveRunCoins();
    setActive(GlassCrackImg, true);
    if (player && player->transform().childCount() > 0) player->transform().child(0)->gameObject().setActive(false);
    // Crash may already be set when the failure arrives; the sound and the vibration are then
    // skipped.
    if (!gm.Crash) {
        playClip(GlassBreakSound);
        gm.Crash = true;
        eng::Vibration::vibrate();
    }
    // Real time is used so that a slowed or stopped time scale cannot hold back the panel.
    co_await eng::waitRealtime(1.0);
    showRunPanel();
    setActive(player, false);
    LogEvents::Event("endless_mode_", "endless_modefail", "failed");
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::OnFailed, true);
}

void GameplayController::PetrolFailed() {
    // The picture and text are set before the failure starts, since showRunPanel fills in only the
    // coins and the distance.
    if (StatusImg) StatusImg->sprite = PetrolEnd;
    if (StatusText) StatusText->setText("PETROL FINISH");
    OnLevelFailed();
}

void GameplayController::Failed() { OnLevelFailed(); }

// The game state stays as it is and update keeps being called; the zero time scale is what holds
// the clocks.
void GameplayController::PauseGame() {
    eng::Time::setTimeScale(0.0f);
    eng::AudioListener::setPause(true);
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::OnPause, true);
}

void GameplayController::ResumeGame() {
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    Cobalt_AdsManager::ShowBanner();
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
}

void GameplayController::RetryLevel() {
    // The coins are written before the load starts; onDestroy then saves again only if the balance
    // has changed since.
    SaveRunCoins();
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
    setActive(LoadingScreen, true);
    eng::SceneManager::loadScene(eng::SceneManager::activeSceneBuildIndex());
}

void GameplayController::MainMenu() {
    SaveRunCoins();
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::forceStopAdaptive = true;
    Cobalt_AdsManager::HideAdaptiveBanner();
    setActive(LoadingScreen, true);
    eng::SceneManager::loadScene("MainMenu");
    LogEvents::Event("endless_mode_", "endless_modeend", "ended");
}

// Earnings are the growth of the balance since start: 250 then and 320 now gives 70. A balance
// that has dropped below its start gives 0, not a negative number.
int GameplayController::RunCoins() const { return std::max(0, savedCoinBalance() - startCoins_); }

// The division by 1000 turns metres into kilometres, so 1234 reads as "1.2 KM" and 3000 as "3 KM".
std::string GameplayController::DescribeDistance(float metres) { return oneDecimal(metres / 100.0 / 10.0) + " KM"; }

void GameplayController::SaveRunCoins() {
    // An unchanged balance is not written again, so the several exits that call this in a row cost
    // one save.
    if (!SaveData::Instance || SaveData::Instance->Coins == savedCoins_) return;
    // savedCoins_ moves only when the save succeeds, so after a failure the next call tries again.
    if (Cobalt_SaveLoad::SaveProgress()) savedCoins_ = SaveData::Instance->Coins;
}

} // namespace game
