/*
 * Builds a complete endless run in code and steps it at a fixed rate. A test calls build(), which
 * makes a new world, wires lanes, managers, HUD and vehicle template into the controller, and by
 * default runs one frame. In that frame the controller spawns the vehicle, which tests then reach
 * through gc->player or car(). With build(false) a test can change the controller's settings
 * before that first frame and then run it itself. After that, frames() and seconds() move the run
 * on, and the tests read the results from the shared pointers.
 */
#pragma once
// A small endless road for the run's tests: five lanes, the lane and input managers, the run
// controller with its HUD labels and bars, and a vehicle template like the scene's (three
// bodies, the booster's sound, wings), spawned by the controller on the first frame.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/endless/BarrelRoller.h"
#include "game/endless/GameplayController.h"
#include "game/endless/InputManager.h"
#include "game/endless/LaneManager.h"
#include "game/endless/PlayerControl.h"
#include "game/endless/PlayerFx.h"
#include "../core/SaveFolderFixture.h"

namespace game::test {

// SetUp does not build the run: a derived fixture or test has to call build() before it steps the
// world or uses the pointers below.
class EndlessRun : public SaveFolderTest {
protected:
    // The base fixture goes first. Ads, input and project tags are not part of the world, so they
    // are put in order here, before build() creates one.
    void SetUp() override {
        SaveFolderTest::SetUp();
        Cobalt_AdsManager::ResetForTests();
        eng::Input::reset();
        for (const char* tag : {"Traffic", "Flying", "ChangePlayer"}) eng::Project::addTag(tag);
    }
    // Takes things down in the reverse order: the world and its components go while the base
    // fixture's setup still stands.
    void TearDown() override {
        eng::Input::reset();
        world.reset();
        SaveFolderTest::TearDown();
    }

    // Lane centres 3.5 apart; index 2 is the middle lane at x 0, where the vehicle spawns.
    static constexpr float kLanes[5] = {-7.0f, -3.5f, 0.0f, 3.5f, 7.0f};

    // Builds the run; `go` runs its first frame (the controller spawns the vehicle).
    void build(bool go = true) {
        // The old world is destroyed before the new one is made. The assignment alone would
        // construct the second world while the first was still alive.
        world.reset();
        world = std::make_unique<eng::World>();
        eng::GameObject* lanes = eng::GameObject::create("Lanes");
        std::vector<eng::Ref<eng::GameObject>> markers;
        for (int i = 0; i < 5; ++i) {
            eng::GameObject* l = eng::GameObject::create("Lane" + std::to_string(i), lanes);
            l->transform().setPosition({kLanes[i], 0.6f, 0.0f});
            // Added from left to right, so a marker's index is its lane number and matches kLanes.
            markers.push_back(l);
        }
        laneManager = eng::GameObject::create("LaneManager")->addComponent<LaneManager>();
        laneManager->totalLanes = markers;
        input = eng::GameObject::create("InputManager")->addComponent<InputManager>();
        spawn = eng::GameObject::create("Spawn0");
        spawn->transform().setPosition({0.0f, 0.6f, 0.0f});

        eng::GameObject* canvas = eng::GameObject::create("Canvas");
        auto textAt = [&](const char* n) { return eng::GameObject::create(n, canvas)->addComponent<eng::Text>(); };
        auto imageAt = [&](const char* n, eng::GameObject* parent) {
            auto* i = eng::GameObject::create(n, parent)->addComponent<eng::Image>();
            i->fillMethod = eng::FillMethod::Horizontal;
            return i;
        };
        eng::GameObject* fuelFrame = eng::GameObject::create("Fuel", canvas);
        fuelWarning = fuelFrame->addComponent<eng::AudioSource>();
        // The warning starts silent beside a full fuel bar, so a test can tell when the run
        // switches it on.
        fuelWarning->setEnabled(false);
        fuel = imageAt("FuelFill", fuelFrame);
        fuel->fillAmount = 1.0f;
        failedPanel = eng::GameObject::create("LevelFailed", canvas);
        // Hidden at the start, like the cracked glass below, so that finding it active means the
        // run showed it.
        failedPanel->setActive(false);
        glass = eng::GameObject::create("GlassCrack", canvas);
        glass->setActive(false);

        eng::GameObject* gcObject = eng::GameObject::create("GameController");
        gcObject->addComponent<eng::AudioSource>();
        gc = gcObject->addComponent<GameplayController>();
        // One vehicle and one spawn point leave index 0 as the sole choice, so each test starts
        // with the same car in the same place.
        gc->players = {vehicleTemplate()};
        gc->spawnPoint = {spawn};
        gc->totalCoinsText = textAt("Coins");
        gc->gameplayTimerText = textAt("Timer");
        gc->totalDistanceCoveredText = textAt("Distance");
        gc->playerSpeedText = textAt("Speed");
        gc->HitCount = textAt("Hits");
        gc->StatusText = textAt("Status");
        gc->runCoinsText = textAt("RunCoins");
        gc->runDistanceText = textAt("RunDistance");
        gc->StatusImg = imageAt("StatusImg", canvas);
        gc->gameplayTimerFillbar = eng::GameObject::create("TimerBar", canvas)->addComponent<eng::Slider>();
        gc->boosterLifeFillbar = imageAt("Booster", canvas);
        gc->magnetLifeFillbar = imageAt("Magnet", canvas);
        gc->PetrolFiller = fuel;
        gc->LevelFailed = failedPanel;
        gc->GlassCrackImg = glass;
        // Runs last, when all references are set, because the controller's first frame already
        // uses the template and the spawn point.
        if (go) frames(1);
    }

    // Makes the vehicle that the controller spawns from. Tests should act on gc->player, not on
    // this object.
    eng::GameObject* vehicleTemplate() {
        eng::GameObject* v = eng::GameObject::create("Vehicle");
        v->setTag("Player");
        auto* rb = v->addComponent<eng::Rigidbody>();
        rb->setUseGravity(false);
        // Without gravity, and with height and rotation frozen, physics alone neither drops nor
        // tips the car, so the heights and angles seen in tests come from the game's code.
        rb->setConstraints(eng::FreezePositionY | eng::FreezeRotation);
        v->addComponent<eng::BoxCollider>()->setSize({2.0f, 1.2f, 4.2f});
        v->addComponent<eng::AudioSource>();
        // Only the first of the three bodies is active, and the same holds for the wings below.
        for (int i = 0; i < 3; ++i) eng::GameObject::create("Body" + std::to_string(i), v)->setActive(i == 0);
        eng::GameObject::create("BoosterAudio", v)->addComponent<eng::AudioSource>();
        std::vector<eng::Ref<eng::GameObject>> wings;
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* w = eng::GameObject::create("Wings" + std::to_string(i), v);
            // The wing sounds start disabled, even on the active first pair.
            w->addComponent<eng::AudioSource>()->setEnabled(false);
            w->setActive(i == 0);
            wings.push_back(w);
        }
        auto* pc = v->addComponent<PlayerControl>();
        pc->CarWings = wings;
        pc->topSpeed = 150.0f;
        pc->currentSpeed = 40.0f;
        v->addComponent<PlayerFx>();
        v->addComponent<BarrelRoller>();
        // Switched off only after all parts and values are in place, so the template itself does
        // not drive in the test world.
        v->setActive(false);
        return v;
    }

    // Looked up on every call, so it follows gc->player if that changes; null as long as no
    // vehicle has been spawned.
    PlayerControl* car() const { return gc->player ? gc->player->getComponent<PlayerControl>() : nullptr; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
    }
    // Rounds to the nearest whole frame: 0.65 s is 39 frames. Without the added half, a product
    // that lands just under a whole number would lose a frame.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::unique_ptr<eng::World> world;
    // These plain pointers refer to objects of the world made by the latest build(); another
    // build() replaces them, so don't keep copies across it.
    LaneManager* laneManager = nullptr;
    InputManager* input = nullptr;
    GameplayController* gc = nullptr;
    eng::GameObject* spawn = nullptr;
    eng::Image* fuel = nullptr;
    eng::AudioSource* fuelWarning = nullptr;
    eng::GameObject* failedPanel = nullptr;
    eng::GameObject* glass = nullptr;
};

} // namespace game::test
