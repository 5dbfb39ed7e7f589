// The effect projectile: a straight flight for its lifetime that reports each object it passes
// through once, and the weapon system's own hit points.
#include "engine/core/Log.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/WeaponFixture.h"
#include "engine/kit/WeaponHealth.h"

using namespace eng;

namespace weapon_test {
namespace {

using Strings = std::vector<std::string>;

// Yaw turns the flight direction about the vertical axis, 0 for +z and 90 for +x. The returned
// pointer is good only while the object lives.
EffectProjectile* blast(glm::vec3 pos, float yaw, float speed, float lifetime, float radius) {
    auto* o = GameObject::create("Blast");
    o->transform().setPosition(pos);
    o->transform().setEulerAngles({0, yaw, 0});
    auto* e = o->addComponent<EffectProjectile>();
    e->speed = speed;
    e->lifetime = lifetime;
    e->radius = radius;
    return e;
}

TEST_F(WeaponWorld, EffectProjectileFliesForwardForItsLifetimeThenGoes) {
    EffectProjectile* e = blast({0, 1, 0}, 90.0f, 10.0f, 0.5f, 0.5f); // along +x
    // The reference turns false once the object is destroyed, whereas the raw pointer must not be
    // used after that.
    Ref<GameObject> alive(&e->gameObject());
    steps(10);
    EXPECT_NEAR(e->transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(e->transform().position().z, 0.0f, 1e-3f);
    // 24 steps of 0.02 s are 0.48 s, just inside the lifetime of 0.5 s; two more make 0.52 s and
    // end it.
    steps(14);
    EXPECT_TRUE(alive);
    steps(2);
    EXPECT_FALSE(alive);
}

TEST_F(WeaponWorld, EffectProjectileReportsEveryObjectItPassesThroughOnce) {
    // A wide, slow blast overlaps the long box for many steps; the body has two colliders.
    wall("Long", {0, 1, 4}, {1, 1, 4});
    wall("Behind", {0, 1, 9}, {1, 1, 0.5f});
    wall("Aside", {6, 1, 4}, {1, 1, 1});
    Rigidbody* car = body("Car", {0, 1, 12});
    car->setIsKinematic(true);
    // The roof is a child with a collider but no body of its own, so touching it has to count as
    // the car, which is reported once under the car's name.
    GameObject* roof = GameObject::create("Roof", &car->gameObject());
    roof->transform().setLocalPosition({0, 0.7f, 0});
    roof->addComponent<BoxCollider>()->setSize({1, 0.3f, 1});
    // The flight covers 10 * 1.6 = 16 m and so passes the car at z = 12. With radius 1 it overlaps
    // the long box from z = 1 to 7, about 30 steps in a row.
    EffectProjectile* e = blast({0, 1, 0}, 0.0f, 10.0f, 1.6f, 1.0f);
    steps(90);
    EXPECT_EQ(events, (Strings{"effect:Long", "effect:Behind", "effect:Car"}));
    (void)e;
}

TEST_F(WeaponWorld, EffectProjectileHonoursItsMaskAndStartsAFreshFlightWhenReused) {
    GameObject* hidden = wall("Hidden", {0, 1, 3}, {1, 1, 1});
    hidden->setLayer(9);
    wall("Seen", {0, 1, 6}, {1, 1, 1});
    auto* tpl = GameObject::create("BlastTemplate");
    tpl->setActive(false);
    auto* e = tpl->addComponent<EffectProjectile>();
    e->speed = 20.0f;
    e->lifetime = 0.5f;
    e->radius = 0.3f;
    // Every layer except 9, so the hidden wall is passed without a report although it stands in
    // the way.
    e->mask = ~(1 << 9);
    ASSERT_TRUE(ObjectPool::create("Blasts", *tpl, 1));
    // The pool holds a single copy, so the second round flies the same projectile again. It has to
    // forget what it hit before, or the wall would not be reported a second time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        events.clear();
        GameObject* o = ObjectPool::spawn("Blasts", {0, 1, 0});
        ASSERT_NE(o, nullptr);
        // 0.6 s, past the lifetime of 0.5 s. The 10 m flight has crossed the wall at z = 6 by
        // then.
        steps(30);
        EXPECT_EQ(events, (Strings{"effect:Seen"}));
        EXPECT_EQ(ObjectPool::countInactive("Blasts"), 1) << "back in the pool after its lifetime";
    }
}

TEST_F(WeaponWorld, WeaponHealthTakesIntegerDamageAndDiesOnce) {
    auto* o = GameObject::create("Barrel");
    // Inactive until maxHitPoints is set, so the component starts with the right value.
    o->setActive(false);
    auto* h = o->addComponent<WeaponHealth>();
    h->maxHitPoints = 100;
    int deaths = 0;
    h->onDeath.addListener([&] { ++deaths; });
    o->setActive(true);
    Ref<GameObject> alive(o);

    o->sendMessage("ApplyDamage", Payload(30));
    EXPECT_EQ(h->hitPoints(), 70);
    o->sendMessage("ApplyDamage", Payload(-50));
    o->sendMessage("ApplyDamage", Payload(0));
    EXPECT_EQ(h->hitPoints(), 70) << "nothing heals through damage";
    o->sendMessage("ApplyDamage", Payload(1000));
    // 70 - 1000 stops at 0 instead of going negative. The object stays readable until the next
    // step, which is what lets the checks below still use it.
    EXPECT_EQ(h->hitPoints(), 0);
    EXPECT_TRUE(h->isDead());
    o->sendMessage("ApplyDamage", Payload(10));
    EXPECT_EQ(deaths, 1);
    steps(1);
    EXPECT_FALSE(alive) << "removed at the end of the frame";
}

TEST_F(WeaponWorld, WeaponHealthKeptAfterDeathCanBeRevived) {
    // Has to exist before the object is activated, since the error about the limit is logged at
    // that moment.
    LogCapture log;
    auto* o = GameObject::create("Dummy");
    o->setActive(false);
    auto* h = o->addComponent<WeaponHealth>();
    h->maxHitPoints = 0;
    h->destroyOnDeath = false;
    o->setActive(true);
    EXPECT_TRUE(log.mentions(LogLevel::Error, "maxHitPoints"));
    // A limit of 0 is reported and replaced by 1, so a single hit is enough to kill.
    EXPECT_EQ(h->hitPoints(), 1);
    h->applyDamage(5, o);
    EXPECT_TRUE(h->isDead());
    EXPECT_EQ(h->lastAttacker(), o);
    steps(1);
    ASSERT_TRUE(o->activeSelf());
    h->Revive();
    EXPECT_FALSE(h->isDead());
    // Revive fills up to the corrected limit of 1, not to the 0 that was set.
    EXPECT_EQ(h->hitPoints(), 1);
}

} // namespace
} // namespace weapon_test
