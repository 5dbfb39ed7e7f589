// The flying pursuers and the water creatures: chase, hover at distanceFromPlayer and fire at
// once and then every fireDelay, chase again when the player flies off; leave the dolphin alone;
// steer round obstacles; hold the height that suits the player's form. A water creature keeps
// to its path until the player is within 100 units, then swims straight at it.
#include "EnemyKindsRig.h"
#include "engine/kit/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/Dolphin_Enemy_AI.h"

namespace game::test {
namespace {

class Pursuers : public EnemyKinds {
protected:
    // A drone facing +z (toward the player at the origin when it starts south of it).
    FlyingAIPathfinding* drone(glm::vec3 at) {
        droneObject = spawn("prefabs/EnemyDrone", at);
        gun = droneObject->getComponentInChildren<eng::ProjectileLauncher>();
        gun->ammunition = 1000;
        return droneObject->getComponent<FlyingAIPathfinding>();
    }
    int shots() const { return 1000 - gun->ammunition; }
    glm::vec3 at() const { return droneObject->transform().position(); }
    eng::GameObject* wall(glm::vec3 centre, glm::vec3 size) {
        eng::GameObject* w = eng::GameObject::create("Obstacle");
        w->transform().setPosition(centre);
        w->addComponent<eng::BoxCollider>()->setSize(size);
        return w;
    }
    eng::GameObject* droneObject = nullptr;
    eng::ProjectileLauncher* gun = nullptr;
};

TEST_F(Pursuers, ChasesBeyondItsDistanceHoversAndFiresAtOnceThenEveryDelayAndChasesAgain) {
    // A flying form up in the air: the pursuer flies level with it, straight in.
    handler->PlayerRobot = eng::Ref<eng::GameObject>(eng::GameObject::create("RobotElsewhere"));
    player->getComponent<eng::Rigidbody>()->setIsKinematic(true);
    putPlayer({0, 20, 0});
    FlyingAIPathfinding* ai = drone({0, 20, -45});
    frames(1);
    const float before = glm::distance(at(), player->transform().position());
    seconds(0.5);
    EXPECT_LT(glm::distance(at(), player->transform().position()), before - 3.0f) << "it flies at the player";
    EXPECT_EQ(shots(), 0);
    // It stops at 30 units and fires the step it gets there.
    ASSERT_TRUE(stepUntil(5.0, [&] { return ai->isFiringStart; }));
    EXPECT_LE(glm::distance(at(), player->transform().position()), 30.0f);
    EXPECT_GT(glm::distance(at(), player->transform().position()), 29.5f);
    EXPECT_EQ(shots(), 1);
    const glm::vec3 hover = at();
    seconds(2.9);
    EXPECT_EQ(shots(), 1);
    EXPECT_NEAR(glm::distance(at(), hover), 0.0f, 0.01f) << "it hovers";
    EXPECT_GT(glm::dot(droneObject->transform().forward(), glm::normalize(player->transform().position() - at())), 0.999f)
        << "facing the player";
    seconds(0.2);
    EXPECT_EQ(shots(), 2);
    seconds(3.0);
    EXPECT_EQ(shots(), 3);
    // The player gets away: the chase resumes and the gun is quiet.
    putPlayer({0, 20, 28});
    frames(2);
    EXPECT_FALSE(ai->isFiringStart);
    const float gap = glm::distance(at(), player->transform().position());
    seconds(1.0);
    EXPECT_LT(glm::distance(at(), player->transform().position()), gap - 3.0f);
    EXPECT_EQ(shots(), 3);
}

TEST_F(Pursuers, OverAPlayerSkimmingTheFloorItStillTurnsRoundAndComesToHover) {
    // The drone form two metres over a quay, a pursuer level with it that appears facing away:
    // its down ray sees the floor all the way, which lifts it but must not hold its heading.
    handler->PlayerRobot = eng::Ref<eng::GameObject>(eng::GameObject::create("RobotElsewhere"));
    player->getComponent<eng::Rigidbody>()->setIsKinematic(true);
    wall({0, -0.5f, 0}, {400, 1, 400});
    putPlayer({0, 2, 0});
    FlyingAIPathfinding* ai = drone({0, 2, 40});
    frames(1);
    ASSERT_TRUE(stepUntil(10.0, [&] { return ai->isFiringStart; })) << "it never came within its hover distance";
    EXPECT_LE(glm::distance(at(), player->transform().position()), 30.0f);
    EXPECT_GT(at().y, 2.0f) << "the floor lifted it";
    EXPECT_LT(at().y, 5.0f) << "and it kept near the player's height";
}

TEST_F(Pursuers, TheDolphinIsLeftAlone) {
    putPlayer({0, 0, 0});
    handler->DolphinRobot = handler->PlayerRobot; // the player is swimming now
    drone({0, 7, -20});
    frames(1);
    const glm::vec3 p = at();
    const glm::quat q = droneObject->transform().rotation();
    seconds(4.0);
    EXPECT_EQ(at(), p);
    EXPECT_EQ(droneObject->transform().rotation(), q);
    EXPECT_EQ(shots(), 0);
}

struct SteerCase {
    const char* name;
    glm::vec3 wallCentre, wallSize;
    bool rightSawLast;
    float sideways; // sign of the motion along +x
    bool advances;
};

class PursuerSteering : public Pursuers, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(PursuerSteering, ObstaclesPushItAside) {
    const auto& c = GetParam();
    putPlayer({0, 0, 0});
    wall(c.wallCentre, c.wallSize);
    frames(2);
    FlyingAIPathfinding* ai = drone({0, 7, -80});
    frames(1);
    ai->rightObstacle = c.rightSawLast;
    const glm::vec3 from = at();
    frames(15);
    const glm::vec3 moved = at() - from;
    EXPECT_GT(moved.x * c.sideways, 0.5f) << "sidesteps";
    if (c.advances) EXPECT_GT(moved.z, 1.0f) << "keeps flying forward";
    else EXPECT_NEAR(moved.z, 0.0f, 0.05f) << "does not fly into the obstacle";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, PursuerSteering,
    ::testing::Values(SteerCase{"AWallAheadSendsItRight", {0, 7, -70}, {20, 6, 1}, false, +1.0f, false},
                      SteerCase{"AWallAheadAfterSomethingOnTheRightSendsItLeft", {0, 7, -70}, {20, 6, 1}, true, -1.0f, false},
                      SteerCase{"AWallOnTheLeftPushesItRightWhileItFliesOn", {-3, 7, -75}, {1, 6, 30}, false, +1.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeightCase {
    const char* name;
    int form; // 0 robot on foot, 1 bike, 2 another form
    float above;
    double settle;
};

class PursuerHeight : public Pursuers, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(PursuerHeight, SettlesAtTheHeightOfTheForm) {
    const auto& c = GetParam();
    putPlayer({0, 0, 0});
    if (c.form != 0) handler->PlayerRobot = eng::Ref<eng::GameObject>(eng::GameObject::create("RobotElsewhere"));
    if (c.form == 1) {
        // The bike's rider is the target; the bike is its parent.
        handler->BikeRobot = eng::Ref<eng::GameObject>(player);
        handler->PlayerTarget = eng::Ref<eng::GameObject>(&player->transform().child(0)->gameObject());
    }
    drone({0, 20, -20}); // within hover distance: only the height changes
    seconds(c.settle);
    EXPECT_NEAR(at().y, c.above, 0.1f);
    EXPECT_NEAR(at().z, -20.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Forms, PursuerHeight,
                         ::testing::Values(HeightCase{"SevenAboveARobotOnFoot", 0, 7.0f, 12.0},
                                           HeightCase{"FourAboveTheBike", 1, 4.0f, 12.0},
                                           HeightCase{"LevelWithOtherFormsTenTimesFaster", 2, 0.0f, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- water creatures ------------------------------------------------------------------------

TEST_F(Pursuers, AWaterCreatureKeepsToItsPathUntilThePlayerIsNearThenSwimsStraightAtIt) {
    putPlayer({0, 0, 0});
    eng::GameObject* creature = spawn("prefabs/WaterEnemy", {0, 0, -120});
    auto* ai = creature->getComponent<Dolphin_Enemy_AI>();
    auto* mover = creature->getComponent<eng::PathMover>();
    auto* gun = creature->getComponentInChildren<eng::ProjectileLauncher>();
    gun->ammunition = 1000;
    mover->setPath({{-60, 0, -120}, {-60, 0, -160}});
    frames(1);
    seconds(1.0);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_LT(creature->transform().position().x, -3.0f) << "it swims its path";
    EXPECT_EQ(gun->ammunition, 1000);
    // 99 units off: it leaves the path for the player.
    creature->transform().setPosition({0, 0, -99});
    frames(2);
    EXPECT_FALSE(mover->isMoving());
    const glm::vec3 closing = creature->transform().position();
    const float start = glm::length(closing);
    seconds(1.0);
    const glm::vec3 p = creature->transform().position();
    EXPECT_LT(glm::length(p), start - 5.0f);
    EXPECT_GT(glm::dot(glm::normalize(p - closing), glm::normalize(-closing)), 0.9999f) << "straight at the player";
    EXPECT_LT(gun->ammunition, 1000) << "it fires as it closes in";
    ASSERT_TRUE(stepUntil(15.0, [&] { return ai->dis <= ai->stoppingDistance; }));
    const glm::vec3 stop = creature->transform().position();
    seconds(1.0);
    EXPECT_NEAR(glm::distance(creature->transform().position(), stop), 0.0f, 0.2f) << "it stops at its distance";
    EXPECT_GT(glm::length(creature->transform().position()), ai->stoppingDistance - 0.2f);
}

} // namespace
} // namespace game::test
