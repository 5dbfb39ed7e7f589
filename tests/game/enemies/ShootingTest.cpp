// Ranged robots: the one-sided aiming error, the shot (aim, bullet, impulse, target layers,
// giving up a target whose form was put away) and the bullets (a point off the player per
// hit, nothing but destruction on anything else, a 10 s life).
#include <algorithm>

#include "EnemyRig.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/BulletAttribute.h"

namespace game::test {
namespace {

class Shooting : public EnemyArena {
protected:
    eng::GameObject* bullet(glm::vec3 at, glm::vec3 velocity, int mask = kPlayerMask) {
        eng::GameObject* b = eng::instantiate(eng::Prefab("prefabs/EnemyBullet"), at, eng::math::lookRotation(glm::vec3(0, 0, 1)));
        b->getComponent<BulletAttribute>()->targetLayerMask = mask;
        b->getComponent<eng::Rigidbody>()->setVelocity(velocity);
        return b;
    }
    // A shooter 12 m in front of the player, facing it, that takes no turns of its own.
    ShootingBehaviour* gunner(float accuracy = 1.0f) {
        eng::GameObject* r = shooter({0.0f, 0.0f, 12.0f}, 180.0f, true);
        auto* s = r->getComponent<ShootingBehaviour>();
        s->UpdateDelay = 100.0f;
        s->accuracy = accuracy;
        release(r);
        return s;
    }
    static std::vector<eng::GameObject*> bullets() {
        std::vector<eng::GameObject*> out;
        for (auto* b : eng::GameObject::findObjectsOfType<BulletAttribute>()) out.push_back(&b->gameObject());
        return out;
    }
};

struct AimCase {
    float accuracy, range;
};

class AimingError : public Shooting, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimingError, TheErrorOnlyAddsToWorldXAndYAndZIsExact) {
    const auto& c = GetParam();
    eng::GameObject* o = eng::GameObject::create("Gun");
    auto* s = o->addComponent<ShootingBehaviour>();
    s->accuracy = c.accuracy;
    s->AccuracyRange = c.range;
    const float e = (1.0f - c.accuracy) * c.range;
    const glm::vec3 p{3.0f, -2.0f, 7.5f};
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 4000; ++i) {
        const glm::vec3 q = s->FindTargetPositionUsingAccuracy(p);
        ASSERT_EQ(q.z, p.z);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    EXPECT_GE(lo.x, p.x);
    EXPECT_GE(lo.y, p.y);
    EXPECT_LE(hi.x, p.x + e + 1e-5f);
    EXPECT_LE(hi.y, p.y + e + 1e-5f);
    // The draws cover the whole band, not a corner of it.
    EXPECT_GE(hi.x - lo.x, 0.95f * e);
    EXPECT_GE(hi.y - lo.y, 0.95f * e);
}

INSTANTIATE_TEST_SUITE_P(Accuracy, AimingError,
                         ::testing::Values(AimCase{1.0f, 10.0f}, AimCase{0.5f, 10.0f}, AimCase{0.0f, 4.0f}, AimCase{0.9f, 10.0f}));

TEST_F(Shooting, ABulletThatReachesThePlayerCostsOnePointOnceAndFadesOut) {
    eng::GameObject* b = bullet({0.0f, 1.5f, -6.0f}, {0.0f, 0.0f, 25.0f});
    eng::Ref<eng::GameObject> ref(b);
    auto* attr = b->getComponent<BulletAttribute>();
    ASSERT_TRUE(stepUntil(1.0, [&] { return attr->spent(); }));
    EXPECT_NEAR(healthBar->fillAmount, 0.99f, 1e-5f) << "Damage 1 of MaxHealth 100";
    EXPECT_FALSE(b->transform().child(0)->gameObject().activeSelf()) << "the visible bullet goes";
    EXPECT_TRUE(b->transform().find("Spark")->gameObject().activeSelf()) << "the hit effect shows";
    EXPECT_LT(glm::length(b->getComponent<eng::Rigidbody>()->velocity()), 1e-4f);
    frames(2);
    EXPECT_LT(glm::length(player->getComponent<eng::Rigidbody>()->velocity()), 0.1f) << "a bullet does not shove the player";
    // Stepping out of the spent bullet and back in hurts no more.
    putPlayer({0.0f, 0.0f, 4.0f});
    frames(10);
    putPlayer({0.0f, 0.0f, 0.0f});
    frames(10);
    EXPECT_NEAR(healthBar->fillAmount, 0.99f, 1e-5f);
    ASSERT_TRUE(ref);
    seconds(attr->DestroyTime + 0.1);
    EXPECT_FALSE(ref) << "gone DestroyTime after the hit";
}

struct ObstacleCase {
    const char* what;
    glm::vec3 from, velocity;
    glm::vec3 playerAt; // on the bullet's line, beyond the obstacle
};

class BulletObstacles : public Shooting, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(BulletObstacles, AnythingElseTouchedFirstDestroysTheBulletWithoutEffect) {
    const auto& c = GetParam();
    // A robot stands between the second bullet and the player.
    melee({6.0f, 0.0f, 0.0f}, 0.0f);
    putPlayer(c.playerAt);
    eng::Ref<eng::GameObject> ref(bullet(c.from, c.velocity));
    ASSERT_TRUE(stepUntil(2.0, [&] { return !ref; })) << c.what;
    frames(30);
    EXPECT_FLOAT_EQ(healthBar->fillAmount, 1.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Things, BulletObstacles,
                         ::testing::Values(ObstacleCase{"the arena wall", {-12.0f, 1.5f, 10.0f}, {-25.0f, 0.0f, 0.0f}, {-19.0f, 0.0f, 10.0f}},
                                           ObstacleCase{"another robot", {12.0f, 1.5f, 0.0f}, {-25.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                                           ObstacleCase{"the ground", {10.0f, 3.0f, 10.0f}, {0.0f, -20.0f, 0.0f}, {20.0f, 0.0f, -20.0f}}));

TEST_F(Shooting, ATriggerVolumeInTheWayIsNoObstacle) {
    // A coin ring's volume between the shooter and the player.
    eng::GameObject* ring = eng::GameObject::create("Ring");
    ring->transform().setPosition({0.0f, 1.5f, -3.0f});
    auto* volume = ring->addComponent<eng::BoxCollider>();
    volume->setIsTrigger(true);
    volume->setSize({3.0f, 3.0f, 0.4f});
    eng::Ref<eng::GameObject> ref(bullet({0.0f, 1.5f, -8.0f}, {0.0f, 0.0f, 25.0f}));
    ASSERT_TRUE(stepUntil(1.0, [&] { return healthBar->fillAmount < 1.0f; }));
    EXPECT_NEAR(healthBar->fillAmount, 0.99f, 1e-5f);
}

TEST_F(Shooting, ABulletLivesTenSecondsAtMost) {
    eng::Ref<eng::GameObject> ref(bullet({20.0f, 6.0f, 20.0f}, glm::vec3(0.0f)));
    seconds(BulletAttribute::kLifetime - 0.1);
    EXPECT_TRUE(ref);
    seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Shooting, AShotAimsTheMuzzleAtTheAimPointAndFiresABulletThatHurtsThePlayer) {
    ShootingBehaviour* s = gunner(1.0f);
    eng::Transform* aimPoint = player->transform().find("AimPoint");
    ASSERT_NE(aimPoint, nullptr);
    eng::GameObject* aim = &aimPoint->gameObject();
    s->View->Target = eng::Ref<eng::GameObject>(player);
    s->View->LookAt = eng::Ref<eng::GameObject>(aim);
    s->InstantiateBullet();
    eng::Transform& muzzle = s->LookObject->transform();
    const glm::vec3 toAim = glm::normalize(aim->transform().position() - muzzle.position());
    EXPECT_GT(glm::dot(muzzle.forward(), toAim), 0.99999f);
    const auto shots = bullets();
    ASSERT_EQ(shots.size(), 1u);
    eng::GameObject* shot = shots[0];
    EXPECT_EQ(shot->getComponent<BulletAttribute>()->targetLayerMask, s->EnemyLayerMask);
    EXPECT_LT(glm::length(shot->transform().position() - muzzle.position()), 1e-4f);
    frames(2); // the impulse is taken at the next physics step
    auto* rb = shot->getComponent<eng::Rigidbody>();
    const glm::vec3 v = rb->velocity();
    EXPECT_NEAR(glm::length(v), s->BulletForce / rb->mass(), 0.5f);
    EXPECT_GT(glm::dot(glm::normalize(v), toAim), 0.999f);
    ASSERT_TRUE(stepUntil(1.5, [&] { return healthBar->fillAmount < 1.0f; }));
    EXPECT_NEAR(healthBar->fillAmount, 0.99f, 1e-5f);
    EXPECT_EQ(s->View->Target.get(), player) << "a target that is still there is kept";
}

TEST_F(Shooting, ShotsComeFromAPoolAndComeBackWholeUnspentAndAtRest) {
    ShootingBehaviour* s = gunner(1.0f);
    eng::GameObject* aim = &player->transform().find("AimPoint")->gameObject();
    const auto aimAtPlayer = [&] {
        s->View->Target = eng::Ref<eng::GameObject>(player);
        s->View->LookAt = eng::Ref<eng::GameObject>(aim);
    };
    aimAtPlayer();
    s->InstantiateBullet();
    ASSERT_EQ(bullets().size(), 1u);
    eng::GameObject* shot = bullets()[0];
    const eng::Ref<eng::GameObject> ref(shot);
    auto* attr = shot->getComponent<BulletAttribute>();
    ASSERT_TRUE(stepUntil(1.5, [&] { return attr->spent(); }));
    EXPECT_NEAR(healthBar->fillAmount, 0.99f, 1e-5f);
    seconds(attr->DestroyTime + 0.1);
    ASSERT_TRUE(ref) << "a pooled shot goes back to its pool, it is not destroyed";
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_TRUE(bullets().empty());

    // The next shot is the same bullet, whole again, and flies at the speed of its own impulse.
    aimAtPlayer();
    s->InstantiateBullet();
    ASSERT_EQ(bullets(), std::vector<eng::GameObject*>{shot});
    EXPECT_FALSE(attr->spent());
    EXPECT_TRUE(shot->transform().child(0)->gameObject().activeSelf()) << "the visible bullet is back";
    EXPECT_FALSE(shot->transform().find("Spark")->gameObject().activeSelf()) << "the last hit's effect is not";
    frames(2);
    auto* rb = shot->getComponent<eng::Rigidbody>();
    EXPECT_NEAR(glm::length(rb->velocity()), s->BulletForce / rb->mass(), 0.5f);
    ASSERT_TRUE(stepUntil(1.5, [&] { return attr->spent(); }));
    EXPECT_NEAR(healthBar->fillAmount, 0.98f, 1e-5f) << "it hurts again, once";
}

TEST_F(Shooting, APooledShotHasAFullLifeEachTimeItIsFired) {
    ShootingBehaviour* s = gunner(1.0f);
    // A shot that hangs in the air where it was fired, 10 m short of the player.
    const auto hangingShot = [&] {
        s->View->Target.reset();
        s->View->LookAt.reset();
        s->InstantiateBullet();
        frames(2);
        EXPECT_EQ(bullets().size(), 1u);
        eng::GameObject* b = bullets().empty() ? nullptr : bullets()[0];
        if (b) b->getComponent<eng::Rigidbody>()->setVelocity(glm::vec3(0.0f));
        return b;
    };
    eng::GameObject* first = hangingShot();
    ASSERT_NE(first, nullptr);
    seconds(3.0);
    // Carried onto the player it hits, and is back in the pool a second later.
    first->transform().setPosition(player->transform().find("AimPoint")->position());
    ASSERT_TRUE(stepUntil(0.5, [&] { return first->getComponent<BulletAttribute>()->spent(); }));
    seconds(first->getComponent<BulletAttribute>()->DestroyTime + 0.1);
    ASSERT_FALSE(first->activeSelf());
    seconds(1.0);
    eng::GameObject* second = hangingShot();
    ASSERT_EQ(second, first) << "the pool gives the same bullet again";
    // Fired about 5.2 s after the first: past the end of the first flight's ten seconds, and
    // then just short of and just past the end of its own.
    seconds(BulletAttribute::kLifetime - 4.9);
    EXPECT_TRUE(second->activeSelf()) << "an old life does not take the new shot away";
    seconds(4.5);
    EXPECT_TRUE(second->activeSelf());
    seconds(0.6);
    EXPECT_FALSE(second->activeSelf()) << "gone back ten seconds after it was fired";
}

TEST_F(Shooting, WithoutAnAimPointTheShotGoesForTheMiddleOfTheTargetsCollider) {
    ShootingBehaviour* s = gunner(1.0f);
    s->View->Target = eng::Ref<eng::GameObject>(player);
    s->InstantiateBullet();
    eng::Transform& muzzle = s->LookObject->transform();
    const glm::vec3 centre = playerCollider->bounds().center;
    EXPECT_GT(glm::dot(muzzle.forward(), glm::normalize(centre - muzzle.position())), 0.99999f);
    // With nothing to aim at the muzzle keeps its direction.
    const glm::quat before = muzzle.rotation();
    s->View->Target.reset();
    s->InstantiateBullet();
    EXPECT_GT(std::fabs(glm::dot(before, muzzle.rotation())), 0.99999f);
    EXPECT_EQ(bullets().size(), 2u);
}

TEST_F(Shooting, ATargetWhoseFormWasPutAwayIsGivenUpAfterTheShot) {
    ShootingBehaviour* s = gunner(1.0f);
    eng::GameObject* forms = eng::GameObject::create("Forms");
    eng::GameObject* form = eng::GameObject::create("Drone", forms);
    form->transform().setPosition({0.0f, 2.0f, 0.0f});
    form->setActive(false);
    s->AttackState = State::Attack;
    s->View->setEnabled(false);
    s->View->Target = eng::Ref<eng::GameObject>(form);
    s->View->LookAt = eng::Ref<eng::GameObject>(form);
    s->InstantiateBullet();
    EXPECT_EQ(s->AttackState, State::Chase);
    EXPECT_TRUE(s->View->enabled());
    EXPECT_FALSE(s->View->Target);
    EXPECT_FALSE(s->View->LookAt);
    // A form that is there stays the target.
    form->setActive(true);
    s->AttackState = State::Attack;
    s->View->setEnabled(false);
    s->View->Target = eng::Ref<eng::GameObject>(form);
    s->InstantiateBullet();
    EXPECT_EQ(s->AttackState, State::Attack);
    EXPECT_EQ(s->View->Target.get(), form);
}

} // namespace
} // namespace game::test
