// A form's weapon mount: its button fires its launchers (on the press, or every frame while
// held), a hidden button keeps its key from firing, and a lock-on target within the cone turns
// the shots toward it.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/ProjectileLauncher.h"
#include "engine/kit/WeaponFixture.h"
#include "game/combat/WeaponTrigger.h"

using namespace eng;

namespace weapon_test {
namespace {

// A drone at height 5 carries a mount with two barrels that draw on one pellet pool. The tests
// judge the mount by the pellets in the air, through their number or their direction.
class Mount : public WeaponWorld {
protected:
    game::WeaponTrigger* mount = nullptr;
    GameObject* craft = nullptr;

    void SetUp() override {
        WeaponWorld::SetUp();
        auto* tpl = GameObject::create("PelletTemplate");
        tpl->setActive(false);
        // Ten seconds outlast every test here, so no pellet expires and shots() counts each one
        // fired.
        tpl->addComponent<Projectile>()->lifetime = 10.0f;
        // The pool starts with 4 pellets, yet the held-fire test has 12 in the air (2 from the
        // press, 10 from the hold), so its counts also rely on the pool growing.
        ASSERT_TRUE(ObjectPool::create("Pellets", *tpl, 4));
        craft = GameObject::create("Drone");
        craft->transform().setPosition({0, 5, 0});
        auto* m = GameObject::create("Shotgun", craft);
        mount = m->addComponent<game::WeaponTrigger>();
        // Has to match the button name in hold() letter for letter, or no press reaches the mount.
        mount->inputName = "Shootgun";
        for (int i = 0; i < 2; ++i) {
            auto* barrel = GameObject::create("Barrel" + std::to_string(i), m);
            barrel->transform().setLocalPosition({0.2f * static_cast<float>(i), 0, 0.5f});
            auto* l = barrel->addComponent<ProjectileLauncher>();
            l->poolName = "Pellets";
            l->muzzleSpeed = 50.0f;
            l->fireRate = 0.0f;
            mount->launchers.emplace_back(l);
        }
    }
    // Button state is set through static calls, so one still held at the end of a test could fire
    // in the next.
    void TearDown() override { Input::reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
    }
    static void hold(bool held) { Input::setButton("Shootgun", held, "test"); }
    static int shots() { return ObjectPool::countActive("Pellets"); }
    // The flight direction of the newest shot.
    // The flight directions of the shots in the air.
    std::vector<glm::vec3> headings() {
        // Idle pellets in the pool are left out, so the list holds only shots in flight.
        std::vector<glm::vec3> out;
        for (GameObject* root : world.allRoots())
            for (auto* p : root->getComponentsInChildren<Projectile>(false)) out.push_back(glm::normalize(p->currentVelocity()));
        return out;
    }
};

// Two barrels give 2 shots for one press, however long it lasts, and 2 x 5 = 10 when every held
// frame fires.
TEST_F(Mount, ThePressFiresEveryBarrelOnceAndAHeldWeaponFiresEveryFrame) {
    struct Case {
        const char* name;
        bool whileHeld;
        int expected; // shots after holding for five frames
    } cases[] = {{"on the press", false, 2}, {"while held", true, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pellets of the first row are still flying during the second, so only the difference
        // counts.
        const int before = shots();
        mount->whileHeld = c.whileHeld;
        frames(1);
        hold(true);
        frames(5);
        hold(false);
        frames(2);
        EXPECT_EQ(shots() - before, c.expected);
    }
}

TEST_F(Mount, AHiddenButtonKeepsTheKeyFromFiring) {
    GameObject* button = GameObject::create("ShotgunButton");
    mount->button = button;
    button->setActive(false);
    frames(1);
    hold(true);
    frames(2);
    // The key is let go before the button appears, so the next hold is a new press. It lasts two
    // frames but gives only 2 shots, one for each barrel.
    hold(false);
    frames(1);
    EXPECT_EQ(shots(), 0) << "the weapon is not on screen yet";
    button->setActive(true);
    hold(true);
    frames(2);
    EXPECT_EQ(shots(), 2);
}

TEST_F(Mount, NothingFiresWhileTheGameIsPausedAndAHoldCarriesOnAfterIt) {
    mount->whileHeld = true;
    frames(1);
    // World steps go on at time scale 0, so the mount could still see the key; the scale must be
    // what stops it.
    Time::setTimeScale(0.0f);
    hold(true);
    frames(5);
    EXPECT_EQ(shots(), 0) << "pressed under the pause panel";
    Time::setTimeScale(1.0f);
    frames(2);
    hold(false);
    frames(1);
    EXPECT_EQ(shots(), 4) << "two frames of the hold after resuming, two barrels each";
}

TEST_F(Mount, TheLockOnTurnsTheShotsToATargetAheadAndLetsGoOfOneBesideOrBehind) {
    GameObject* target = GameObject::create("Car");
    mount->aimAt = target;
    mount->aimHeight = 1.0f;
    mount->aimCone = 45.0f;
    // Seen from the mount at height 5, the first target lies about 20 degrees off the nose and the
    // second about 81, on either side of the 45 degree cone. The rows after the first also show
    // that the mount turns back to straight ahead once the lock is lost.
    struct Case {
        const char* name;
        glm::vec3 at;
        bool active;
        bool locked;
    } cases[] = {{"ahead, below and to the right", {10, 0, 30}, true, true},
                 {"beside, outside the cone", {30, 0, 5}, true, false},
                 {"behind", {0, 0, -30}, true, false},
                 {"ahead but switched off", {10, 0, 30}, false, false}};
    frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target->transform().setPosition(c.at);
        target->setActive(c.active);
        mount->Fire();
        EXPECT_EQ(mount->locked(), c.locked);
        const glm::vec3 want = c.locked ? glm::normalize(c.at + glm::vec3(0, 1, 0) - mount->transform().position()) : glm::vec3(0, 0, 1);
        const std::vector<glm::vec3> shot = headings();
        ASSERT_EQ(shot.size(), 2u) << "both barrels";
        // A dot product above 0.999 allows about 2.5 degrees, enough for the barrels' offset from
        // the mount.
        for (const glm::vec3& h : shot) EXPECT_GT(glm::dot(h, want), 0.999f);
        // Clears this row's pellets, or headings() would return them together with the next row's
        // two.
        for (GameObject* root : world.allRoots())
            for (auto* p : root->getComponentsInChildren<Projectile>(false)) ObjectPool::despawn(&p->gameObject());
        frames(1);
    }
}

// Two mounts share the drone's lock marker: it shows while the weapon on screen holds the lock.
TEST_F(Mount, TheLockMarkerShowsWhileTheOfferedWeaponHoldsTheLockAndPassesBetweenMounts) {
    GameObject* target = GameObject::create("Car");
    target->transform().setPosition({0, 0, 30});
    GameObject* marker = GameObject::create("Lock", target);
    marker->setActive(false);
    auto* otherMount = GameObject::create("Gun", craft)->addComponent<game::WeaponTrigger>();
    GameObject* shotgunButton = GameObject::create("ShotgunButton");
    GameObject* gunButton = GameObject::create("GunButton");
    for (auto [m, b] : {std::pair{mount, shotgunButton}, std::pair{otherMount, gunButton}}) {
        m->aimAt = target;
        m->lockMarker = marker;
        m->button = b;
    }
    gunButton->setActive(false);
    frames(2);
    EXPECT_TRUE(marker->activeSelf()) << "the shotgun is offered and has the car ahead";
    EXPECT_TRUE(mount->locked());
    // The expected direction is the aim point one unit above the car, (0, 1, 30), less the mount's
    // position, (0, 5, 0).
    EXPECT_GT(glm::dot(mount->transform().forward(), glm::normalize(glm::vec3(0, -4, 30))), 0.999f) << "the guns follow the car";

    // The lesson moves on: the shotgun's button goes, the gun's comes.
    shotgunButton->setActive(false);
    // Both buttons change before a frame runs, so the mount that lost its button must not put out
    // the marker that the other now holds.
    gunButton->setActive(true);
    frames(2);
    EXPECT_TRUE(marker->activeSelf()) << "handed over to the gun";

    target->transform().setPosition({30, 0, 0});
    frames(1);
    EXPECT_FALSE(marker->activeSelf()) << "beside the drone, out of the cone";
    target->transform().setPosition({0, 0, 30});
    frames(1);
    EXPECT_TRUE(marker->activeSelf());
    // No frame follows, so the marker has to go out as part of the switching off itself.
    craft->setActive(false);
    EXPECT_FALSE(marker->activeSelf()) << "the drone put away";
}

} // namespace
} // namespace weapon_test
