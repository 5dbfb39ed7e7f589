// Lane driving: left and right with hold-to-repeat, steering into the chosen lane, and crashes
// with traffic (what they cost, how the car and the traffic vehicle react).
#include "EndlessFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/kit/TrafficVehicle.h"
#include "engine/physics/Collision.h"
#include "game/core/GameManager.h"

namespace game::test {
namespace {

// Checks lane input and crash handling on the run that the EndlessRun fixture builds. The input
// tests set buttons and axes, step a counted number of frames and read the lane manager's
// currentLane; logCount searches the log history to find inputs that leave the lane unchanged. The
// Crashes fixture adds a traffic system on the same lanes and passes hand-made collisions straight
// to the car, so the contact normal is exactly the one under test. build() has to come first, as
// the tests work on the car and lane manager it sets up.
int logCount(const std::string& text) {
    int n = 0;
    for (const auto& l : eng::Log::history())
        if (l.text == text) ++n;
    return n;
}

// The car starts in lane 2, so two moves reach the edge. Eleven frames after the press fall just
// short of 0.2 s and thirteen pass it, which pins the first repeat between them.
TEST_F(EndlessRun, HoldingLeftMovesOneLaneAtOnceThenOneEveryFifthOfASecondToTheEdge) {
    build();
    eng::Log::clearHistory();
    eng::Input::setButton("LEFT", true);
    frames(1);
    EXPECT_EQ(laneManager->currentLane, 1) << "the press acts at once";
    frames(11);
    EXPECT_EQ(laneManager->currentLane, 1) << "no repeat before 0.2 s";
    frames(2);
    EXPECT_EQ(laneManager->currentLane, 0) << "the first repeat after 0.2 s";
    seconds(0.6);
    EXPECT_EQ(laneManager->currentLane, 0) << "the edge lane holds";
    // Two inputs take the car from lane 2 to lane 0, so a count of four proves that at least two
    // more were taken at the edge.
    EXPECT_GE(logCount("Left Input..."), 4) << "repeats at the edge still count as inputs";
    eng::Input::setButton("LEFT", false);
    frames(1);
    seconds(1.0);
    EXPECT_NEAR(gc->player->transform().position().x, kLanes[0], 0.3f) << "the car steered into the lane";
}

TEST_F(EndlessRun, BothDirectionsInOneFrameGoLeftAndTheArrowKeysCountToo) {
    build();
    eng::Input::setButton("LEFT", true);
    eng::Input::setButton("RIGHT", true);
    frames(1);
    EXPECT_EQ(laneManager->currentLane, 1);
    eng::Input::setButton("LEFT", false);
    eng::Input::setButton("RIGHT", false);
    // A frame with nothing pressed lies between the two directions, so that the axis counts as a
    // new press and not as a hold.
    frames(1);
    eng::Input::setAxis("Horizontal", 1.0f);
    frames(1);
    EXPECT_EQ(laneManager->currentLane, 2) << "the Horizontal axis (arrow keys, stick) with keyboard controls on";
    // The axis goes back to zero for a frame first; otherwise the unchanged lane below could come
    // from a held direction instead of the switched-off keyboard.
    eng::Input::setAxis("Horizontal", 0.0f);
    input->keyboardControls = false;
    frames(1);
    eng::Input::setAxis("Horizontal", 1.0f);
    frames(1);
    EXPECT_EQ(laneManager->currentLane, 2) << "touch controls read only the lane buttons";
}

TEST_F(EndlessRun, WhileThePauseCardIsUpNeitherTheArrowsNorTheLaneButtonsMoveTheCar) {
    build();
    eng::Time::setTimeScale(0.0f);
    eng::Input::setAxis("Horizontal", 1.0f);
    frames(1);
    EXPECT_EQ(laneManager->currentLane, 2) << "an arrow key while paused changes nothing";
    eng::Input::setAxis("Horizontal", 0.0f);
    frames(1);
    eng::Input::setButton("LEFT", true);
    frames(30);
    EXPECT_EQ(laneManager->currentLane, 2) << "nor a lane button pressed and held";
    // The button has been down for 30 paused frames, about 0.5 s. If they counted towards the 0.2
    // s delay, the car would move in the first frame after the resume.
    eng::Time::setTimeScale(1.0f);
    frames(1);
    EXPECT_EQ(laneManager->currentLane, 2) << "a direction held through the resume is not a new press";
    frames(12);
    EXPECT_EQ(laneManager->currentLane, 1) << "it repeats 0.2 s on, as any hold";
    eng::Input::setButton("LEFT", false);
}

// A traffic vehicle of a little traffic system on the same lanes, for the crash tests.
class Crashes : public EndlessRun {
protected:
    void SetUp() override {
        EndlessRun::SetUp();
        build();
        eng::GameObject* t = eng::GameObject::create("Traffic");
        // The object stays inactive while the system's fields are filled in, so it is switched on
        // with its lanes, template and pool size complete.
        t->setActive(false);
        eng::GameObject* carTemplate = eng::GameObject::create("Car");
        carTemplate->setTag("Traffic");
        carTemplate->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        carTemplate->addComponent<eng::BoxCollider>();
        carTemplate->setActive(false);
        traffic = t->addComponent<eng::TrafficSystem>();
        traffic->lines = laneManager->totalLanes;
        traffic->vehicleTemplates = {carTemplate};
        traffic->poolSize = 4;
        traffic->followTarget = false;
        t->setActive(true);
        frames(1);
    }
    // The car runs into a traffic vehicle of lane `lane`; `normal` points from it to the car.
    eng::TrafficVehicle* crash(int lane, glm::vec3 normal) {
        eng::TrafficVehicle* v = traffic->place(lane, 500.0f); // far ahead: only this crash touches it
        // When no vehicle can be placed, the first one of the pool stands in; its lane may then
        // differ from the one asked for.
        if (!v) v = traffic->vehicles().front().get();
        eng::Collision c;
        c.gameObject = &v->gameObject();
        c.collider = v->getComponent<eng::Collider>();
        c.contacts.push_back({v->transform().position(), normal, 0.0f});
        car()->onCollisionEnter(c);
        return v;
    }
    eng::TrafficSystem* traffic = nullptr;
};

struct CrashCase {
    const char* what;
    int carLane;
    // Points from the vehicle to the car: z = -1 puts the car behind it, x = -1 puts the car on
    // its left.
    glm::vec3 normal;
    int carLaneAfter;
    int trafficLaneAfter; // the vehicle starts in the car's lane
    bool slowsDown;
};

class CrashDirections : public Crashes, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashDirections, ACrashCostsAHitAndEachSideReactsByItsDirection) {
    const CrashCase& c = GetParam();
    laneManager->currentLane = c.carLane;
    car()->currentSpeed = 90.0f;
    eng::TrafficVehicle* v = crash(c.carLane, c.normal);
    // Hits count down from 10. Lane and speed are read before another frame runs, so the car's own
    // driving cannot have changed them.
    EXPECT_EQ(car()->hit, 9);
    EXPECT_EQ(laneManager->currentLane, c.carLaneAfter);
    EXPECT_NEAR(car()->currentSpeed, c.slowsDown ? 30.0f : 90.0f, 0.01f);
    seconds(1.0);
    EXPECT_EQ(v->lane(), c.trafficLaneAfter);
}

// The two rear-end rows cover both edges: from lane 4 the only way is to 3, from lane 0 to 1. The
// row names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sides, CrashDirections, ::testing::Values(
    // From behind in the right-hand lane the car swerves left and pushes the vehicle left.
    CrashCase{"rear_end_in_the_rightmost_lane", 4, {0, 0, -1}, 3, 3, true},
    CrashCase{"rear_end_in_lane_0", 0, {0, 0, -1}, 1, 1, true},
    // A vehicle struck on its left moves right, on its right moves left; the car keeps its lane.
    CrashCase{"side_hit_left", 2, {-1, 0, 0}, 2, 3, false},
    CrashCase{"side_hit_right", 2, {1, 0, 0}, 2, 1, false},
    CrashCase{"struck_from_the_front", 2, {0, 0, 1}, 2, 2, false}),
    [](const ::testing::TestParamInfo<CrashCase>& i) { return std::string(i.param.what); });

TEST_F(Crashes, TheEleventhCrashEndsTheRunAndTheHitLabelNeverGoesNegative) {
    for (int i = 0; i < 10; ++i) {
        // A blow from the front changes no lane and no speed, so the same crash can be repeated
        // ten times, taking the hits from 10 to 0.
        crash(2, {0, 0, 1});
        frames(13); // past the 0.2 s between pushes
    }
    EXPECT_EQ(car()->hit, 0);
    EXPECT_EQ(GameManager::Instance().currentGameState, GameState::PLAYING) << "ten crashes are survived";
    crash(2, {0, 0, 1});
    frames(1);
    EXPECT_EQ(car()->hit, 0);
    EXPECT_EQ(gc->HitCount->text, "0");
    EXPECT_EQ(GameManager::Instance().currentGameState, GameState::END);
    EXPECT_TRUE(glass->activeSelf()) << "the glass cracks at once";
    seconds(1.1);
    EXPECT_TRUE(failedPanel->activeSelf()) << "the failure panel follows a second later";
}

TEST_F(Crashes, TwoCrashesWithinAFifthOfASecondCostTwoHitsButPushOnce) {
    laneManager->currentLane = 2;
    crash(1, {-1, 0, 0});
    eng::TrafficVehicle* second = traffic->place(3, 560.0f);
    eng::Collision c;
    c.gameObject = &second->gameObject();
    c.collider = second->getComponent<eng::Collider>();
    c.contacts.push_back({second->transform().position(), {-1, 0, 0}, 0.0f});
    // Three frames are about 0.05 s, well inside the 0.2 s in which a second push is held back. A
    // push would have moved this vehicle from lane 3 to 4.
    frames(3);
    car()->onCollisionEnter(c);
    EXPECT_EQ(car()->hit, 8);
    seconds(1.0);
    EXPECT_EQ(second->lane(), 3) << "the second vehicle was not pushed";
}

TEST_F(Crashes, WithTheBoosterACrashCostsNothingAndSmashesTheVehicle) {
    gc->boosterLifeTime = gc->maxBoosterLifeTime = 5.0f;
    // Without the booster this rear-end blow would cost a hit, slow the car and make it change
    // lane.
    eng::TrafficVehicle* v = crash(2, {0, 0, -1});
    EXPECT_EQ(car()->hit, 10);
    EXPECT_TRUE(v->isThrown());
    EXPECT_EQ(laneManager->currentLane, 2) << "no swerve either";
}

TEST_F(Crashes, ClearingTheNearbyTrafficThrowsEveryVehicleWithin80Metres) {
    // 40 m and 200 m lie well to either side of the limit, so the little the car and traffic move
    // in two frames cannot tip the result.
    eng::TrafficVehicle* near = traffic->place(1, 40.0f);
    eng::TrafficVehicle* far = traffic->place(3, 200.0f);
    frames(2);
    car()->ExplosionEffectNearestCars();
    EXPECT_TRUE(near->isThrown());
    EXPECT_FALSE(far->isThrown());
}

} // namespace
} // namespace game::test
