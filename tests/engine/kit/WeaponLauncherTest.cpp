// The launcher: shots from a named pool at the muzzle, the fire rate, the ammunition, the
// owner the shots carry, the spread, auto-fire, and Fire by name.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/ProjectileLauncher.h"
#include "engine/kit/WeaponFixture.h"

using namespace eng;

namespace weapon_test {
namespace {

// Fires a launcher whose shots come from the pool "Rockets" and judges it by the shot that fire()
// returns and by how many pool objects are active. SetUp makes an inactive template, a pool of two
// from it, and a gun whose child object is the muzzle. The template's lifetime of 10 s outlasts
// each test, so a shot stays active once fired and the active count equals the shots taken. Time
// passes only through frames(), at 60 steps a second.
class Launcher : public WeaponWorld {
protected:
    ProjectileLauncher* gun = nullptr;
    GameObject* muzzle = nullptr;

    void SetUp() override {
        WeaponWorld::SetUp();
        auto* tpl = GameObject::create("ShotTemplate");
        tpl->setActive(false);
        tpl->addComponent<Projectile>()->lifetime = 10.0f;
        ASSERT_TRUE(ObjectPool::create("Rockets", *tpl, 2));
        auto* o = GameObject::create("Gun");
        o->transform().setPosition({0, 2, 0});
        muzzle = GameObject::create("Muzzle", o);
        // Added to the unturned gun at (0, 2, 0), this gives a world position of (0, 2.5, 1),
        // where the shots must appear.
        muzzle->transform().setLocalPosition({0, 0.5f, 1});
        // The quarter turn sets the muzzle's forward apart from the gun's own +z, so a shot that
        // took the gun's direction would be noticed.
        muzzle->transform().setEulerAngles({0, 90, 0}); // fires along +x
        gun = o->addComponent<ProjectileLauncher>();
        gun->poolName = "Rockets";
        gun->muzzle = Ref<GameObject>(muzzle);
        gun->muzzleSpeed = 30.0f;
        gun->fireRate = 5.0f;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
    }
};

TEST_F(Launcher, ShotLeavesTheMuzzleAlongItsForwardAtMuzzleSpeedCarryingTheOwner) {
    // A rate of 0 lifts the limit: the cases below fire one after another with no step between
    // them.
    gun->fireRate = 0.0f;
    frames(1);
    Projectile* p = gun->fire();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ObjectPool::countActive("Rockets"), 1);
    EXPECT_NEAR(glm::distance(p->transform().position(), glm::vec3(0, 2.5f, 1)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(p->currentVelocity(), glm::vec3(30, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(p->owner.get(), &gun->gameObject()) << "no owner given: the launcher's object";

    struct Case {
        const char* name;
        bool setOwner;
        const char* ownerTag;
        // The order of preference shows here: the owner field wins even though the tag would find
        // Tagged, an empty field falls back to the tag, and a tag nobody wears falls back to the
        // launcher's own object.
        const char* expected;
    } cases[] = {{"owner field", true, "Player", "Robot"}, {"owner tag", false, "Player", "Tagged"}, {"unknown tag", false, "Nobody", "Gun"}};
    GameObject* robot = GameObject::create("Robot");
    GameObject* tagged = GameObject::create("Tagged");
    tagged->setTag("Player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gun->owner = c.setOwner ? Ref<GameObject>(robot) : Ref<GameObject>();
        gun->ownerTag = c.ownerTag;
        Projectile* s = gun->fire();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->owner);
        EXPECT_EQ(s->owner->name(), c.expected);
    }
}

TEST_F(Launcher, FireRateAndAmmunitionLimitTheShots) {
    gun->ammunition = 3;
    frames(1);
    EXPECT_NE(gun->fire(), nullptr);
    EXPECT_EQ(gun->fire(), nullptr) << "5 shots a second: the next one 0.2 s later";
    frames(11); // 0.183 s
    EXPECT_EQ(gun->fire(), nullptr);
    // Now 13 frames, 0.217 s, since the last shot: past the 0.2 s interval.
    frames(2);
    EXPECT_NE(gun->fire(), nullptr);
    frames(13);
    EXPECT_NE(gun->fire(), nullptr);
    // Three of the five calls so far gave a shot, and only those used up a round.
    EXPECT_EQ(gun->ammunition, 0);
    // Half a second is well past the interval, so the refusal that follows can only come from the
    // empty magazine.
    frames(30);
    EXPECT_EQ(gun->fire(), nullptr) << "out of ammunition";
    EXPECT_EQ(ObjectPool::countActive("Rockets"), 3) << "the pool grew past its two preloaded shots";
}

TEST_F(Launcher, AutoFireEmptiesTheMagazineAndCanRemoveTheLauncher) {
    gun->ammunition = 3;
    gun->autoFire = true;
    gun->removeWhenEmpty = true;
    gun->removeDelay = 0.5f;
    // The Ref turns false when the object is destroyed, which the raw gun pointer could not show.
    // After the removal gun must not be used.
    Ref<GameObject> launcher(&gun->gameObject());
    frames(1 + 30); // the first update, then half a second of auto-fire: shots at 0, 0.2, 0.4 s
    ASSERT_TRUE(launcher) << "kept for removeDelay after the last shot";
    EXPECT_EQ(gun->ammunition, 0);
    EXPECT_EQ(ObjectPool::countActive("Rockets"), 3);
    // The last shot left at about 0.4 s, so with the delay of 0.5 s the launcher goes at about 0.9
    // s. These frames bring the clock to about 1 s.
    frames(30);
    EXPECT_FALSE(launcher) << "removed once the salvo is out";
    EXPECT_EQ(ObjectPool::countActive("Rockets"), 3) << "its shots fly on";
}

TEST_F(Launcher, FireIsCallableByName) {
    frames(1);
    gun->invoke("Fire", 0.0);
    // The invoked call runs during a step, not inside invoke(), so one frame has to pass before
    // counting.
    frames(1);
    EXPECT_EQ(ObjectPool::countActive("Rockets"), 1);
}

TEST_F(Launcher, SpreadScattersWithinItsCone) {
    // A fixed seed gives the same scatter on each run, so the check on the widest shot cannot fail
    // by chance.
    Random::init(7);
    gun->fireRate = 0.0f;
    gun->spread = 10.0f;
    frames(1);
    float widest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Projectile* p = gun->fire();
        ASSERT_NE(p, nullptr);
        const glm::vec3 v = p->currentVelocity();
        // Spread may turn the velocity but not change its length.
        EXPECT_NEAR(glm::length(v), 30.0f, 1e-3f);
        const float angle = math::angle(v, glm::vec3(1, 0, 0));
        EXPECT_LE(angle, 10.0f + 1e-3f);
        widest = std::fmax(widest, angle);
    }
    // The limit of 10 degrees alone would also pass with no spread at all; this lower bound rules
    // that out.
    EXPECT_GT(widest, 5.0f) << "the shots do scatter";
}

TEST_F(Launcher, MissingPoolOrProjectileIsOneErrorAndStopsAutoFire) {
    LogCapture log;
    gun->poolName = "Nowhere";
    gun->autoFire = true;
    // Ten frames of auto-fire with one error in the log: the failure is not repeated every frame.
    frames(10);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.mentions(LogLevel::Error, "Nowhere"));

    auto* plain = GameObject::create("Plain");
    plain->setActive(false);
    // Nothing is preloaded, so the object without a Projectile is first made when fire() asks for
    // it.
    ASSERT_TRUE(ObjectPool::create("Plain", *plain, 0));
    gun->poolName = "Plain";
    log.clear();
    // A call by hand still tries the pool and reports, although auto-fire has given up. The log
    // was cleared so that only this error is seen.
    EXPECT_EQ(gun->fire(), nullptr);
    EXPECT_TRUE(log.mentions(LogLevel::Error, "without a Projectile"));
    EXPECT_EQ(ObjectPool::countActive("Plain"), 0) << "the useless object went back";
}

} // namespace
} // namespace weapon_test
