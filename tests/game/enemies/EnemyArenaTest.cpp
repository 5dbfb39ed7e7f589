// The robots as a level gets them: the prefabs on a navigation mesh with a player stand-in and
// the level's handler. A melee robot finds the player, walks up and beats them; a shooter
// shoots them from a distance; a robot the player beats blows up and counts as a kill.
#include "EnemyRig.h"
#include "game/combat/DamageMessages.h"
#include "game/enemies/BulletAttribute.h"

namespace game::test {
namespace {

class EnemyLevel : public EnemyArena {};

TEST_F(EnemyLevel, AMeleeRobotWalksUpToThePlayerAndLandsItsBlows) {
    eng::GameObject* r = melee({0.0f, 0.0f, 16.0f}, 180.0f);
    BaseBehaviour* b = brain(r);
    eng::LogCapture log;
    const float startDistance = glm::length(r->transform().position() - player->transform().position());
    ASSERT_TRUE(stepUntil(20.0, [&] { return log.mentions("Damage2") || log.mentions("Damage3"); })) << "state " << int(b->AttackState);
    const float distance = glm::length(r->transform().position() - player->transform().position());
    EXPECT_LT(distance, b->AttackRange + 0.5f) << "it came up to the player from " << startDistance;
    EXPECT_EQ(b->AttackState, State::Attack);
    // It keeps at it; its fists report each blow and leave the player's health alone.
    seconds(8.0);
    EXPECT_GE(log.count("Damage20") + log.count("Damage30"), 2) << "the prefab's blows are 20 and 30";
    EXPECT_FLOAT_EQ(healthBar->fillAmount, 1.0f);
    EXPECT_FALSE(b->isDead);
}

TEST_F(EnemyLevel, AShooterShootsThePlayerFromADistance) {
    eng::GameObject* r = shooter({0.0f, 0.0f, 18.0f}, 180.0f);
    auto* s = r->getComponent<ShootingBehaviour>();
    bool sawABullet = false;
    ASSERT_TRUE(stepUntil(20.0, [&] {
        if (!eng::GameObject::findObjectsOfType<BulletAttribute>().empty()) sawABullet = true;
        return healthBar->fillAmount < 1.0f;
    }));
    EXPECT_TRUE(sawABullet);
    const float distance = glm::length(r->transform().position() - player->transform().position());
    EXPECT_GT(distance, 4.0f) << "from a distance, not with its fist";
    EXPECT_LT(distance, s->AttackRange);
    // Bullets cost a point each.
    const float lost = 1.0f - healthBar->fillAmount;
    EXPECT_NEAR(lost * 100.0f, std::round(lost * 100.0f), 1e-3f);
    seconds(10.0);
    EXPECT_LT(healthBar->fillAmount, 1.0f - lost);
}

TEST_F(EnemyLevel, ARobotBeatenByThePlayerBlowsUpCountsAKillAndIsPutAway) {
    eng::GameObject* r = melee({0.0f, 0.0f, 16.0f}, 180.0f);
    BaseBehaviour* b = brain(r);
    seconds(1.0);
    damage::sendMeleeHit(*r); // 600: the whole of a melee robot's health
    EXPECT_TRUE(b->isDead);
    EXPECT_FLOAT_EQ(handler->KillsCount, 1.0f);
    eng::GameObject* blast = eng::GameObject::find("EnemyExplosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_LT(glm::length(blast->transform().position() - r->transform().position()), 1e-3f);
    eng::Ref<eng::GameObject> blastRef(blast);
    seconds(b->DelayTime + 0.2);
    EXPECT_FALSE(r->activeSelf());
    EXPECT_FALSE(blastRef) << "the explosion clears itself away";
}

} // namespace
} // namespace game::test
