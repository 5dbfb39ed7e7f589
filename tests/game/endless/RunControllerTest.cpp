// The run controller: the clock and its checkpoints, the fuel gauge, the HUD's labels, the
// vehicle change, the flying phase, the failure sequence and the coins a run keeps.
#include "EndlessFixture.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Platform.h"
#include "game/core/GameManager.h"
#include "game/endless/Checkpointt.h"
#include "game/endless/Pickups.h"
#include "engine/physics/SphereCollider.h"

namespace game::test {
namespace {

// Plays whole runs in fast, fixed steps and checks how the gameplay controller's timers, gauges
// and labels lead to the end of a run. Many tests call build(false), set the start values and then
// step the first frame, in which the controller takes them up; a value set later would come too
// late for that start. From there a test changes the clock, the fuel, the position or the flight
// directly and steps just short of a limit and then past it. The run's state is read from the
// GameManager singleton through state(). The last test needs no run: it checks that checkpoint
// listeners go with their world.
GameState state() { return GameManager::Instance().currentGameState; }

TEST_F(EndlessRun, TheRunEndsWhenTheClockRunsOutUnlessACheckpointAddsTime) {
    build(false);
    gc->startGameplayTime = 2.0f;
    frames(1);
    seconds(1.0);
    EXPECT_EQ(state(), GameState::PLAYING);
    // About 1 s is left of the 2 s, so the clock now stands near 2 s again and the run lasts about
    // 3 s in all. The checks after 1.9 s and another 0.2 s fall on either side of that end.
    gc->AddGameplayTime(1.0f);
    EXPECT_FLOAT_EQ(gc->totalGameplayTime, gc->gameplayTimeInSeconds) << "the timer bar's reference is the new time";
    frames(1);
    EXPECT_NEAR(gc->gameplayTimerFillbar->value(), 1.0f, 0.02f) << "the bar jumps back to full";
    seconds(1.9);
    EXPECT_EQ(state(), GameState::PLAYING);
    seconds(0.2);
    EXPECT_EQ(state(), GameState::END);
    EXPECT_FALSE(failedPanel->activeSelf()) << "the end of the clock shows no failure";
    const float left = gc->gameplayTimeInSeconds;
    seconds(0.5);
    EXPECT_FLOAT_EQ(gc->gameplayTimeInSeconds, left) << "the run's timers freeze";
}

TEST_F(EndlessRun, AfterTheClockTheCarBrakesToAStopAndOnlyThenThePanelSaysTheTimeRanOut) {
    build(false);
    gc->startGameplayTime = 1.0f;
    // This sprite is what the status image has to show once the panel opens for a finished clock.
    gc->TimeOutEnd = "Pause";
    frames(1);
    gc->playerRb->setVelocity({0.0f, 0.0f, 40.0f}); // faster than the top speed, as after a booster
    seconds(1.1);
    ASSERT_EQ(state(), GameState::END);
    EXPECT_FALSE(failedPanel->activeSelf()) << "not while the car rolls on";
    const float rolling = gc->playerRb->velocity().z;
    EXPECT_GT(rolling, 20.0f);
    seconds(0.5);
    EXPECT_LT(gc->playerRb->velocity().z, rolling) << "it brakes";
    EXPECT_FALSE(failedPanel->activeSelf());
    eng::GameObject* token = eng::GameObject::create("FlyingToken");
    token->setTag("Flying");
    token->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    // Just ahead of the rolling car, so it drives into the token within a few frames while the run
    // is already over.
    token->transform().setPosition(gc->player->transform().position() + glm::vec3(0.0f, 0.0f, 2.0f));
    frames(3);
    EXPECT_FALSE(gc->_isFly) << "a Flying token on the way to the stop lifts nothing";
    // 40 km/h is about 11.1 m/s, hence 40 / 11.1 = 3.6 s; with the half second already braked, the
    // wait leaves room to spare.
    seconds(4.0); // 40 m/s at the default 40 km/h a second: 3.6 s
    EXPECT_FLOAT_EQ(gc->playerRb->velocity().z, 0.0f) << "to a stop, and never backwards";
    ASSERT_TRUE(failedPanel->activeSelf());
    EXPECT_EQ(gc->StatusText->text, "TIME RAN OUT");
    EXPECT_EQ(gc->StatusImg->sprite, "Pause");
    EXPECT_EQ(gc->playerSpeedText->text, "0 KMPH");
    EXPECT_EQ(gc->runDistanceText->text, gc->totalDistanceCoveredText->text);
    EXPECT_FALSE(glass->activeSelf()) << "nothing crashed";
    EXPECT_TRUE(gc->player->activeSelf()) << "the car stays where it stopped";
    // A failure reported after the end must not replace the clock's message. The wait is over a
    // second because a failure's panel follows its crash by that long.
    gc->OnLevelFailed(); // a car that runs into the stopped one
    seconds(1.1);
    EXPECT_FALSE(glass->activeSelf());
    EXPECT_EQ(gc->StatusText->text, "TIME RAN OUT");
}

TEST_F(EndlessRun, CheckpointsLieEveryThousandMetresAndEachAddsItsSeconds) {
    build(false);
    eng::GameObject* gate = eng::GameObject::create("Gate");
    gate->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    gate->addComponent<Checkpointt>()->timeToAddInSeconds = 10.0f;
    // Inactive, so the template itself hands out no seconds; only the gates made from it do.
    gate->setActive(false);
    gc->checkpointPrefab = gate;
    gc->checkpointSpawnOffset = {0.0f, 0.0f, 5.0f};
    frames(1);
    // The first gate lies at 1000 m plus the 5 m offset. The next is counted from this one, 1005 +
    // 1000 + 5 = 2010, so the offset adds up from gate to gate.
    EXPECT_FLOAT_EQ(gc->lastCheckpontPositionZ, 1005.0f);
    gc->player->transform().setPosition({0.0f, 0.6f, 1005.0f}); // the car drives through the gate
    // The body is moved along with the transform, so that the physics step finds the car at the
    // gate and does not go on from the old position.
    if (gc->playerRb) gc->playerRb->setPosition({0.0f, 0.6f, 1005.0f});
    const float before = gc->gameplayTimeInSeconds;
    frames(2);
    // The tolerance takes in the two frames that ran off the clock meanwhile, about 0.03 s.
    EXPECT_NEAR(gc->gameplayTimeInSeconds, before + 10.0f, 0.1f);
    EXPECT_FLOAT_EQ(gc->lastCheckpontPositionZ, 2010.0f) << "the next gate 1000 m on, plus the offset again";
}

TEST_F(EndlessRun, TheFuelDrainsEachFrameButNotWhilePausedOrFlyingAndARefillStopsAtFull) {
    build();
    frames(100);
    // One frame's drain has already happened before the hundred, which makes 101 x 0.0003 = 0.0303
    // and leaves 0.9697 of the tank.
    EXPECT_NEAR(fuel->fillAmount, 1.0f - 101 * 0.0003f, 1e-4f);
    const float level = fuel->fillAmount;
    eng::Time::setTimeScale(0.0f);
    frames(30);
    EXPECT_FLOAT_EQ(fuel->fillAmount, level) << "paused";
    eng::Time::setTimeScale(1.0f);
    gc->OnFly();
    frames(30);
    EXPECT_FLOAT_EQ(fuel->fillAmount, level) << "flying";
    // Lets the flight of about 3 s end, so that the refill is measured on the road.
    seconds(3.5);
    fuel->fillAmount = 0.3f;
    GameManager::Instance().PetrolFilling = true;
    // The gauge gains 0.01 a frame: 0.3 + 69 x 0.01 = 0.99. The normal drain is not taken off
    // meanwhile, as 69 frames of it would be 0.0207, far outside the tolerance. The next frames
    // reach 1 and clear the flag.
    frames(69);
    EXPECT_NEAR(fuel->fillAmount, 0.99f, 1e-3f);
    EXPECT_TRUE(GameManager::Instance().PetrolFilling);
    frames(2);
    EXPECT_FLOAT_EQ(fuel->fillAmount, 1.0f);
    EXPECT_FALSE(GameManager::Instance().PetrolFilling) << "the refill ends at full";
}

TEST_F(EndlessRun, LowFuelWarnsAndAnEmptyTankEndsTheRunWithPetrolFinish) {
    build();
    // One frame's drain of 0.0003 takes this to 0.4999, just under the half; the 0.0002 further
    // down is less than a frame's drain and so empties the tank.
    fuel->fillAmount = 0.5002f;
    frames(1);
    EXPECT_TRUE(fuelWarning->enabled()) << "half a tank sounds the warning";
    fuel->fillAmount = 0.0002f;
    frames(1);
    EXPECT_EQ(gc->StatusText->text, "PETROL FINISH");
    EXPECT_EQ(gc->StatusImg->sprite, gc->PetrolEnd);
    EXPECT_EQ(state(), GameState::END);
    seconds(1.05);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_FALSE(gc->player->activeSelf()) << "the car is gone under the panel";
}

TEST_F(EndlessRun, TheLabelsShowDistanceInKilometresAndSpeedAsFourTimesMetresPerSecond) {
    build();
    gc->player->transform().setPosition({0.0f, 0.6f, 1200.0f});
    if (gc->playerRb) {
        gc->playerRb->setPosition({0.0f, 0.6f, 1200.0f});
        gc->playerRb->setVelocity({0.0f, 0.0f, 20.0f});
    }
    car()->setEnabled(false); // hold the car still at 20 m/s for the reading
    // Called directly instead of stepping the world, so position and velocity are still exactly
    // those set above: 1200 m reads 1.2 and 20 m/s reads 20 x 4 = 80.
    gc->update();
    EXPECT_EQ(gc->totalDistanceCoveredText->text, "1.2 KM");
    EXPECT_EQ(gc->playerSpeedText->text, "80 KMPH");
}

TEST_F(EndlessRun, TheRunAsksTheDisplayForSixtyFramesASecondForItsPerFrameFuel) {
    // The frame rate is a setting of the whole application, so it is cleared before the test to
    // prove that the run sets it, and cleared afterwards for the other tests. At 60 frames the
    // drain is 0.018 a second; at 120 it would be double.
    eng::Application::setTargetFrameRate(0);
    build();
    frames(1);
    EXPECT_EQ(eng::Application::targetFrameRate(), 60) << "a faster display would burn the tank faster";
    eng::Application::setTargetFrameRate(0);
}

TEST_F(EndlessRun, AVehicleChangeShowsTheNextBodyAndTheTokenHidesForThreeSeconds) {
    build(false);
    eng::GameObject* token = eng::GameObject::create("Token");
    token->setTag("ChangePlayer");
    frames(1);
    // Longer than the 3 s a token stays hidden, so it is surely showing before the change is
    // tried.
    seconds(3.1);
    EXPECT_TRUE(token->activeSelf());
    gc->ChangePlayers();
    frames(1);
    EXPECT_FALSE(token->activeSelf());
    // The bodies are the player's children 0 to 2, and CarWings uses the same index.
    eng::Transform& v = gc->player->transform();
    EXPECT_FALSE(v.child(0)->gameObject().activeSelf());
    EXPECT_TRUE(v.child(1)->gameObject().activeSelf());
    EXPECT_TRUE(car()->CarWings[1]->activeSelf());
    EXPECT_FALSE(car()->CarWings[0]->activeSelf());
    seconds(2.8);
    EXPECT_FALSE(token->activeSelf()) << "no second change within 3 s";
    seconds(0.3);
    EXPECT_TRUE(token->activeSelf());
    // The first change went from body 0 to 1; these two go on to 2 and back to 0. Called directly,
    // they do not depend on the token being visible.
    gc->ChangePlayers();
    gc->ChangePlayers();
    EXPECT_EQ(gc->car, 0) << "three bodies in turn";
    EXPECT_TRUE(v.child(0)->gameObject().activeSelf());
    EXPECT_FALSE(v.child(2)->gameObject().activeSelf());
}

TEST_F(EndlessRun, AFlyingPhaseClimbsToSevenMetresLandsAfterItsTimeAndArmsTheHelicopterAgain) {
    build(false);
    // The steps below add up to about 44 s, so the clock must be long enough not to end the run
    // before the helicopter is armed again.
    gc->startGameplayTime = 100.0f;
    frames(1);
    seconds(20.1);
    EXPECT_TRUE(gc->_isHelicopterActive) << "armed 20 s into the run";
    // Cleared by hand, so that the flag seen at the end can only come from a new arming.
    gc->_isHelicopterActive = false;
    eng::Transform& wings = car()->CarWings[0]->transform();
    wings.setLocalScale({0.05f, 1.0f, 1.0f}); // folded, as the scene's are
    gc->OnFly();
    seconds(1.5);
    EXPECT_NEAR(gc->player->transform().position().y, 7.0f, 0.2f);
    EXPECT_FLOAT_EQ(wings.localScale().x, 1.0f) << "the wings unfolded";
    seconds(1.6);
    EXPECT_FALSE(gc->_isFly);
    EXPECT_FLOAT_EQ(wings.localScale().x, 0.05f) << "and folded again on landing";
    seconds(0.4);
    EXPECT_NEAR(gc->player->transform().position().y, 0.6f, 0.05f) << "back at the lane height";
    // The flight ends about 3 s after OnFly, so 0.5 s of the new wait has passed already: this
    // reaches 19.5 s, and the next step passes 20 s.
    seconds(19.0);
    EXPECT_FALSE(gc->_isHelicopterActive);
    seconds(1.2);
    EXPECT_TRUE(gc->_isHelicopterActive) << "armed again 20 s after the landing";
}

TEST_F(EndlessRun, AFlightTheClockEndsComesDownToTheRoad) {
    build(false);
    gc->startGameplayTime = 2.0f;
    frames(1);
    eng::Transform& wings = car()->CarWings[0]->transform();
    wings.setLocalScale({0.05f, 1.0f, 1.0f});
    gc->FlyingFillbar = eng::GameObject::create("FlyingBar");
    seconds(0.5);
    gc->OnFly();
    seconds(1.0);
    EXPECT_GT(gc->player->transform().position().y, 5.0f) << "up in the air";
    // OnFly came 0.5 s into a 2 s clock, so time runs out about halfway through the 3 s flight,
    // with the car still high up.
    seconds(0.6);
    ASSERT_EQ(GameManager::Instance().currentGameState, GameState::END) << "the clock has run out mid-flight";
    EXPECT_FALSE(gc->_isFly);
    EXPECT_FALSE(gc->FlyingFillbar->activeSelf());
    // The run's timers are frozen by now, so the descent and the folding must not depend on the
    // flight's own time running out.
    seconds(0.5);
    EXPECT_NEAR(gc->player->transform().position().y, 0.6f, 0.05f) << "back at the lane height, not hanging in the air";
    EXPECT_FLOAT_EQ(wings.localScale().x, 0.05f) << "wings folded";
}

TEST_F(EndlessRun, ASecondFailureCracksTheGlassSilently) {
    build();
    // The counter covers the whole process, so the test compares with its value at the start and
    // not with zero.
    const int vibrations = eng::Vibration::count();
    gc->Failed();
    EXPECT_TRUE(GameManager::Instance().Crash);
    EXPECT_EQ(eng::Vibration::count(), vibrations + 1);
    seconds(1.1);
    build(); // the retry: a new run while the app keeps running
    // Hidden again, so that the check below sees the crack of the second failure and not what the
    // first one left.
    glass->setActive(false);
    gc->Failed();
    EXPECT_TRUE(glass->activeSelf());
    EXPECT_EQ(eng::Vibration::count(), vibrations + 1) << "no second vibration";
}

TEST_F(EndlessRun, TheFailurePanelTellsTheCoinsOfThisRunAndHowFarItWent) {
    startUp();
    // Set before build(), because the run counts its coins from the balance it starts with: 112 -
    // 100 gives the +12 on the panel.
    SaveData::Instance->Coins = 100; // coins from earlier play are not the run's
    GameManager::Instance().Initialized = true;
    build();
    for (float value : {7.0f, 5.0f}) {
        eng::GameObject* c = eng::GameObject::create("Coin");
        c->addComponent<eng::SphereCollider>()->setIsTrigger(true);
        c->addComponent<Pickups>()->pickupValue = value;
        c->transform().setPosition(gc->player->transform().position());
        frames(3);
    }
    ASSERT_EQ(SaveData::Instance->Coins, 112) << "both coins were picked up";
    gc->player->transform().setPosition({0.0f, 0.6f, 1200.0f});
    if (gc->playerRb) gc->playerRb->setPosition({0.0f, 0.6f, 1200.0f});
    // With the car's driving switched off it stays at 1200 m, so the panel and the HUD read the
    // same distance.
    car()->setEnabled(false);
    frames(1);
    gc->Failed();
    EXPECT_FALSE(failedPanel->activeSelf());
    seconds(1.05);
    ASSERT_TRUE(failedPanel->activeSelf());
    EXPECT_EQ(gc->runCoinsText->text, "+12 COINS");
    EXPECT_EQ(gc->runDistanceText->text, "1.2 KM");
    EXPECT_EQ(gc->runDistanceText->text, gc->totalDistanceCoveredText->text) << "the panel reads as the HUD did";
}

// The coins of a run reach the save file however the run ends.
struct WayOut {
    const char* what;
    // A plain function pointer, so the lambdas in the rows can capture nothing and receive the
    // controller as their argument.
    void (*leave)(GameplayController&);
};

class CoinsOfARun : public EndlessRun, public ::testing::WithParamInterface<WayOut> {};

TEST_P(CoinsOfARun, AreSavedWhenTheRunIsOver) {
    startUp();
    SaveData::Instance->Coins = 100;
    // Writes the 100 to the file first, so that the later readings tell an old balance in the file
    // from a new one in memory.
    Cobalt_SaveLoad::SaveProgress();
    GameManager::Instance().Initialized = true;
    build(false);
    // Long enough for the four frames of picking up the coin, about 0.07 s, and short enough for a
    // single one-second step to run it out.
    gc->startGameplayTime = 0.3f;
    frames(1);
    eng::GameObject* c = eng::GameObject::create("Coin");
    c->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    c->addComponent<Pickups>()->pickupValue = 7.0f;
    c->transform().setPosition(gc->player->transform().position());
    frames(3);
    ASSERT_EQ(SaveData::Instance->Coins, 107) << "the coin was picked up";
    EXPECT_EQ(readSaveJson()["Coins"], 100) << "not saved while the run goes on";
    GetParam().leave(*gc);
    frames(2);
    EXPECT_EQ(readSaveJson()["Coins"], 107);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, CoinsOfARun, ::testing::Values(
    WayOut{"TheClockRunsOut", [](GameplayController&) { eng::World::current().step(1.0f); }},
    WayOut{"TheRunFails", [](GameplayController& g) { g.OnLevelFailed(); }},
    WayOut{"ThePlayerLeavesForTheMainMenu", [](GameplayController& g) { g.MainMenu(); }}),
    [](const ::testing::TestParamInfo<WayOut>& i) { return std::string(i.param.what); });

// A world torn down without disabling its objects (the app closing, a test's fixture) must not
// leave its gate listeners behind: the next world's gate would call into freed components.
TEST(CheckpointEvent, AWorldTornDownTakesItsListenersWithIt) {
    // Declared outside the inner block because the listener holds a reference to it: a listener
    // that outlived its world would then raise this count instead of writing to a dead variable.
    int calls = 0;
    {
        eng::World first;
        Checkpointt::Subscribe([&calls] { ++calls; });
        Checkpointt::OnCheckpointPicked();
        ASSERT_EQ(calls, 1);
    }
    eng::World next;
    int nextCalls = 0;
    // The id is kept here because this listener is removed by hand; the first one's is dropped, as
    // its world's end has to remove it.
    const int id = Checkpointt::Subscribe([&nextCalls] { ++nextCalls; });
    Checkpointt::OnCheckpointPicked();
    EXPECT_EQ(calls, 1) << "the torn-down world's listener was called";
    EXPECT_EQ(nextCalls, 1);
    Checkpointt::Unsubscribe(id);
    Checkpointt::OnCheckpointPicked();
    EXPECT_EQ(nextCalls, 1) << "an unsubscribed listener was called";
}

} // namespace
} // namespace game::test
