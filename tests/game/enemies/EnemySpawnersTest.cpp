// The spawners: drone waves of SpawnRange to 2 x SpawnRange - 1 in the distance band round the
// player, the next wave when the last enemy of a wave falls, paths handed to path followers,
// the first wave in war levels only; enemies re-used from the pool come back alive and pay
// again; the spaceship spawner keeps its number of ships and raises it every 20 kills.
#include <set>

#include "EnemyKindsRig.h"
#include "engine/kit/PathMover.h"
#include "engine/physics/CapsuleCollider.h"

namespace game::test {
namespace {

// Both helpers measure from the world origin, so the tests that use them stand the player at (0,
// 0, 0) before a wave is asked for.
class EnemySpawners : public EnemyKinds {
protected:
    // Six points in the band (20..100) and two outside it, at a drone's flying height.
    std::vector<glm::vec3> mixedPoints() const {
        // Height counts in the distance: (5, 8, 0) is about 9.4 from the origin, (45, 8, 45) about
        // 64.1 and (150, 8, 0) about 150.2. Six usable points are more than the largest wave of
        // five, so the points never cap its size.
        return {{5, 8, 0}, {30, 8, 0}, {0, 8, 40}, {-50, 8, 0}, {0, 8, -60}, {45, 8, 45}, {-45, 8, -45}, {150, 8, 0}};
    }
    static bool inBand(const glm::vec3& p) {
        const float d = glm::length(p);
        return d > 20.0f && d < 100.0f;
    }
    // The list is fixed before the first message goes out, so enemies that a death brings in
    // during the loop are not struck as well.
    static void killAll(const std::vector<eng::GameObject*>& enemies) {
        for (eng::GameObject* e : enemies) e->sendMessage("ApplyDamage", eng::Payload(100000.0f));
    }
};

TEST_F(EnemySpawners, AWaveIsThreeToFiveDronesAtPointsInTheBandAndComesAgainWhenItsLastDroneFalls) {
    putPlayer({0, 0, 0});
    DroneEnemySpawner* s = droneSpawner("prefabs/EnemyDrone", mixedPoints());
    std::set<int> sizes;
    for (int wave = 0; wave < 12; ++wave) {
        // Only the first wave is asked for by hand. Each later pass finds the wave started by the
        // last kill of the pass before it, with no frame stepped in between.
        if (wave == 0) s->SpawnDrones();
        std::vector<eng::GameObject*> drones = alive(*s);
        // spawnedCount follows the living enemies of the wave, not a running total, so it must
        // match the active drones here and drop with each death below.
        ASSERT_EQ(static_cast<int>(drones.size()), s->spawnedCount) << "wave " << wave;
        ASSERT_GE(s->spawnedCount, 3);
        ASSERT_LE(s->spawnedCount, 5);
        sizes.insert(s->spawnedCount);
        for (eng::GameObject* d : drones) EXPECT_TRUE(inBand(d->transform().position())) << d->transform().position().x;
        // All but the last falls: no new wave yet.
        killAll({drones.begin(), drones.end() - 1});
        // In a wave of five, four deaths bring the count from 5 to 1. Had a new wave started
        // early, the count would be higher.
        EXPECT_EQ(s->spawnedCount, 1);
        EXPECT_EQ(static_cast<int>(alive(*s).size()), 1);
        killAll({drones.back()});
    }
    EXPECT_EQ(sizes, (std::set<int>{3, 4, 5})) << "every size of the range turns up";
}

TEST_F(EnemySpawners, APlayerCloseToEveryPointGetsNoWaveAndTheNextDeathTriesAgain) {
    putPlayer({0, 0, 0});
    // At about 9.4, 12.8 and 14.4 from the player, all three points are nearer than the band's
    // lower edge of 20.
    DroneEnemySpawner* s = droneSpawner("prefabs/EnemyDrone", {{5, 8, 0}, {0, 8, 10}, {-12, 8, 0}});
    s->SpawnDrones();
    EXPECT_EQ(s->spawnedCount, 0);
    EXPECT_TRUE(alive(*s).empty());
    // The player walks off; the next reported death starts a wave where there is room now.
    putPlayer({0, 0, -40});
    // An empty wave has nobody left to die, so the test makes the call a death would make. From z
    // = -40 the points are about 41, 51 and 42 away.
    s->CheckSpawning();
    EXPECT_EQ(s->spawnedCount, 3) << "only three points, all now in the band";
    EXPECT_EQ(static_cast<int>(alive(*s).size()), 3);
}

TEST_F(EnemySpawners, APooledEnemyKilledTwiceComesBackWholeAndPaysTwice) {
    putPlayer({0, 0, 0});
    DroneEnemySpawner* s = droneSpawner("prefabs/WaterEnemy", {{30, 0, 0}, {0, 0, 40}, {-50, 0, 0}});
    // A range of 3 asks for three to five creatures and there are three points, so the wave is
    // exactly three and the next one needs the whole pool.
    s->SpawnRange = 3;
    s->SpawnDrones();
    std::vector<eng::GameObject*> first = alive(*s);
    ASSERT_EQ(first.size(), 3u);
    // The pointer stays good through death and return, because the pool hands out the same object
    // again; that identity is what the test follows.
    eng::GameObject* creature = first[0];
    auto* health = creature->getComponent<EnemyHealthManager>();
    // Hidden by hand, so that finding it shown later proves that re-use resets the marker.
    creature->getComponentInChildren<eng::MinimapItem>()->Hide();
    // The third death starts the next wave at once, so from here on the pointers in first refer to
    // living creatures again.
    killAll(first);
    EXPECT_FLOAT_EQ(handler->KillsCount, 3.0f);
    // The next wave re-uses the three creatures: alive, full, shown again.
    std::vector<eng::GameObject*> second = alive(*s);
    ASSERT_EQ(second.size(), 3u);
    // Searched for rather than compared by index, since the order in which the pool returns
    // creatures does not matter.
    EXPECT_TRUE(std::find(second.begin(), second.end(), creature) != second.end());
    EXPECT_FALSE(health->isDead);
    EXPECT_FLOAT_EQ(health->fill(), 1.0f);
    EXPECT_FLOAT_EQ(health->CurrentHealth, health->MaxHealth);
    EXPECT_FALSE(creature->getComponentInChildren<eng::MinimapItem>()->hidden);
    creature->sendMessage("ApplyDamage", eng::Payload(100000.0f));
    EXPECT_FLOAT_EQ(handler->KillsCount, 4.0f) << "its second death pays again";
}

TEST_F(EnemySpawners, PathFollowersTakeThePathOfTheirSpawnPoint) {
    putPlayer({0, 0, -150}); // far off: the creature keeps to its path
    // The point is 180 from the player, beyond the usual limit of 100, hence the upper distance of
    // 400.
    DroneEnemySpawner* s = droneSpawner("prefabs/WaterEnemy", {{0, 0, 30}}, 20.0f, 400.0f);
    eng::GameObject* point = &s->SpawnPoints->transform().child(0)->gameObject();
    // The path hangs under the spawn point and must be complete before SpawnDrones, which hands
    // its waypoints over in child order.
    eng::GameObject* path = eng::GameObject::create("Path", point);
    const std::vector<glm::vec3> waypoints = {{10, -2, 30}, {10, 0, 50}, {-10, -2, 50}};
    for (const auto& w : waypoints) eng::GameObject::create("Waypoint", path)->transform().setPosition(w);
    s->SpawnDrones();
    std::vector<eng::GameObject*> out = alive(*s);
    ASSERT_EQ(out.size(), 1u);
    auto* mover = out[0]->getComponent<eng::PathMover>();
    EXPECT_EQ(mover->waypoints, waypoints);
    const glm::vec3 from = out[0]->transform().position();
    seconds(1.0);
    const glm::vec3 heading = glm::normalize(waypoints[0] - from);
    // The dot product counts only movement along the heading, so sideways drift adds nothing. The
    // first waypoint is about 10.2 from the spawn point, so a gain of 3 is well short of it.
    EXPECT_GT(glm::dot(out[0]->transform().position() - from, heading), 3.0f) << "it swims toward its first waypoint";
}

struct FirstWaveCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    ModeType mode;
    bool spawns;
};

class EnemyFirstWave : public EnemySpawners, public ::testing::WithParamInterface<FirstWaveCase> {};

TEST_P(EnemyFirstWave, TheFirstWaveComesTwoSecondsAfterTheStartInWarLevelsOnly) {
    // Replaces the war mode set in SetUp, and has to come before the spawner exists and its start
    // delay runs.
    GameManager::Instance().CurrentMode = GetParam().mode;
    putPlayer({0, 0, 0});
    DroneEnemySpawner* s = droneSpawner("prefabs/EnemyDrone", mixedPoints());
    EXPECT_EQ(DroneEnemySpawner::instance.get(), s) << "the spawner switched on last";
    // 108 frames, then 24 more below: the checks fall at 1.8 s and 2.2 s, on either side of the
    // two-second mark.
    seconds(1.8);
    EXPECT_TRUE(alive(*s).empty());
    seconds(0.4);
    EXPECT_EQ(!alive(*s).empty(), GetParam().spawns);
}

INSTANTIATE_TEST_SUITE_P(Modes, EnemyFirstWave,
                         ::testing::Values(FirstWaveCase{"WarLevelsGetTheFirstWave", ModeType::WarMode, true},
                                           FirstWaveCase{"TheSpaceshipModeWaitsForADeath", ModeType::SpaceShipMode, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemySpawners, APooledRobotComesBackAliveStandingAndAtFullHealth) {
    putPlayer({0, 0, -28});
    DroneEnemySpawner* s = droneSpawner("prefabs/EnemyRobotMelee", {{10, 0, 15}, {-10, 0, 15}, {0, 0, 22}}, 5.0f, 200.0f);
    s->SpawnDrones();
    std::vector<eng::GameObject*> robots = alive(*s);
    ASSERT_EQ(robots.size(), 3u);
    eng::GameObject* robot = robots[0];
    BaseBehaviour* b = brain(robot);
    // Health is read after two frames of life, and the check that it is above zero keeps the later
    // comparison from passing as zero against zero.
    frames(2);
    const float full = b->Health;
    ASSERT_GT(full, 0.0f);
    // Taken while the robot is whole, as the reference for its parts after death and re-use.
    const glm::vec3 headAt = robot->transform().find("Pelvis/Head")->localPosition();
    killAll(robots);
    ASSERT_TRUE(b->isDead);
    EXPECT_FLOAT_EQ(handler->KillsCount, 3.0f);
    // The corpses lie a while and go back to the pool; the wave started at the last death
    // brought fresh robots meanwhile, and the wave after it gets the old ones back.
    ASSERT_TRUE(stepUntil(12.0, [&] { return eng::ObjectPool::countInactive(s->poolName()) == 3; }));
    killAll(alive(*s));
    ASSERT_TRUE(stepUntil(1.0, [&] { return robot->activeSelf(); }));
    EXPECT_FALSE(b->isDead);
    EXPECT_TRUE(b->enabled());
    EXPECT_FLOAT_EQ(b->Health, full);
    EXPECT_FLOAT_EQ(b->MaxHealth, full);
    EXPECT_FLOAT_EQ(b->FG->fillAmount, 1.0f);
    EXPECT_TRUE(b->FG->transform().parent()->gameObject().activeSelf()) << "its health bar is back";
    EXPECT_TRUE(robot->getComponent<eng::CapsuleCollider>()->enabled());
    EXPECT_NEAR(glm::distance(robot->transform().find("Pelvis/Head")->localPosition(), headAt), 0.0f, 1e-3f)
        << "its parts stand where they were made";
    // And it fights: its state machine runs again, so it sees the player come near.
    putPlayer(robot->transform().position() + glm::vec3(0, 0, 3));
    EXPECT_TRUE(stepUntil(4.0, [&] { return b->AttackState != State::Idle; }));
    // Six deaths from two waves are already counted, so the payment is measured as a difference
    // from here.
    const float kills = handler->KillsCount;
    robot->sendMessage("ApplyDamage", eng::Payload(100000.0f));
    EXPECT_FLOAT_EQ(handler->KillsCount, kills + 1.0f) << "a robot killed twice pays twice";
}

// --- the spaceship spawner ------------------------------------------------------------------

class ShipSpawner : public EnemyKinds {
protected:
    // Call it once per test and before the first frame: that frame sends the ships, and the
    // helpers below look only at the latest parent.
    SpaceShipEnemySpawner* ships(int maxEnemies, int pointCount) {
        eng::GameObject* o = eng::GameObject::create("Ships");
        parent = eng::GameObject::create("Enemies");
        auto* s = o->addComponent<SpaceShipEnemySpawner>();
        s->maxEnemies = maxEnemies;
        s->enemiesParent = eng::Ref<eng::GameObject>(parent);
        s->enemyObj = {eng::Prefab("prefabs/EnemyShipRaider"), eng::Prefab("prefabs/EnemyShipInterceptor")};
        for (int i = 0; i < pointCount; ++i) {
            eng::GameObject* p = eng::GameObject::create('P' + std::to_string(i));
            // The points are 10 apart in x, so a ship's position tells which point it came from.
            p->transform().setPosition({200.0f + 10.0f * static_cast<float>(i), 50.0f, 200.0f});
            s->points.emplace_back(p);
        }
        handler->DroneEnemySpawner = eng::Ref<eng::GameObject>(o);
        return s;
    }
    int shipsAlive() const {
        int n = 0;
        for (eng::GameObject* c : parent->transform().children())
            if (c->activeSelf()) ++n;
        return n;
    }
    // Strikes the first active ship, or does nothing when there is none. It returns right after
    // the message because the death can bring a replacement under the same parent while the
    // children are being walked.
    void killOne() {
        for (eng::GameObject* c : parent->transform().children())
            if (c->activeSelf()) {
                c->sendMessage("RecieveDamage", eng::Payload(100000.0f));
                return;
            }
    }
    eng::GameObject* parent = nullptr;
};

TEST_F(ShipSpawner, TheFirstFrameSendsAShipToEachOfTheFirstPointsAndEveryLossIsReplacedAtOnce) {
    SpaceShipEnemySpawner* s = ships(5, 7);
    EXPECT_EQ(SpaceShipEnemySpawner::instance.get(), s);
    frames(1);
    ASSERT_EQ(shipsAlive(), 5);
    EXPECT_EQ(s->enemiesSpawned, 5);
    // Children stand in the order they were sent, so ship k belongs to point k; the last two of
    // the seven points stay unused.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(parent->transform().child(static_cast<size_t>(k))->position(), s->points[static_cast<size_t>(k)]->transform().position());
    for (int i = 0; i < 7; ++i) {
        killOne();
        // No frame passes between the kill and this count, so the replacement has to come within
        // the death itself.
        EXPECT_EQ(shipsAlive(), 5);
    }
    EXPECT_EQ(s->enemiesKilled, 7);
    EXPECT_FLOAT_EQ(handler->KillsCount, 7.0f) << "every ship pays";
}

TEST_F(ShipSpawner, EveryTwentiethKillAddsAShipUpToNine) {
    // Ten points leave room for the limit of nine ships, so a shortage of points cannot be what
    // stops the growth.
    SpaceShipEnemySpawner* s = ships(5, 10);
    frames(1);
    for (int i = 0; i < 19; ++i) killOne();
    EXPECT_EQ(s->maxEnemies, 5);
    killOne();
    EXPECT_EQ(s->maxEnemies, 6);
    killOne();
    EXPECT_EQ(shipsAlive(), 6) << "from the 21st kill on six ships are kept alive";
    // This makes 121 kills. The limit rises at 20, 40, 60 and 80, from 5 to 9, and the kills
    // numbered 100 and 120 must not raise it further.
    for (int i = 0; i < 100; ++i) killOne();
    EXPECT_EQ(s->maxEnemies, 9);
    for (int i = 0; i < 40; ++i) killOne();
    EXPECT_EQ(s->maxEnemies, 9) << "nine is the most";
    EXPECT_EQ(shipsAlive(), 9);
}

TEST_F(ShipSpawner, TooFewPointsOrNoTemplatesAreReportedAndNeverHang) {
    // Capturing starts before the first frame, which is when the shortage of points is reported.
    eng::LogCapture log;
    SpaceShipEnemySpawner* s = ships(5, 3);
    frames(1);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "3 points for 5 ships"));
    EXPECT_EQ(shipsAlive(), 3);
    // Without templates the next loss cannot be replaced, so three ships become two and an error
    // is logged.
    s->enemyObj.clear();
    killOne();
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "cannot send a ship"));
    EXPECT_EQ(shipsAlive(), 2);
}

} // namespace
} // namespace game::test
