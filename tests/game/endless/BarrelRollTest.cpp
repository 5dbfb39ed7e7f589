// Ramp jumps and barrel rolls: the ramp throws the car forward out of lane control, a roll
// trigger in the air spins it a number of turns chosen by its speed, and the landing brings it
// back to the lane height in 0.3 s and hands control back.
#include "EndlessFixture.h"

#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "game/endless/RampTruckTrigger.h"
#include "game/endless/RollTrigger.h"

namespace game::test {
namespace {

struct RollCountCase {
    float speed;
    int turns;
};

class RollCounts : public ::testing::TestWithParam<RollCountCase> {};

TEST_P(RollCounts, FasterCarsTurnMoreOften) {
    EXPECT_EQ(RollTrigger::FindRollCountByVelocity(GetParam().speed), GetParam().turns);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RollCounts, ::testing::Values(
    RollCountCase{40.0f, 3}, RollCountCase{40.5f, 1}, RollCountCase{59.9f, 1}, RollCountCase{60.0f, 3},
    RollCountCase{65.0f, 2}, RollCountCase{70.0f, 3}, RollCountCase{100.0f, 3}),
    [](const ::testing::TestParamInfo<RollCountCase>& i) {
        // Test names may hold no decimal point, so the speed is written in tenths: 40.5 becomes
        // "At405Tenths".
        return "At" + std::to_string(static_cast<int>(i.param.speed * 10)) + "Tenths";
    });

class Rolls : public EndlessRun {
protected:
    // build(false) stops before the first frame, so startGameplayTime is in place when the
    // controller first runs. The vehicle exists only after that frame, which is why the roller is
    // fetched last.
    void SetUp() override {
        EndlessRun::SetUp();
        build(false);
        gc->startGameplayTime = 100.0f;
        frames(1);
        roller = gc->player->getComponent<BarrelRoller>();
    }
    // A roll zone around the car now, with the car flying at `speed`.
    RollTrigger* zoneAtCar(float speed, RollDirection dir = RollDirection::Left) {
        // With lane control off, the velocity set next is not overwritten by the car's own
        // driving.
        car()->setEnabled(false);
        gc->playerRb->setVelocity({0.0f, 0.0f, speed});
        eng::GameObject* z = eng::GameObject::create("RollZone");
        // The zone is centred where the car will be one frame later: at speed 65 that is 1.08 m
        // ahead. Its 6 m length reaches 3 m either way, so the car is inside from the start.
        z->transform().setPosition(gc->player->transform().position() + glm::vec3(0.0f, 0.0f, speed / 60.0f));
        z->addComponent<eng::BoxCollider>()->setIsTrigger(true);
        z->getComponent<eng::BoxCollider>()->setSize({10.0f, 10.0f, 6.0f});
        RollTrigger* t = z->addComponent<RollTrigger>();
        t->rollDirection = dir;
        return t;
    }
    float zAngle() const { return gc->player->transform().eulerAngles().z; }
    BarrelRoller* roller = nullptr;
};

// Speed 65 gives two turns of 0.65 s, 1.3 s in all. The checks fall about half a turn in, about
// one and a half turns in (0.975 s), and after the end (1.375 s).
TEST_F(Rolls, ACarAtSixtyFiveTurnsTwiceInOnePointThreeSecondsThenLandsAndDrivesOn) {
    zoneAtCar(65.0f);
    frames(3);
    ASSERT_TRUE(roller->isDoingBarrelRoll);
    seconds(0.325); // half of the first turn
    // Half a turn is 180 degrees; the wide window of 150 to 230 allows for the frames already run
    // since the trigger.
    EXPECT_NEAR(zAngle(), 190.0f, 40.0f);
    seconds(0.65);  // into the second turn
    EXPECT_TRUE(roller->isDoingBarrelRoll);
    seconds(0.4);
    EXPECT_FALSE(roller->isDoingBarrelRoll) << "two turns of 0.65 s";
    // A level car may read just above 0 or just below 360 degrees, so both ends count.
    const float z = zAngle();
    EXPECT_TRUE(z < 1.0f || z > 359.0f) << "level again, at " << z;
    seconds(0.35);
    EXPECT_TRUE(car()->enabled()) << "lane control is back after the 0.3 s landing";
    EXPECT_NEAR(gc->player->transform().position().y, 0.6f, 0.01f);
}

TEST_F(Rolls, TooSlowForTheTriggerOrAlreadyRollingNothingHappens) {
    zoneAtCar(35.0f);
    frames(3);
    EXPECT_FALSE(roller->isDoingBarrelRoll);
    // Started directly, without a zone, so that a roll is under way for the second request.
    roller->DoBarrelRoll(RollAxies::Z, RollDirection::Left, 1);
    const glm::vec3 start = roller->initialRotation;
    // Five frames turn the car away from its start, so a restart that stored the rotation again
    // would show as a different value.
    frames(5);
    roller->DoBarrelRoll(RollAxies::X, RollDirection::Right, 3);
    EXPECT_EQ(roller->initialRotation, start) << "a second roll during a roll is ignored";
}

TEST_F(Rolls, ANeutralTriggerLevelsAndLandsTheCarWithoutTurningIt) {
    gc->player->transform().setPosition({0.0f, 4.0f, 5.0f});
    // Body and transform are moved together so that physics does not work from the old place.
    gc->playerRb->setPosition({0.0f, 4.0f, 5.0f});
    zoneAtCar(50.0f, RollDirection::Neutral);
    frames(3);
    ASSERT_TRUE(roller->isDoingBarrelRoll);
    float maxTurn = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // deltaAngle takes the short way round: a reading of 359.5 counts as half a degree, not as
        // nearly a full turn.
        maxTurn = std::max(maxTurn, std::fabs(eng::math::deltaAngle(0.0f, zAngle())));
    }
    EXPECT_LT(maxTurn, 1.0f);
    seconds(0.4);
    EXPECT_NEAR(gc->player->transform().position().y, 0.6f, 0.01f);
}

TEST_F(Rolls, TheLandingTakesAThirdOfASecondWhateverTheHeightAndKeepsTheCarsPlace) {
    // Index 3 in the fixture's lanes is x 3.5, the same x the car is placed at below.
    laneManager->currentLane = 3; // x 3.5, where the car comes down
    for (float height : {3.0f, 12.0f}) {
        seconds(0.6); // past the slow motion of the landing before
        gc->player->transform().setPosition({3.5f, height, 40.0f});
        gc->playerRb->setPosition({3.5f, height, 40.0f});
        car()->setEnabled(false);
        gc->playerRb->setVelocity(glm::vec3(0.0f));
        roller->HittoGround();
        // 16 frames are 0.27 s and 19 are 0.32 s, either side of the 0.3 s landing. Both heights
        // must fit the same window.
        frames(16);
        EXPECT_FALSE(car()->enabled()) << "still landing from " << height;
        frames(3);
        EXPECT_NEAR(gc->player->transform().position().y, 0.6f, 1e-3f);
        EXPECT_NEAR(gc->player->transform().position().x, 3.5f, 1e-3f);
        EXPECT_TRUE(car()->enabled());
    }
}

TEST_F(Rolls, ARampThrowsTheCarForwardOutOfLaneControlWithASecondOfBooster) {
    eng::GameObject* ramp = eng::GameObject::create("Ramp");
    eng::GameObject* pose = eng::GameObject::create("LaunchPose");
    pose->transform().setPosition({0.0f, 1.6f, 30.0f});
    ramp->addComponent<eng::BoxCollider>()->setIsTrigger(true);
    auto* t = ramp->addComponent<RampTruckTrigger>();
    t->_CarPosition = pose;
    t->Speed = 48.0f;
    // The ramp is moved onto the car once its pose and speed are set, so the first contact already
    // finds them.
    ramp->transform().setPosition(gc->player->transform().position());
    frames(2);
    EXPECT_TRUE(gc->Jump);
    EXPECT_FALSE(car()->enabled());
    // The tolerance covers the booster time used up in the two frames just run.
    EXPECT_NEAR(gc->boosterLifeTime, 1.0f, 0.05f);
    // The launch pose is at 1.6, so the car must be above 4.6.
    EXPECT_GT(gc->player->transform().position().y, 1.6f + 3.0f) << "lifted off the ramp";
    EXPECT_NEAR(gc->playerRb->velocity().z, 48.0f, 0.5f);
}

} // namespace
} // namespace game::test
