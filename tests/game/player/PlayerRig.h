/*
 * Builds a complete handler scene in code for tests to drive frame by frame. SetUp installs hooks
 * that lead the game code to the fixture's own level controller, video provider and tutorial
 * component; a test then calls build() once and advances time with frames() or seconds(). The
 * hooks read fixture members when they are called, so a test can change the video or tutorial
 * state at any point. A requested video reward is parked in pendingReward until payReward() runs
 * it.
 */
#pragma once
// A level scene's player rig built in code: every form with its camera, control panel, back
// button and transformation effect, the transform buttons, spawners, HUD texts and panels, and
// the handler wired to all of them. A stand-in level controller follows the level rules the
// handler relies on (ring coins credited at every check, a won or lost result once), and the
// rewarded video can be made available and paid out by the test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/SaveFolderFixture.h"
#include "game/player/Handler.h"
#include "game/player/RewardedVideoLink.h"
#include "game/player/TransformationEffect.h"
#include "game/player/TutorialLink.h"

namespace game::test {

// Follows the level controller's check: every check credits the ring coins collected since
// the last one and saves; no objective left is a win, "Loose" a loss, each reported once.
struct StandInLevelController : ILevelController {
    // A loss is looked at before a win, so a check with the lost status and no objectives left
    // counts as lost. The flags are not cleared here, which keeps repeated checks from raising the
    // result counts again.
    void OnLevelCheck() override {
        ++checks;
        if (SaveData::Instance) {
            // Coins are added before the save below, so the saved progress already includes them.
            // Without a live handler the save still happens, with the balance unchanged.
            if (Handler* h = Handler::Instance.get()) SaveData::Instance->Coins += h->TakeUncreditedCoins();
            Cobalt_SaveLoad::SaveProgress();
        }
        if (GameManager::Instance().GameStatus == GameManager::LooseStatus) {
            if (!lost) ++lostResults;
            lost = true;
        } else if (GameManager::Instance().Objectives == 0) {
            if (!won) ++wonResults;
            won = true;
        }
    }
    // The pause action credits the same way.
    void Pause() { OnLevelCheck(); }
    void SwitchPlayer(int, bool) override {}
    void SetTimerPaused(bool) override {}
    // Counts calls to Pause() too, since that goes through the same check.
    int checks = 0;
    int wonResults = 0;
    int lostResults = 0;
    bool won = false;
    bool lost = false;
};

class PlayerRig : public SaveFolderTest {
protected:
    // The base fixture is set up first, then the hooks are installed. Each lambda captures this
    // and looks at the members on each call, not at the values they had during setup.
    void SetUp() override {
        SaveFolderTest::SetUp();
        setLevelControllerFinder([this]() -> ILevelController* { return &controller; });
        setRewardedVideoProvider({[this] { return videoAvailable; },
                                  [this](std::function<void()> action) { pendingReward = std::move(action); }});
        setTutorialControllerFinder([this]() -> eng::Component* { return tutorial; });
    }

    // The video and tutorial hooks point into this fixture, so they are emptied before the base
    // teardown and before the members they read are destroyed.
    void TearDown() override {
        setRewardedVideoProvider({});
        setTutorialControllerFinder({});
        SaveFolderTest::TearDown();
    }

    // The active flag is set before the caller adds components, so a component added to an object
    // made with active false starts out on an inactive object.
    eng::GameObject* make(const std::string& name, eng::GameObject* parent = nullptr, bool active = true) {
        eng::GameObject* o = eng::GameObject::create(name, parent);
        o->setActive(active);
        return o;
    }
    eng::GameObject* button(const std::string& name, eng::GameObject* parent, bool active = true) {
        eng::GameObject* o = make(name, parent, active);
        o->addComponent<eng::Button>();
        return o;
    }
    // The effect object starts inactive. Its Shell child is active in itself but stays hidden
    // until the parent is switched on.
    eng::GameObject* effect(const std::string& name) {
        eng::GameObject* o = make(name, nullptr, false);
        o->addComponent<TransformationEffect>();
        make("Shell", o);
        return o;
    }
    eng::Text* text(const std::string& name, eng::GameObject* parent) { return make(name, parent)->addComponent<eng::Text>(); }
    eng::AudioSource* sound(const std::string& name) {
        auto* s = make(name)->addComponent<eng::AudioSource>();
        s->clip = "coin";
        return s;
    }

    // Builds the rig and activates the handler; its first frame is the next step.
    Handler& build() {
        eng::GameObject* all = make("AllPlayers");
        robot = make("PlayerRobot", all);
        robot->transform().setPosition({10.0f, 0.0f, 20.0f});
        robot->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
        dolphin = make("DolphinRobot", all, false);
        drone = make("DroneRobot", all, false);
        car = make("PlayerCar", all, false);
        flying = make("FlyingObject", all, false);
        crocodile = make("CrocodileRobot", all, false);
        bike = make("BikeRobot", all, false);
        // Active in itself, yet out of the scene until the bike above it is activated.
        rider = make("Rider", bike);
        spaceship = make("SpaceshipRobot", all, false);

        eng::GameObject* canvas = make("Canvas");
        robotPanel = make("RobotPanel", canvas);
        eng::GameObject* bar = make("TransformBtnsParent", canvas);

        // Wired while inactive, as a loaded scene is: the handler wakes up with its fields set.
        handlerObject = make("Handler", nullptr, false);
        Handler& h = *handlerObject->addComponent<Handler>();
        h.AllPlayers = all;
        h.PlayerRobot = robot;
        h.PlayerRobotcamera = make("PlayerRobotcamera");
        h.PlayerRobotControls = make("PlayerRobotControls", robotPanel);
        // Takes the handler's fields by reference and fills them in place with four new inactive
        // objects. The name is only a prefix: "Water" gives WaterCamera, WaterControl,
        // RobotToWater and WaterBack.
        auto wire = [&](const std::string& name, eng::Ref<eng::GameObject>& camera, eng::Ref<eng::GameObject>& control,
                        eng::Ref<eng::GameObject>& effectRef, eng::Ref<eng::GameObject>& back) {
            camera = make(name + "Camera", nullptr, false);
            control = make(name + "Control", canvas, false);
            effectRef = effect("RobotTo" + name);
            back = button(name + "Back", canvas, false);
        };
        h.DolphinRobot = dolphin;
        wire("Water", h.DolphinCamera, h.DolphinControl, h.RobotToWater_Transformation, h.Transform_to_WaterToRobotButton);
        h.DroneRobot = drone;
        wire("Drone", h.DroneCamera, h.DroneControl, h.RobotToDrone_Transformation, h.Transform_DroneToRobotButton);
        h.PlayerCar = car;
        wire("Car", h.CarCamera, h.CarControl, h.RobotToCar_Transformation, h.Transform_CarToRobotButton);
        h.FlyingObject = flying;
        wire("Flying", h.FlyingCamera, h.FlyingControl, h.RobotToFlying_Transformation, h.Transform_FlyingToRobotButton);
        h.CrocodileRobot = crocodile;
        wire("Crocodile", h.CrocodileCamera, h.CrocodileControl, h.RobotToCrocodile_Transformation,
             h.Transform_CrocodileToRobotButton);
        h.BikeRobot = bike;
        // The bike and the spaceship are wired by hand because they get only a camera and controls
        // here, with no effect or back button.
        h.BikeCamera = make("BikeCamera", nullptr, false);
        h.BikeControls = make("BikeControls", canvas, false);
        h.SpaceshipRobot = spaceship;
        h.SpaceshipCamera = make("SpaceshipCamera", nullptr, false);
        h.SpaceshipControl = make("SpaceshipControl", canvas, false);

        h.Transform_to_Dolphinbutton = button("ToDolphin", bar);
        h.Transform_RobotToDroneButton = button("ToDrone", bar);
        h.Transform_to_Carbutton = button("ToCar", bar);
        h.Transform_RobotToFlyingButton = button("ToFlying", bar);
        h.Transform_to_Crocodilebutton = button("ToCrocodile", bar);
        h.bikeTransformBtn = button("ToBike", bar);
        h.TransformBtnsArray = {button("Extra1", bar), button("Extra2", bar)};
        h.TransformBtnsParent = bar;

        // One second of transformation; seconds(1.0) runs 61 frames, so it carries a test past the
        // end of it.
        h.TransformCompleteTime = 1.0f;
        h.WaterTransformPoint = make("WaterTransformPoint");
        h.WaterTransformPoint->transform().setPosition({50.0f, -230.0f, 60.0f});
        h.WaterBoundary = make("WaterBoundary");
        h.RobotEnemySpawner = make("RobotEnemySpawner");
        h.DroneEnemySpawner = make("DroneEnemySpawner");
        // The robot and drone spawners above start active, while the water, flying and crocodile
        // ones start switched off.
        h.WaterEnemySpawner = make("WaterEnemySpawner", nullptr, false);
        h.FlyingEnemySpawner = make("FlyingEnemySpawner", nullptr, false);
        h.CrocodileEnemySpawner = make("CrocodileEnemySpawner", nullptr, false);
        h.BikePickups = make("BikePickups");
        h.Map = make("Minimap")->addComponent<eng::Minimap>();
        h.Transformation_Sound = sound("TransformationSound");
        h.Source = sound("Ambient");
        h.groundSound = "coin";
        h.WaterSound = "blip";
        h.Environment = make("Environment", nullptr, false);
        h.NoVideoPanel = make("NoVideoPanel", canvas, false);
        h.TransformRewardedPanel = make("TransformRewardedPanel", canvas, false);

        h.levelkills = {3, 5, 8};
        // The text gets a panel of its own as parent, so a test can reach that panel through the
        // text.
        h.TotalKillsText = text("TotalKills", make("KillsPanel", canvas));
        h.PointsCountText = text("Points", make("PointsPanel", canvas));
        h.KillIcon = make("KillIcon", canvas, false);
        h.KillAmountText = text("KillAmount", canvas);
        // text() makes active objects, so this one is hidden afterwards to start in the same state
        // as KillIcon.
        h.KillAmountText->gameObject().setActive(false);
        h.CoinsText = text("Coins", canvas);
        h.healthBar = make("HealthBar", canvas)->addComponent<eng::Image>();
        h.MaxHealth = 100.0f;
        h.DamageShowImage = make("DamageFlash", canvas, false);

        // Has to exist before the texts and buttons below, which are created as its children.
        h.BikePanel = make("BikePanel", canvas, false);
        h.coinsRequired = 100;
        h.requiredCoins = text("Required", h.BikePanel.get());
        h.totalCoins = text("Balance", h.BikePanel.get());
        h.coinsBtn = button("CoinsBtn", h.BikePanel.get())->getComponent<eng::Button>();
        h.videoBtn = button("VideoBtn", h.BikePanel.get())->getComponent<eng::Button>();
        h.FadeIn = make("FadeIn", canvas, false);
        h.bikeStartSfx = sound("BikeStart");
        h.totalBikeTime = 30.0f;
        h.Timer_txt = text("TimerText", make("BikeTimerDisplay", canvas));
        h.CountDownSfx = sound("CountDown");
        handler = &h;
        // Has to stay the last step of the wiring: anything assigned after it would be missing
        // when the handler wakes.
        handlerObject->setActive(true);
        return h;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
    }
    // At least this much game (and real) time, in whole frames.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5) + 1); }

    // The video network pays out.
    void payReward() {
        // A failed assertion leaves only this function, so the calling test carries on.
        ASSERT_TRUE(pendingReward) << "no rewarded video was shown";
        // The action is moved out and the slot emptied before it runs, so a new video request made
        // by the action is kept instead of being wiped.
        auto action = std::move(pendingReward);
        pendingReward = nullptr;
        action();
    }

    // A null reference counts as not active, and so does an object whose own flag is on under an
    // inactive parent.
    static bool active(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }
    // Looks only at the interactable flag, so a hidden button can still count as clickable. The
    // object must carry a Button.
    static bool clickable(const eng::Ref<eng::GameObject>& o) { return o && o->getComponent<eng::Button>()->interactable; }

public: // the table tests name the rig's forms by member pointer
    eng::World world;
    StandInLevelController controller;
    bool videoAvailable = false;
    // Holds one action at a time; a second request before the payout replaces the first.
    std::function<void()> pendingReward;
    eng::Component* tutorial = nullptr;

    // This and the object pointers below are null until build() has run.
    Handler* handler = nullptr;
    eng::GameObject* handlerObject = nullptr;
    eng::GameObject *robot = nullptr, *dolphin = nullptr, *drone = nullptr, *car = nullptr, *flying = nullptr,
                    *crocodile = nullptr, *bike = nullptr, *rider = nullptr, *spaceship = nullptr, *robotPanel = nullptr;
};

} // namespace game::test
