// Projectiles of the weapon system: flight, the sweep that stops fast shots tunnelling, what a
// collision reports, explosions, the lifetime and the way back into the pool.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/WeaponFixture.h"

using namespace eng;

namespace weapon_test {
namespace {

using Strings = std::vector<std::string>;

// Two shots fly side by side, 5 m apart so that they cannot meet, and differ only in gravity. Ten
// steps of 0.02 s at 10 m/s give z 2. The lobbed one drops 9.81 * 0.0004 * 55 = 0.216 m on the
// way.
TEST_F(WeaponWorld, KinematicShotFliesAtItsVelocityFacingItAndFallsOnlyWithGravity) {
    Projectile* straight = shot({0, 5, 0}, {0, 0, 10}, "Straight");
    Projectile* lobbed = shot({5, 5, 0}, {0, 0, 10}, "Lobbed");
    lobbed->useGravity = true;
    steps(10); // 0.2 s
    EXPECT_NEAR(straight->transform().position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(straight->transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(straight->transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
    // Velocity first, then position, every step: y drops by g dt^2 (1 + 2 + ... + 10).
    EXPECT_NEAR(lobbed->transform().position().y, 5.0f - 9.81f * 0.0004f * 55.0f, 1e-3f);
    // The facing follows the current velocity, which by now points down at about 1.96 m/s.
    EXPECT_LT(lobbed->transform().forward().y, 0.0f) << "a falling shot noses down";
    EXPECT_TRUE(events.empty());
}

TEST_F(WeaponWorld, DynamicShotIsFlownByItsBody) {
    Projectile* p = physicalShot({0, 5, 0}, {0, 0, 10});
    steps(10);
    // The tolerance is wider than for the kinematic shot, as the physics engine moves this one.
    EXPECT_NEAR(p->transform().position().z, 2.0f, 0.05f);
    EXPECT_NEAR(p->getComponent<Rigidbody>()->velocity().z, 10.0f, 1e-3f);
    EXPECT_NEAR(p->velocity.z, 10.0f, 1e-3f) << "launch keeps the velocity for both kinds of flight";
}

// 900 m/s covers 18 m per step, far more than the 0.1 m wall: only the sweep can see it.
TEST_F(WeaponWorld, FastShotsHitAThinWallInsteadOfTunnelling) {
    struct Case {
        const char* name;
        bool physical;
        float radius;
    } cases[] = {{"kinematic sphere", false, 0.1f}, {"kinematic ray", false, 0.0f}, {"rigid body", true, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Building the fixture again after making w puts the case's objects into w, which is also
        // the world stepped below.
        SetUp();
        GameObject* thin = wall("Thin", {0, 1, 30}, {4, 4, 0.1f});
        Projectile* p = c.physical ? physicalShot({0, 1, 0}, {0, 0, 900}) : shot({0, 1, 0}, {0, 0, 900});
        // Set before the first step, because the sweep uses it: 0 turns the swept sphere into a
        // plain ray.
        p->radius = c.radius;
        // Watches the object through its destruction; p itself is not touched after the steps.
        Ref<GameObject> alive(&p->gameObject());
        for (int i = 0; i < 10; ++i) w.step(0.02f);
        // The order counts: every collision is reported as "any" first, and as "direct" after it
        // if the shot's rules allow.
        EXPECT_EQ(events, (Strings{"any:Thin", "direct:Thin"}));
        EXPECT_FALSE(alive) << "a shot that no pool made is destroyed when spent";
        (void)thin;
    }
}

// A slow dynamic shot's sweep sees nothing; a body that runs into it still spends it.
TEST_F(WeaponWorld, DynamicShotStruckByAMovingBodyCountsTheContact) {
    // At zero velocity the sweep has no length, so only the contact from the physics engine can
    // spend this shot.
    Projectile* mine = physicalShot({0, 1, 0}, {0, 0, 0}, "Mine");
    // Long enough that the lifetime cannot end the shot before the ball arrives.
    mine->lifetime = 10.0f;
    Rigidbody* ball = body("Ball", {0, 1, 3});
    steps(1);
    ball->setVelocity({0, 0, -10});
    Ref<GameObject> alive(&mine->gameObject());
    // 0.6 s at 10 m/s is 6 m, twice the distance between the centres.
    steps(30);
    EXPECT_EQ(events, (Strings{"any:Ball", "direct:Ball"}));
    EXPECT_FALSE(alive);
}

TEST_F(WeaponWorld, ShotStopsAtTheWallItHits) {
    wall("Wall", {0, 1, 10}, {4, 4, 1});
    auto* pool = GameObject::create("ShotTemplate");
    pool->setActive(false);
    pool->addComponent<Projectile>();
    // A pooled shot is put away, not destroyed, when spent, so its final position can still be
    // read below.
    ASSERT_TRUE(ObjectPool::create("Shots", *pool, 1));
    GameObject* o = ObjectPool::spawn("Shots", {0, 1, 0});
    auto* p = o->getComponent<Projectile>();
    p->launch({0, 0, 120}, nullptr);
    // At 2.4 m a step the shot is at 7.2 after three steps and would be at 9.6 after four. The
    // check below is tight enough to tell that overshoot from a stop at the contact, 9.4.
    steps(5);
    ASSERT_TRUE(p->isSpent());
    // It was put away where it touched the wall's near face (z 9.5, less the radius).
    EXPECT_NEAR(o->transform().position().z, 9.4f, 0.05f);
}

TEST_F(WeaponWorld, WhatADirectHitNeedsTagFilterHandleHitsAndADifferentTag) {
    struct Case {
        const char* name;
        bool handleHits;
        Strings filter;
        const char* targetTag;
        const char* ownTag; // of the shot
        bool direct;
    } cases[] = {
        {"any target, no filter", true, {}, "Enemy", "", true},
        {"target in the filter", true, {"Player", "Enemy"}, "Enemy", "", true},
        {"target not in the filter", true, {"Player"}, "Enemy", "", false},
        {"hits not handled", false, {}, "Enemy", "", false},
        {"same tag as the shot", true, {}, "Enemy", "Enemy", false},
        {"same tag as the shot's object", true, {}, "Coin", "", false},
        {"the shot's object tag is not its own tag", true, {}, "Coin", "Bullet", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SetUp();
        wall("Target", {0, 1, 5}, {2, 2, 1}, c.targetTag);
        Projectile* p = shot({0, 1, 0}, {0, 0, 50});
        // Set in each case, though it matters only where the target is a Coin too.
        p->gameObject().setTag("Coin");
        p->handleHits = c.handleHits;
        p->tagFilter = c.filter;
        p->projectileTag = c.ownTag;
        for (int i = 0; i < 10; ++i) w.step(0.02f);
        // The filter, handleHits and the tags decide only about the direct hit. The collision
        // itself is reported in every case.
        Strings expected{"any:Target"};
        if (c.direct) expected.push_back("direct:Target");
        EXPECT_EQ(events, expected);
    }
}

TEST_F(WeaponWorld, IgnoredTagsAndTheOwnerAreFlownThrough) {
    GameObject* owner = wall("Owner", {0, 1, 2}, {2, 2, 0.5f}, "Player");
    wall("Friend", {0, 1, 4}, {2, 2, 0.5f}, "Enemy");
    GameObject* ownerPart = wall("OwnerShield", {0, 1, 6}, {2, 2, 0.5f});
    // The shield has no tag of its own, so only its place under the owner can make the shot pass
    // through it.
    ownerPart->transform().setParent(&owner->transform());
    wall("Target", {0, 1, 10}, {2, 2, 0.5f});
    Projectile* p = shot({0, 1, 0}, {0, 0, 40});
    // This launch repeats the velocity and names the owner.
    p->launch({0, 0, 40}, owner);
    p->ignoreTags = {"Enemy"};
    // 20 steps of 0.8 m are 16 m, enough to pass the first three walls and reach the target's face
    // at 9.75.
    steps(20);
    EXPECT_EQ(events, (Strings{"any:Target", "direct:Target"}));
}

TEST_F(WeaponWorld, ExplosionPushesBodiesInItsRadiusWithUpwardModifierThree) {
    Rigidbody* near = body("Near", {2, 0, 0});   // d 2 of R 8: 0.75 F
    Rigidbody* edge = body("Edge", {0, 0, -6});  // d 6: 0.25 F
    Rigidbody* far = body("Far", {9, 0, 0});     // beyond R
    Rigidbody* still = body("Kinematic", {0, 0, 3});
    // Stands well inside the radius, so its zero velocity below shows that kinematic bodies are
    // not pushed.
    still->setIsKinematic(true);
    steps(1);
    Projectile* p = shot({0, 0, 0}, {0, 0, 0});
    p->explosive = true;
    p->explosionRadius = 8.0f;
    // Kept smaller than the distance to any body, so pushing and damage are seen to have separate
    // radii.
    p->damageRadius = 1.0f;
    p->explosionForce = 10.0f;
    p->explode({0, 0, 0});
    steps(1);
    // Strength from the true distance, direction from the centre lowered by 3.
    const glm::vec3 v = near->velocity();
    // Strength falls off in a straight line: (1 - 2/8) * 10 = 7.5 here, and (1 - 6/8) * 10 = 2.5
    // for the other body.
    EXPECT_NEAR(glm::length(v), 7.5f, 1e-3f);
    // Seen from (0, -3, 0), the body at (2, 0, 0) lies in the direction (2, 3, 0), hence 3 up for
    // 2 across.
    EXPECT_NEAR(v.y / v.x, 3.0f / 2.0f, 1e-3f);
    const glm::vec3 e = edge->velocity();
    EXPECT_NEAR(glm::length(e), 2.5f, 1e-3f);
    // This body is pushed toward -z, so the sign is turned to compare lengths.
    EXPECT_NEAR(e.y / -e.z, 3.0f / 6.0f, 1e-3f);
    EXPECT_EQ(far->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(still->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(events.empty()) << "nothing stood within the 1 m damage radius";
}

TEST_F(WeaponWorld, ExplosionReportsEachObjectInTheDamageRadiusThatPassesTheFilterExceptTheOwner) {
    // Within the radius and with a tag that passes the filter, so only being the owner keeps it
    // off the list.
    GameObject* owner = wall("Owner", {1, 0, 0}, {1, 1, 1}, "Enemy");
    wall("Enemy", {-2, 0, 0}, {1, 1, 1}, "Enemy");
    wall("Car", {0, 0, 3}, {1, 1, 1}, "TrafficCar");
    wall("Player", {0, 0, -3}, {1, 1, 1}, "Player");
    wall("Distant", {0, 0, 9}, {1, 1, 1}, "Enemy");
    // Two colliders on one body: one victim.
    Rigidbody* crate = body("Crate", {0, 3, 0}, "Enemy");
    // The lid has a collider but no body of its own; it belongs to the crate's body and must not
    // be counted as a second victim.
    GameObject* lid = GameObject::create("Lid", &crate->gameObject());
    lid->transform().setLocalPosition({0, 0.6f, 0});
    lid->addComponent<BoxCollider>()->setSize({1, 0.2f, 1});
    steps(1);
    Projectile* p = shot({0, 0, 0}, {0, 0, 0});
    p->explosive = true;
    p->damageRadius = 5.0f;
    p->explosionRadius = 5.0f;
    p->tagFilter = {"Enemy", "TrafficCar"};
    p->launch({0, 0, 0}, owner);
    p->explode({0, 0, 0});
    // Sorted because the order in which the blast finds its victims is not what is tested.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (Strings{"victim:Car", "victim:Crate", "victim:Enemy"}));
    EXPECT_TRUE(p->isSpent());
    events.clear();
    p->explode({0, 0, 0});
    EXPECT_TRUE(events.empty()) << "a spent shot goes off once";
}

TEST_F(WeaponWorld, ExplosiveShotGoesOffAtTheImpactInsteadOfADirectHit) {
    wall("Wall", {0, 1, 10}, {4, 4, 1});
    // Its nearest edge is 2.5 m to the side of the flight path, so the shot passes it. From the
    // impact at about z 9.5 it is some 2.7 m away, inside the damage radius of 4.
    wall("Bystander", {3, 1, 8}, {1, 1, 1});
    Projectile* p = shot({0, 1, 0}, {0, 0, 60});
    p->explosive = true;
    p->damageRadius = 4.0f;
    steps(20);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "any:Wall");
    Strings rest(events.begin() + 1, events.end());
    std::sort(rest.begin(), rest.end());
    // The whole list is compared, so a "direct:Wall" next to the blast would fail here. The wall
    // that was struck is a victim like any other.
    EXPECT_EQ(rest, (Strings{"victim:Bystander", "victim:Wall"}));
}

TEST_F(WeaponWorld, LifetimeEndsTheFlightAndAnExpiringExplosiveMayGoOff) {
    Projectile* dud = shot({0, 50, 0}, {0, 0, 5}, "Dud");
    dud->lifetime = 0.5f;
    Projectile* airburst = shot({50, 50, 0}, {0, 0, 5}, "Airburst");
    airburst->lifetime = 0.5f;
    airburst->explosive = true;
    airburst->explodeWhenExpired = true;
    // After 0.5 s at 5 m/s the airburst is at z 2.5, right above this box, whose top is 1.5 m
    // below it. The shot never touches it, so no "any" event is expected.
    wall("Below", {50, 48, 2.5f}, {3, 1, 3});
    Ref<GameObject> a(&dud->gameObject()), b(&airburst->gameObject());
    // 24 steps are 0.48 s, just short of the lifetime; the two after them make 0.52 s.
    steps(24);
    EXPECT_TRUE(a) << "still flying before its lifetime is up";
    steps(2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The dud, which is not explosive, ends without reporting anything.
    EXPECT_EQ(events, (Strings{"victim:Below"}));
}

TEST_F(WeaponWorld, PooledShotReturnsAndComesBackFresh) {
    wall("Wall", {0, 1, 6}, {4, 4, 1});
    auto* tpl = GameObject::create("ShotTemplate");
    tpl->setActive(false);
    tpl->addComponent<Projectile>()->projectileTag = "Bullet";
    // With a single preloaded shot the second spawn has to hand out the first one again.
    ASSERT_TRUE(ObjectPool::create("Shots", *tpl, 1));

    GameObject* first = ObjectPool::spawn("Shots", {0, 1, 0});
    first->getComponent<Projectile>()->launch({0, 0, 50}, nullptr);
    EXPECT_EQ(ObjectPool::countActive("Shots"), 1);
    steps(10);
    EXPECT_EQ(events, (Strings{"any:Wall", "direct:Wall"}));
    EXPECT_EQ(ObjectPool::countActive("Shots"), 0);
    EXPECT_EQ(ObjectPool::countInactive("Shots"), 1);
    EXPECT_FALSE(first->activeSelf());

    events.clear();
    GameObject* again = ObjectPool::spawn("Shots", {0, 1, 0});
    EXPECT_EQ(again, first) << "the pool hands the same shot out again";
    auto* p = again->getComponent<Projectile>();
    // Checked before launch(), so it is the spawn that clears the spent state and the age. A shot
    // still marked as spent would fly on without reporting hits.
    EXPECT_FALSE(p->isSpent());
    EXPECT_EQ(p->age(), 0.0f);
    p->launch({0, 0, 50}, nullptr);
    steps(10);
    EXPECT_EQ(events, (Strings{"any:Wall", "direct:Wall"})) << "a reused shot hits again";
}

TEST_F(WeaponWorld, BadLaunchVelocityIsRefused) {
    LogCapture log;
    Projectile* p = shot({0, 1, 0}, {0, 0, 5});
    // One component that is not a number is enough to refuse the launch, and the velocity from
    // before stays.
    p->launch({NAN, 0, 0}, nullptr);
    EXPECT_TRUE(log.mentions(LogLevel::Error, "not finite"));
    EXPECT_EQ(p->velocity, glm::vec3(0, 0, 5));
}

} // namespace
} // namespace weapon_test
