// The player's drone fires its guns along its nose while the fire button is held: the lasers
// reach an enemy drone ahead through the game's damage messages, so its health falls and its
// death pays the kill; with the button released nothing is fired and nothing is hurt.
#include "../enemies/EnemyKindsRig.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/DroneMovement.h"

namespace game::test {
namespace {

class DroneGun : public EnemyKinds {
protected:
    void SetUp() override {
        EnemyKinds::SetUp();
        eng::Input::reset();
        putPlayer({0, 0, -60}); // the enemy's chase target, well out of the way
        drone = eng::GameObject::create("DroneRobot");
        drone->setTag("Player");
        drone->setLayer(kPlayerLayer);
        drone->transform().setPosition({0, 8, 0});
        drone->addComponent<eng::BoxCollider>()->setSize({3.2f, 0.8f, 3.2f});
        drone->addComponent<eng::Rigidbody>();
        eng::GameObject* muzzle = eng::GameObject::create("Gun", drone);
        muzzle->transform().setLocalPosition({0, 0, 1.8f});
        gun = muzzle->addComponent<eng::ProjectileLauncher>();
        gun->poolName = "DroneGunTestLasers";
        gun->projectile = eng::Prefab("prefabs/PlayerLaser");
        gun->fireRate = 6.0f;
        gun->muzzleSpeed = 140.0f;
        gun->ammunition = 1000;
        gun->ownerTag = "Player";
        model = drone->addComponent<DroneMovement>();
        model->guns = {eng::Ref<eng::ProjectileLauncher>(gun)};
    }
    void TearDown() override {
        eng::Input::reset();
        EnemyKinds::TearDown();
    }
    // An enemy drone straight ahead of the player's drone that holds still.
    EnemyHealthManager* enemyAhead(float distance) {
        eng::GameObject* e = spawn("prefabs/EnemyDrone", {0, 8, distance}, 180.0f);
        e->getComponent<FlyingAIPathfinding>()->setEnabled(false);
        return e->getComponent<EnemyHealthManager>();
    }
    int shots() const { return 1000 - gun->ammunition; }

    eng::GameObject* drone = nullptr;
    eng::ProjectileLauncher* gun = nullptr;
    DroneMovement* model = nullptr;
};

TEST_F(DroneGun, HoldingFireShootsDownTheEnemyAheadAndReleasingItStopsTheGun) {
    EnemyHealthManager* enemy = enemyAhead(30.0f);
    seconds(1.0);
    EXPECT_EQ(shots(), 0) << "no shot without the fire button";
    EXPECT_FLOAT_EQ(enemy->fill(), 1.0f);

    eng::Input::setButton("Fire", true, "test");
    frames(20); // a third of a second: two shots at six a second
    eng::Input::setButton("Fire", false, "test");
    const int volley = shots();
    EXPECT_GE(volley, 2);
    EXPECT_LE(volley, 3) << "the gun keeps its rate";
    seconds(0.5);
    EXPECT_EQ(shots(), volley) << "a released button stops the gun";
    EXPECT_LT(enemy->fill(), 1.0f) << "the lasers hurt the enemy ahead";
    EXPECT_FALSE(enemy->isDead);

    // A dead enemy may be gone at the end of its frame: it is watched through a handle.
    const eng::Ref<EnemyHealthManager> watched(enemy);
    eng::Input::setButton("Fire", true, "test");
    EXPECT_TRUE(stepUntil(3.0, [&] { return !watched || watched->isDead; })) << "held fire shoots it down";
    EXPECT_FLOAT_EQ(handler->KillsCount, 1.0f) << "its death pays the kill";
}

TEST_F(DroneGun, AfterATurnItsShotsFlyAlongTheNewHeadingPastWhatWasAhead) {
    EnemyHealthManager* ahead = enemyAhead(30.0f);
    EnemyHealthManager* right = enemyAhead(30.0f);
    // Handles: an enemy shot down is gone at the end of its frame.
    const eng::Ref<EnemyHealthManager> aheadRef(ahead), rightRef(right);
    right->transform().setPosition({30, 8, 0});
    if (auto* rb = right->getComponent<eng::Rigidbody>()) rb->setPosition({30, 8, 0});
    eng::Input::setAxis("Joystick Move X", 1.0f, "test");
    seconds(90.0 / model->turnSpeed);
    eng::Input::setAxis("Joystick Move X", 0.0f, "test");
    seconds(0.5);
    ASSERT_NEAR(model->heading(), 90.0f, 4.0f);
    // The panel's button fires the same volley as the input.
    for (int i = 0; i < 6; ++i) {
        model->Fire();
        seconds(0.2);
    }
    EXPECT_EQ(shots(), 6);
    seconds(0.5);
    EXPECT_TRUE(!rightRef || rightRef->fill() < 1.0f) << "the drone now faces +x: the enemy there is hurt or down";
    ASSERT_TRUE(aheadRef);
    EXPECT_FLOAT_EQ(aheadRef->fill(), 1.0f) << "nothing flies along the old heading";
}

} // namespace
} // namespace game::test
