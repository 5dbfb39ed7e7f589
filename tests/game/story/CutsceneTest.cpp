// The cutscene components: where each one leads, its skip button and flags, the skydive from
// the plane to the spaceship, the water scene's timings, and the staggered activation.
#include "StoryFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Environment.h"
#include "game/player/JoystickMove.h"
#include "game/story/CutSceneManager.h"
#include "game/story/CutScenePlane.h"
#include "game/story/CutSceneWater.h"
#include "game/story/CutscenePlayer.h"
#include "game/story/DolphinCutsceneHandler.h"
#include "game/story/EnableComponentsInOrder.h"
#include "game/story/EnableDisableEventHandler.h"
#include "game/story/SpacshipCutsceneHandler.h"

namespace game {
namespace {

using Cutscene = test::StoryTest;

// nextScene is called without a handler or a running scene, so this test checks the choice alone;
// the later tests check that the chosen scene really loads.
TEST_F(Cutscene, TheStoryCutsceneLeadsByModeAndRobotThroughTheTutorialUntilItIsDone) {
    using M = ModeType;
    // The table has three groups. A mode with a scene of its own gets it whatever the robot and
    // the tutorial flag: Crocodile with robot 0 and Dolphin with robot 2 both give
    // GamePlayDolphin. The next modes go to GamePlayTutorial while the tutorial is open, and
    // afterwards by robot: 0 Dolphin, 1 Shark, 2 Submrine, 3 JetSki. Robot 9 matches none of these
    // and gives an empty name, as do the last three modes even with robot 0.
    const struct {
        M mode;
        int player;
        bool tutorialDone;
        // Empty means there is no scene to go to; the mission mode case in the next test shows the
        // handler then stays where it is.
        const char* scene;
    } cases[] = {
        {M::DolphinMode, 2, false, "GamePlayDolphin"}, {M::CrocodileMode, 0, true, "GamePlayDolphin"},
        {M::JetSkeeMode, 0, false, "GamePlayJetSki"},  {M::SubmarineMode, 3, true, "GamePlaySubmrine"},
        {M::Shark, 0, false, "GamePlayShark"},         {M::WarMode, 1, false, "GamePlayTutorial"},
        {M::Endless, 3, false, "GamePlayTutorial"},    {M::WarMode, 0, true, "GamePlayDolphin"},
        {M::CarMode, 1, true, "GamePlayShark"},        {M::DroneMode, 2, true, "GamePlaySubmrine"},
        {M::FlyMode, 3, true, "GamePlayJetSki"},       {M::BikeMode, 9, true, ""},
        {M::MissionMode, 0, true, ""},                 {M::SpaceShipMode, 0, false, ""},
        {M::CareerMode, 0, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DolphinCutsceneHandler::nextScene(c.mode, c.player, c.tutorialDone), c.scene)
            << "mode " << static_cast<int>(c.mode) << ", robot " << c.player << ", tutorial done " << c.tutorialDone;
}

TEST_F(Cutscene, TheStoryCutsceneOffersSkipOnlyAfterTheTutorialAndItsEndLoadsTheNextScene) {
    // Each pass reloads the scene, which clears away the last pass's handler and buttons, and sets
    // the flag and the mode before the handler's first frame, because the skip button is decided
    // by then.
    for (int done : {0, 1}) {
        eng::SceneManager::loadSceneNow("Story");
        GameManager::ResetForTests();
        eng::SettingsStore::setInt("Tutorial", done);
        GameManager::Instance().TransformMode = ModeType::WarMode;
        auto* handler = make("Cutscene")->addComponent<DolphinCutsceneHandler>();
        handler->SkipBtn = make("Skip");
        handler->loadingScreen = make("Loading", false);
        frames(1);
        EXPECT_FALSE(GameManager::Instance().isCareerFirstSession);
        EXPECT_EQ(handler->SkipBtn->activeSelf(), done == 1);
        handler->EndCutscene();
        EXPECT_TRUE(handler->loadingScreen->activeSelf());
        // The load does not finish inside EndCutscene, which is why the loading screen can still
        // be read just above; thirty frames are enough for the new scene to become active.
        seconds(0.5);
        EXPECT_EQ(scene(), done ? "GamePlayDolphin" : "GamePlayTutorial");
    }
    // Mission mode: the loading screen shows and nothing loads.
    eng::SceneManager::loadSceneNow("Story");
    // The session was not reset after the loop, so it still holds WarMode and the tutorial still
    // counts as done. Without this line the handler would go on to GamePlayDolphin.
    GameManager::Instance().TransformMode = ModeType::MissionMode;
    auto* handler = make("Cutscene")->addComponent<DolphinCutsceneHandler>();
    handler->loadingScreen = make("Loading", false);
    frames(1);
    handler->EndCutscene();
    seconds(0.5);
    EXPECT_TRUE(handler->loadingScreen->activeSelf());
    EXPECT_EQ(scene(), "Story");
}

TEST_F(Cutscene, TheSpaceshipCutsceneClearsTheRunsFlagAndOffersSkipOnceSeenToItsEnd) {
    // Only the session is reset between the passes, not the settings store. The flag that
    // EndCutscene saves in run 0 is therefore still there in run 1, and that alone brings up the
    // skip button.
    for (int run = 0; run < 2; ++run) {
        eng::SceneManager::loadSceneNow("Story");
        GameManager::ResetForTests(); // a new run of the app
        auto* handler = make("Cutscene")->addComponent<SpacshipCutsceneHandler>();
        handler->SkipBtn = make("Skip");
        handler->loadingScreen = make("Loading", false);
        frames(1);
        EXPECT_FALSE(GameManager::Instance().isSpaceshipFirstSession);
        EXPECT_EQ(handler->SkipBtn->activeSelf(), run == 1) << "run " << run;
        handler->EndCutscene();
        // Read before another frame runs: the flag has to be stored by EndCutscene itself, not by
        // the scene change that follows.
        EXPECT_EQ(eng::SettingsStore::getInt("FirstTimeSpaceShipCutscene"), 1);
        EXPECT_TRUE(handler->loadingScreen->activeSelf());
        seconds(0.5);
        EXPECT_EQ(scene(), "GamePlaySpaceship") << "the scene's name matches whatever its letter case";
    }
}

TEST_F(Cutscene, TheCutToTheConversationComesItsWaitAfterActivation) {
    // The manager is made switched off so that its wait cannot begin yet. The 3 s that pass first
    // are longer than the 2 s wait, so a countdown running from creation would already have hidden
    // CutScene.
    auto* manager = make("Manager", false)->addComponent<CutSceneManager>();
    manager->CutScene = make("CutScene");
    manager->Conversation = make("Conversation", false);
    manager->Text = make("Text", false);
    manager->wait = 2.0f;
    seconds(3.0);
    EXPECT_TRUE(manager->CutScene->activeSelf()) << "nothing happens before activation";
    manager->gameObject().setActive(true);
    // 1.95 s and then 0.1 s put the checks at about 1.95 s and 2.05 s after activation, one on
    // each side of the 2 s wait.
    seconds(1.95);
    EXPECT_FALSE(manager->Conversation->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(manager->Conversation->activeSelf());
    EXPECT_TRUE(manager->Text->activeSelf());
    EXPECT_FALSE(manager->CutScene->activeSelf());
}

TEST_F(Cutscene, TheWaterSceneBlowsUpTheEnemyTransformsTheRobotAndLoadsTheTutorial) {
    eng::GameObject* player = make("Player");
    // A position away from the origin, so the later check proves that the transform animation was
    // moved to the player and did not just stay where it was made.
    player->transform().setPosition({4, -239.4f, 9});
    auto* water = player->addComponent<CutSceneWater>();
    water->Enemy = make("Enemy");
    water->BlastParticle = make("Blast", false);
    water->TransformAnimation = make("Transform", false);
    water->Loading = make("Loading", false);
    water->Conversationtext = make("Conversation");
    water->BlastDelay = 1.0f;
    // Both delays count from the start, not one after the other: the blast comes at 1 s and the
    // change at 2 s. Were they added up, the player would still be on at the 2.05 s check below.
    water->delay = 2.0f;
    frames(1);
    EXPECT_FALSE(water->Conversationtext->activeSelf());
    seconds(1.05);
    EXPECT_FALSE(water->Enemy->activeSelf());
    EXPECT_TRUE(water->BlastParticle->activeSelf());
    EXPECT_TRUE(player->activeSelf());
    seconds(1.0);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(water->TransformAnimation->activeSelf());
    EXPECT_EQ(water->TransformAnimation->transform().position(), glm::vec3(4, -239.4f, 9));
    // This brings the clock to about 5.95 s, just short of the load at 2 + 4 = 6 s.
    seconds(3.9);
    EXPECT_FALSE(water->Loading->activeSelf());
    EXPECT_EQ(scene(), "Story");
    // 4 s after the change, though the player is off, the loading screen shows and the
    // tutorial replaces the scene (and with it the loading screen).
    const eng::Ref<eng::GameObject> loading = water->Loading;
    // The loading screen is on only briefly before the new scene destroys it, so it is sampled
    // ahead of each step and the result kept. Once it is destroyed the reference turns false and
    // ends the loop; 40 frames, about 0.67 s, bound the wait.
    bool shown = false;
    for (int i = 0; i < 40 && loading; ++i) {
        shown = shown || loading->activeSelf();
        frames(1);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(scene(), "GamePlayTutorial");
}

// A plane with the player switched off inside it. CutScenePlane on the plane lets the player go,
// through Jump or the exit marker; CutscenePlayer then steers the fall and handles parachute and
// landing; GameStart on the plane's component finally swaps the player for the spaceship. The
// tests call these steps by hand, in that order.
class Skydive : public test::StoryTest {
protected:
    // The base set-up has to come first: it loads the scene in which these objects are made.
    void SetUp() override {
        StoryTest::SetUp();
        plane = make("Plane");
        plane->addComponent<eng::AudioSource>()->clip = "engine_hum";
        cutscene = plane->addComponent<CutScenePlane>();
        player = make("Player", false, plane);
        player->transform().setLocalPosition({0, -1, 2});
        auto* body = player->addComponent<eng::Rigidbody>();
        // With the engine's gravity off, the fall speed comes from the component alone, so it
        // stays at a steady 12 instead of growing.
        body->setUseGravity(false);
        // The order of the three sources matters, because they are told apart by index: the
        // parachute turns down source 0 and the landing plays source 2, which is why the clip goes
        // on the last one.
        player->addComponent<eng::AudioSource>();
        player->addComponent<eng::AudioSource>();
        player->addComponent<eng::AudioSource>()->clip = "coin";
        skydiver = player->addComponent<CutscenePlayer>();
        skydiver->horSpeed = 500.0f;
        skydiver->vertSpeed = 500.0f;
        skydiver->gravityMultiplier = 12.0f;
        stick = make("Stick")->addComponent<JoystickMove>();
        skydiver->joystickMove = stick;
        skydiver->Parachute = make("Canopy", false, player);
        skydiver->joyStick = make("JoystickPanel", false);
        skydiver->leftTrail = make("TrailL");
        skydiver->rightTrail = make("TrailR");
        skydiver->Objective = make("Objective", false);
        cutscene->Player = player;
        cutscene->PlayerCam = make("PlayerCam", false);
        cutscene->JumpBtn = make("JumpBtn", false);
        // Both components share this one panel: the plane's shows it at the drop and the
        // skydiver's hides it at the landing.
        cutscene->JoyStick = skydiver->joyStick;
        cutscene->EnvExit = make("EnvExit");
        cutscene->SkydiveMode = make("SkydiveMode");
        cutscene->SpaceMode = make("SpaceMode", false);
        cutscene->Spaceship = make("Spaceship", false);
        cutscene->TransformAnim = make("TransformAnim", false);
        frames(1);
    }
    // Makes a tagged trigger volume for a test to hand straight to onTriggerEnter, so nothing has
    // to fly through it. The component goes by the tag and switches the marker off.
    eng::Collider& marker(const std::string& tag) {
        eng::GameObject* o = make(tag);
        o->setTag(tag);
        return *o->addComponent<eng::BoxCollider>();
    }
    // Plain pointers, good only while their objects live. GameStart destroys the player, so after
    // the next frame neither player nor skydiver may be used; the last test asks cutscene->Player
    // instead.
    eng::GameObject *plane, *player;
    CutScenePlane* cutscene;
    CutscenePlayer* skydiver;
    JoystickMove* stick;
};

TEST_F(Skydive, LeavingTheAreaWithoutPressingJumpStillDropsThePlayer) {
    eng::Collider& enter = marker("EnvironmentEnter");
    cutscene->onTriggerEnter(enter);
    EXPECT_FALSE(enter.gameObject().activeSelf());
    EXPECT_TRUE(cutscene->JumpBtn->activeSelf()) << "the jump button comes up over the drop area";
    eng::Collider& exit = marker("EnvironmentExit");
    cutscene->onTriggerEnter(exit);
    EXPECT_FALSE(exit.gameObject().activeSelf());
    EXPECT_FALSE(cutscene->JumpBtn->activeSelf());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(cutscene->PlayerCam->activeSelf());
    EXPECT_EQ(player->transform().parent(), nullptr) << "out of the plane";
    // The plane stands at the origin, so the local offset and the world position are the same
    // numbers, and leaving the parent must keep the world position.
    EXPECT_EQ(player->transform().position(), glm::vec3(0, -1, 2)) << "where it was in the plane";
    EXPECT_FALSE(cutscene->EnvExit->activeSelf());
    EXPECT_TRUE(cutscene->JoyStick->activeSelf());
    EXPECT_FALSE(plane->getComponent<eng::AudioSource>()->isPlaying());
}

TEST_F(Skydive, TheFallSteersByTheJoystickNoFasterDiagonallyThanStraight) {
    cutscene->Jump();
    frames(1);
    auto* body = player->getComponent<eng::Rigidbody>();
    // The downward speed is gravityMultiplier in each row, so steering does not change it.
    // Sideways, the push is scaled down only when longer than 1: (1, 1) has length 1.414 and
    // becomes 0.7071 each way, times 10 gives 7.071, while 0.5 stays as it is and gives 5.
    const struct {
        float h, v;
        glm::vec3 velocity;
    } cases[] = {
        {0, 0, {0, -12, 0}},
        {0, 1, {0, -12, 10}},     // straight ahead: 500 x 0.02 s
        {-1, 0, {-10, -12, 0}},
        {0.5f, 0, {5, -12, 0}},   // half a push, half the speed
        {1, 1, {7.071f, -12, 7.071f}}, // the corner: held to one full push
    };
    for (const auto& c : cases) {
        eng::Input::setAxis(stick->axisX, c.h);
        eng::Input::setAxis(stick->axisY, c.v);
        // Two frames last about 0.033 s, longer than the 0.02 s step the speeds are worked out
        // with, so at least one step has seen the new axis values.
        frames(2);
        const glm::vec3 v = body->velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 0.01f) << c.h << "," << c.v;
        EXPECT_NEAR(v.y, c.velocity.y, 0.01f) << c.h << "," << c.v;
        EXPECT_NEAR(v.z, c.velocity.z, 0.01f) << c.h << "," << c.v;
    }
}

TEST_F(Skydive, TheParachuteOpensLandsAndTheRobotBecomesTheSpaceshipUnderTheNightSky) {
    cutscene->Jump();
    cutscene->NightSky.top = {0.01f, 0.02f, 0.09f, 1};
    frames(1);
    eng::Collider& chute = marker("Parachute");
    skydiver->onTriggerEnter(chute);
    EXPECT_FALSE(chute.gameObject().activeSelf());
    EXPECT_TRUE(skydiver->Parachute->activeSelf());
    EXPECT_FALSE(skydiver->leftTrail->activeSelf());
    EXPECT_FALSE(skydiver->rightTrail->activeSelf());
    EXPECT_EQ(player->getComponents<eng::AudioSource>()[0]->volume, 0.5f);

    eng::Collider& landing = marker("Landing");
    skydiver->onTriggerEnter(landing);
    EXPECT_FALSE(landing.gameObject().activeSelf());
    EXPECT_EQ(skydiver->Parachute->transform().parent(), nullptr) << "the canopy is left behind";
    EXPECT_FALSE(skydiver->joyStick->activeSelf());
    EXPECT_TRUE(player->getComponents<eng::AudioSource>()[2]->isPlaying()) << "the landing sound";
    // The checks at 0.9 s and 1.1 s enclose the one second between touching the landing marker and
    // being grounded; the canopy goes and the objective appears by the same time.
    seconds(0.9);
    EXPECT_FALSE(skydiver->isGrounded);
    seconds(0.2);
    EXPECT_TRUE(skydiver->isGrounded);
    EXPECT_FALSE(skydiver->Parachute->activeSelf());
    EXPECT_TRUE(skydiver->Objective->activeSelf());

    // Moved away from the drop point, so the animation and the spaceship can only match if they
    // take the player's place at the moment of GameStart.
    player->transform().setPosition({30, 2, 40});
    cutscene->GameStart();
    EXPECT_TRUE(cutscene->TransformAnim->activeSelf());
    EXPECT_EQ(cutscene->TransformAnim->transform().position(), glm::vec3(30, 2, 40));
    EXPECT_FALSE(cutscene->PlayerCam->activeSelf());
    cutscene->GameStart(); // a second call finds the player gone the moment the frame ends
    frames(1);
    EXPECT_FALSE(cutscene->Player) << "the skydiver is destroyed";
    // About 2.07 s after GameStart the ship has replaced the animation, but SkydiveMode is still
    // on; it gives way to SpaceMode by about 4.07 s.
    seconds(2.05);
    EXPECT_FALSE(cutscene->TransformAnim->activeSelf());
    EXPECT_TRUE(cutscene->Spaceship->activeSelf());
    // The player is long destroyed by now, so its position has to have been kept from before.
    EXPECT_EQ(cutscene->Spaceship->transform().position(), glm::vec3(30, 2, 40));
    EXPECT_EQ(eng::Environment::current().skyTop, glm::vec4(0.01f, 0.02f, 0.09f, 1));
    EXPECT_TRUE(cutscene->SkydiveMode->activeSelf());
    seconds(2.0);
    EXPECT_FALSE(cutscene->SkydiveMode->activeSelf());
    EXPECT_TRUE(cutscene->SpaceMode->activeSelf());
}

TEST_F(Cutscene, StaggeredActivationSwitchesOnInOrderThenRemovesItself) {
    eng::GameObject* holder = make("Stagger");
    auto* stagger = holder->addComponent<EnableComponentsInOrder>();
    std::vector<eng::GameObject*> parts;
    for (int i = 0; i < 4; ++i) {
        parts.push_back(make("Part" + std::to_string(i), false));
        stagger->componentsToEnableWithDelay.emplace_back(parts.back());
    }
    // The holder destroys itself, so its end is watched through a reference that turns false; the
    // plain pointer could not tell.
    const eng::Ref<eng::GameObject> self(holder);
    eng::Time::setTimeScale(0.0f); // real-time waits: it works while the game stands still
    // Two frames a wait (times a binary fraction can hold exactly): with four objects the
    // first comes on after one wait, the fourth after four, and the object goes after six.
    stagger->delayValue = 1.0f / 32.0f;
    const float dt = 1.0f / 64.0f;
    // The waits are counted from this frame on, so the frame numbers below leave it out.
    frames(1, dt); // the first frame
    frames(2, dt);
    EXPECT_TRUE(parts[0]->activeSelf());
    EXPECT_FALSE(parts[1]->activeSelf());
    // Seven frames, one short of the fourth object's 4 x 2 = 8.
    frames(5, dt);
    EXPECT_FALSE(parts[3]->activeSelf());
    frames(1, dt);
    EXPECT_TRUE(parts[3]->activeSelf());
    // Eleven frames, one short of the 6 x 2 = 12 after which the holder goes.
    frames(3, dt);
    EXPECT_TRUE(self);
    frames(1, dt);
    EXPECT_FALSE(self) << "the component's object is destroyed";
}

TEST_F(Cutscene, ActivationEventsFireOnEachSwitch) {
    // Made switched off, so both listeners are in place before the first switch that counts. On,
    // off, on then gives two and one, and since no frame runs, the events must fire inside
    // setActive itself.
    eng::GameObject* holder = make("Events", false);
    auto* events = holder->addComponent<EnableDisableEventHandler>();
    int enabled = 0, disabled = 0;
    events->onEnableEvent.addListener([&] { ++enabled; });
    events->onDisableEvent.addListener([&] { ++disabled; });
    holder->setActive(true);
    holder->setActive(false);
    holder->setActive(true);
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(disabled, 1);
}

} // namespace
} // namespace game
