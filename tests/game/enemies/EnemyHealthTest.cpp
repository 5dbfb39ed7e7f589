// The health of the drones, water creatures and enemy spaceships: what each damage message
// removes, death once with its explosion, its reward by mode and its word to the spawners, and
// a ship that is never shoved.
#include "EnemyKindsRig.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageMessages.h"
#include "game/core/SaveData.h"

namespace game::test {
namespace {

// Fixture for enemies whose health is not kept by BaseBehaviour. It spawns from prefabs and runs
// one frame before a test reads the health component.
class EnemyHealth : public EnemyKinds {
protected:
    // A drone far from the player, which it neither chases nor shoots at in these tests.
    EnemyHealthManager* drone(const char* prefab = "prefabs/EnemyDrone") {
        sendPlayerAway();
        droneObject = spawn(prefab, {20.0f, 8.0f, 25.0f});
        frames(1);
        return droneObject->getComponent<EnemyHealthManager>();
    }
    // Plain pointer to the last drone spawned. It must not be used once a frame has run after the
    // drone's death, because the object is destroyed by then.
    eng::GameObject* droneObject = nullptr;
};

TEST_F(EnemyHealth, ADroneOfFourHundredFallsToOneMeleeBlowWithItsExplosionAndItsKill) {
    EnemyHealthManager* h = drone();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->CurrentHealth, 400.0f);
    // The tracked reference is taken before the hit so that the test can ask afterwards whether
    // the object still exists.
    eng::Ref<eng::GameObject> object(droneObject);
    eng::LogCapture log;
    damage::sendMeleeHit(*droneObject); // two of its three messages are the drone's: 2 x 200
    EXPECT_EQ(log.count("Received Damage"), 2);
    // These checks read h before the next frame, while the dead drone is still there. 400 - 2 x
    // 200 = 0, so reaching exactly zero kills.
    EXPECT_TRUE(h->isDead);
    EXPECT_LE(h->fill(), 0.0f);
    EXPECT_FLOAT_EQ(handler->KillsCount, 1.0f) << "war mode pays the kill";
    frames(1);
    EXPECT_FALSE(object) << "a drone no pool made is destroyed";
    EXPECT_EQ(explosions(world), 1);
}

// Out of 400, the first 100 leaves 0.75 and two more leave 0.25, read at once because this bar
// does not slide as the robots' does. The last 150 exceeds the 100 left. No frame runs, so h stays
// valid for the calls after death.
TEST_F(EnemyHealth, TheBarIsTheHealthAndHitsAfterDeathAreIgnored) {
    EnemyHealthManager* h = drone();
    h->ApplyDamage(100.0f);
    EXPECT_FLOAT_EQ(h->HeathBar->fillAmount, 0.75f);
    h->TakeDamage(DamagePack{100, {}});
    h->ApplyDamage(DamagePack{100, {}});
    EXPECT_FLOAT_EQ(h->HeathBar->fillAmount, 0.25f);
    h->ApplyDamage(150.0f);
    ASSERT_TRUE(h->isDead);
    const float kills = handler->KillsCount;
    h->ApplyDamage(500.0f);
    h->Dead();
    EXPECT_FLOAT_EQ(handler->KillsCount, kills) << "an enemy dies once";
}

// A prefab, the mode it dies in and the kills expected. The name becomes the test's suffix, so it
// must be unique and made of letters, digits or underscores.
struct RewardCase {
    const char* name;
    const char* prefab;
    ModeType mode;
    float kills;
};

class EnemyRewards : public EnemyHealth, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(EnemyRewards, KillPaysByMode) {
    const auto& c = GetParam();
    // The mode is set before the enemy is spawned, so it is in place both when the enemy starts
    // and when it dies.
    GameManager::Instance().CurrentMode = c.mode;
    sendPlayerAway();
    eng::GameObject* o = spawn(c.prefab, {20.0f, 8.0f, 25.0f});
    frames(1);
    // One amount large enough to kill any of the listed prefabs, so the count depends on kind and
    // mode and not on their differing health.
    o->sendMessage(damage::ApplyDamage, eng::Payload(5000.0f));
    EXPECT_FLOAT_EQ(handler->KillsCount, c.kills);
}

// The drone and the raider ship are both tried in spaceship mode to show the difference: the ship
// pays there and the drone does not.
INSTANTIATE_TEST_SUITE_P(
    Modes, EnemyRewards,
    ::testing::Values(RewardCase{"ADroneInWarModePays", "prefabs/EnemyDrone", ModeType::WarMode, 1.0f},
                      RewardCase{"ADroneOutsideWarModePaysNothing", "prefabs/EnemyDrone", ModeType::SpaceShipMode, 0.0f},
                      RewardCase{"AWaterCreatureInWarModePays", "prefabs/WaterEnemy", ModeType::WarMode, 1.0f},
                      RewardCase{"ASpaceshipInWarModePays", "prefabs/EnemyShipRaider", ModeType::WarMode, 1.0f},
                      RewardCase{"ASpaceshipInSpaceshipModePays", "prefabs/EnemyShipRaider", ModeType::SpaceShipMode, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyHealth, AShipCountsDownItsHitPointsFlashesOnEveryHitAndTellsTheSpaceshipSpawner) {
    // The spaceship scene's handler holds its ship spawner as the drone spawner.
    eng::GameObject* spawnerObject = eng::GameObject::create("ShipSpawner");
    auto* ships = spawnerObject->addComponent<SpaceShipEnemySpawner>();
    ships->maxEnemies = 0;
    // One enemy is entered as already out, so the ship's death has something to take away:
    // enemiesSpawned goes from 1 to 0 while enemiesKilled goes from 0 to 1.
    ships->enemiesSpawned = 1;
    handler->DroneEnemySpawner = eng::Ref<eng::GameObject>(spawnerObject);
    sendPlayerAway();
    eng::GameObject* o = spawn("prefabs/EnemyShipRaider", {20.0f, 8.0f, 25.0f});
    frames(1);
    auto* ship = o->getComponent<SpaceShipHeath>();
    ASSERT_NE(ship, nullptr);
    // Replaces the prefab's hit points after the first frame so the sums are fixed: 1000 - 2 x 200
    // = 600, then a hit of exactly 600 kills. The spawner's count is checked between the two,
    // since only the death may change it.
    ship->Currenthalth = 1000.0f;
    damage::sendMeleeHit(*o); // "RecieveDamage" and "ApplyDamage" of 200 each reach a ship
    EXPECT_FLOAT_EQ(ship->Currenthalth, 600.0f);
    EXPECT_FALSE(ship->isDead);
    EXPECT_EQ(ships->enemiesKilled, 0);
    ship->ApplyDamage(600.0f);
    EXPECT_TRUE(ship->isDead);
    EXPECT_EQ(ships->enemiesKilled, 1);
    EXPECT_EQ(ships->enemiesSpawned, 0);

    eng::GameObject* second = spawn("prefabs/EnemyShipGunship", {-20.0f, 8.0f, 25.0f});
    frames(1);
    auto* tough = second->getComponent<SpaceShipHeath>();
    // The full value is read from the prefab, so this part holds whatever hit points the gunship
    // is given.
    const float toughFull = tough->Currenthalth;
    tough->RecieveDamage(50.0f);
    EXPECT_TRUE(tough->HitFlash->activeSelf());
    seconds(0.3);
    EXPECT_FALSE(tough->HitFlash->activeSelf()) << "the flash is a moment, not a state";
    EXPECT_FLOAT_EQ(tough->Currenthalth, toughFull - 50.0f);
}

TEST_F(EnemyHealth, AShipThatTouchesSomethingTurnsKinematic) {
    sendPlayerAway();
    eng::GameObject* o = spawn("prefabs/EnemyShipRaider", {20.0f, 8.0f, 25.0f});
    auto* body = o->getComponent<eng::Rigidbody>();
    // With its pathfinding off and its body made dynamic under gravity, the ship can only fall,
    // which brings it to the ground without any steering.
    o->getComponent<FlyingAIPathfinding>()->setEnabled(false);
    body->setIsKinematic(false);
    body->setUseGravity(true);
    frames(1);
    // Falling onto the ground is a collision like any other.
    ASSERT_TRUE(stepUntil(5.0, [&] { return body->isKinematic(); }));
    const glm::vec3 at = o->transform().position();
    seconds(0.5);
    // Unhindered free fall at 9.81 m/s² covers about 1.2 m in half a second, so a drift under 0.3
    // shows that gravity no longer moves the ship.
    EXPECT_NEAR(glm::distance(o->transform().position(), at), 0.0f, 0.3f) << "a kinematic ship is not pushed or pulled";
}

} // namespace
} // namespace game::test
