// The game's damage rules bound to the weapon system: which messages a struck object receives,
// with which payload and in which order, when the player's health is hit directly, and what
// the effect projectile does. Every world gets these rules when it is made, so the tests only
// build a level rig and shoot.
#include "engine/core/Log.h"
#include "engine/kit/EffectProjectile.h"
#include "engine/core/Document.h"
#include "engine/core/Project.h"
#include "engine/kit/HitScanWeapon.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/Projectile.h"
#include "engine/kit/WeaponHealth.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/SettingsStore.h"
#include "game/combat/DamageReceiver.h"
#include "game/combat/WeaponDamageRules.h"
#include "game/enemies/TrafficCars.h"
#include "game/player/PlayerRig.h"

namespace game::test {
namespace {

using Entry = TestPayloadRecorder::Entry;
using Entries = std::vector<Entry>;

// One unit of damage for the shots and the expected entries; playerHits() divides by it, so 20
// lost points read as 2.
constexpr int kDamage = 10;

} // namespace

// GoogleTest finds this printer by argument-dependent lookup, which would miss it inside the
// anonymous namespace, so it stands between the two blocks. The owner may be null and is read only
// when set.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name << "(" << e.kind << " " << e.amount << (e.owner ? ", owner " + e.owner->name() : std::string()) << ")";
}

namespace {

// Supplies recording targets, a launched projectile and a measure of the player's losses. A target
// tagged "Player" is a separate object from the rig's own player: its recorder shows the messages
// sent, while the handler's health bar shows the damage dealt directly.
class WeaponRules : public PlayerRig {
protected:
    eng::GameObject* shooter = nullptr;

    void SetUp() override {
        PlayerRig::SetUp();
        build();
        frames(1);
        // The store is reached by static calls, so a value left by other code would steer the
        // collision rule here. TearDown clears the key again for whoever runs next.
        eng::SettingsStore::deleteKey("Tutorial");
        shooter = make("Shooter");
    }
    void TearDown() override {
        eng::SettingsStore::deleteKey("Tutorial");
        PlayerRig::TearDown();
    }

    // The recorder sits on the same object as the collider, so messages sent to the struck object
    // land in its entries in order of arrival.
    TestPayloadRecorder* target(const std::string& name, const std::string& tag, glm::vec3 pos, glm::vec3 size = {2, 2, 1}) {
        eng::GameObject* o = make(name);
        o->setTag(tag);
        o->transform().setPosition(pos);
        o->addComponent<eng::BoxCollider>()->setSize(size);
        return o->addComponent<TestPayloadRecorder>();
    }
    // Returns a projectile that is launched but has not moved, because no frame has run yet. Tests
    // can therefore still change its flags, filters or owner before stepping the world.
    eng::Projectile* projectile(glm::vec3 from = {0, 1, 0}) {
        eng::GameObject* o = make("Rocket");
        o->transform().setPosition(from);
        auto* p = o->addComponent<eng::Projectile>();
        p->damage = kDamage;
        p->damageRadius = 3.0f;
        p->explosionRadius = 3.0f;
        p->launch({0, 0, 50}, shooter);
        return p;
    }
    // Each case of a table gets a lane of its own in the one world of the rig, and a full bar.
    static glm::vec3 lane(size_t i) { return {30.0f * float(i) + 40.0f, 0.0f, 0.0f}; }
    void heal() { handler->healthBar->fillAmount = 1.0f; }
    // The player's losses, in packs of kDamage.
    float playerHits() const { return (1.0f - handler->healthBar->fillAmount) * handler->MaxHealth / kDamage; }

    Entry pack(const char* name) const { return {name, "pack", float(kDamage), shooter}; }
};

// Two rules add up in each row. The collision rule sends an enemy one "ApplyDamage" and hurts the
// player only when "Tutorial" is 1. The direct hit sends "ApplyDamage" and "TakeDamage" and hurts
// the player as well, but needs handleHits, a passing filter and a tag unlike the projectile's. So
// the player loses 2 packs after the tutorial, and 1 when hits are not handled. For an explosive
// projectile the blast takes the place of the direct hit and only sends messages.
TEST_F(WeaponRules, ProjectileCollisionRows) {
    struct Case {
        const char* name;
        const char* tag;
        bool explosive;
        bool handleHits;
        std::vector<std::string> filter;
        const char* ownTag; // the projectile's
        int tutorial;       // the settings store's "Tutorial"
        std::vector<const char*> messages;
        float playerHits;
        int enemyLines, damageLines;
    } cases[] = {
        // any collision first ("Enemy"), then the direct hit
        {"enemy, direct hit", "Enemy", false, true, {}, "Rocket", 0, {"ApplyDamage", "ApplyDamage", "TakeDamage"}, 0, 1, 0},
        {"enemy, hits not handled", "Enemy", false, false, {}, "Rocket", 0, {"ApplyDamage"}, 0, 1, 0},
        {"enemy, filtered out", "Enemy", false, true, {"TrafficCar"}, "Rocket", 0, {"ApplyDamage"}, 0, 1, 0},
        {"untagged, direct hit", "Untagged", false, true, {}, "Rocket", 1, {"ApplyDamage", "TakeDamage"}, 0, 0, 0},
        {"tagged like the projectile", "Untagged", false, true, {}, "", 1, {}, 0, 0, 0},
        {"enemy, tagged like the projectile", "Enemy", false, true, {}, "Enemy", 0, {"ApplyDamage"}, 0, 1, 0},
        {"car, filtered in", "TrafficCar", false, true, {"TrafficCar"}, "Rocket", 0, {"ApplyDamage", "TakeDamage"}, 0, 0, 0},
        {"player during the tutorial", "Player", false, true, {}, "Rocket", 0, {"ApplyDamage", "TakeDamage"}, 1, 0, 0},
        // the documented double loss: the direct hit and the any-collision rule both call
        {"player after the tutorial", "Player", false, true, {}, "Rocket", 1, {"ApplyDamage", "TakeDamage"}, 2, 0, 0},
        {"player, hits not handled, after the tutorial", "Player", false, false, {}, "Rocket", 1, {}, 1, 0, 0},
        {"player, filtered out, after the tutorial", "Player", false, true, {"Enemy"}, "Rocket", 1, {}, 1, 0, 0},
        {"player, other tutorial value", "Player", false, false, {}, "Rocket", 2, {}, 0, 0, 0},
        // explosive: the collision rule, then the blast's victim (the target itself)
        {"enemy, explosive", "Enemy", true, true, {}, "Rocket", 0, {"ApplyDamage", "ApplyDamage", "TakeDamage"}, 0, 1, 1},
        {"player, explosive, after the tutorial", "Player", true, true, {}, "Rocket", 1, {"ApplyDamage", "TakeDamage"}, 1, 0, 1},
    };
    // Targets of earlier rows stay in the world. Lanes 30 apart, at x 40, 70, 100 and so on, keep
    // a blast of radius 3 from reaching a neighbour.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        heal();
        eng::SettingsStore::setInt("Tutorial", c.tutorial);
        TestPayloadRecorder* t = target("Target", c.tag, lane(i) + glm::vec3(0, 1, 6));
        eng::Projectile* p = projectile(lane(i) + glm::vec3(0, 1, 0));
        p->explosive = c.explosive;
        p->handleHits = c.handleHits;
        p->tagFilter = c.filter;
        p->projectileTag = c.ownTag;
        // Opened anew for each row and after its setup, so the line counts below cover this flight
        // alone.
        eng::LogCapture log;
        // The target stands 6 ahead and the projectile covers 50 a second, so it strikes after
        // about 0.12 s. The remaining time lets a surplus message show up.
        seconds(0.5);
        Entries expected;
        for (const char* m : c.messages) expected.push_back(pack(m));
        EXPECT_EQ(t->entries, expected);
        EXPECT_NEAR(playerHits(), c.playerHits, 1e-4f);
        EXPECT_EQ(log.count("Enemy"), c.enemyLines);
        EXPECT_EQ(log.count("Damage"), c.damageLines);
    }
}

// The first ignore tag is searched for the text "Enemy", minding case: "EnemyRobots" counts,
// "enemy" does not, and "Enemy" in second place has no effect. The tags spare nobody here, since
// player and enemy receive both messages in every row; they decide only whether the player's
// health is hit directly.
TEST_F(WeaponRules, ExplosionHurtsThePlayerDirectlyOnlyWhenTheFirstIgnoreTagNamesEnemies) {
    struct Case {
        std::vector<std::string> ignoreTags;
        float playerHits;
    } cases[] = {{{"Enemy"}, 1}, {{"EnemyRobots"}, 1}, {{"Enemy", "Player"}, 1}, {{"Player", "Enemy"}, 0}, {{}, 0}, {{"enemy"}, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.ignoreTags.empty() ? std::string("none") : c.ignoreTags.front());
        heal();
        // Player, enemy, car and owner stand 2 away from this centre, inside the radius of 4, and
        // the far body stands 9 away. Each body that is left out thus has just one reason for it.
        const glm::vec3 at = lane(i) + glm::vec3(0, 1, 0);
        TestPayloadRecorder* player = target("Player", "Player", at + glm::vec3(2, 0, 0));
        TestPayloadRecorder* enemy = target("Enemy", "Enemy", at + glm::vec3(-2, 0, 0));
        TestPayloadRecorder* car = target("Car", "TrafficCar", at + glm::vec3(0, 0, 2));
        TestPayloadRecorder* far = target("Far", "Enemy", at + glm::vec3(0, 0, 9));
        TestPayloadRecorder* own = target("Owner", "Enemy", at + glm::vec3(0, 0, -2));
        eng::Projectile* p = projectile(at);
        // Launching again with zero velocity leaves the projectile in place and replaces shooter
        // as the owner. The new owner is in range and passes the tag filter, so only ownership can
        // spare it.
        p->launch({0, 0, 0}, &own->gameObject());
        p->damageRadius = 4.0f;
        p->tagFilter = {"Player", "Enemy"};
        p->ignoreTags = c.ignoreTags;
        eng::LogCapture log;
        // Called directly, with no frame stepped, so the collision rule cannot mix its messages or
        // losses into those of the blast.
        p->explode(at);
        const Entry a{"ApplyDamage", "pack", float(kDamage), &own->gameObject()}, t{"TakeDamage", "pack", float(kDamage), &own->gameObject()};
        const Entries both{a, t};
        EXPECT_EQ(player->entries, both);
        EXPECT_EQ(enemy->entries, both);
        EXPECT_TRUE(car->entries.empty()) << "not in the tag filter";
        EXPECT_TRUE(far->entries.empty()) << "beyond the damage radius";
        EXPECT_TRUE(own->entries.empty()) << "the owner is spared";
        EXPECT_EQ(log.count("Damage"), 2) << "one line before each victim's messages";
        EXPECT_NEAR(playerHits(), c.playerHits, 1e-4f);
    }
}

TEST_F(WeaponRules, HitScanSendsOnlyApplyDamageWithThePack) {
    // At this value a projectile's collision would cost the player health, so the full bar at the
    // end shows that hit-scan shots do not go through that rule.
    eng::SettingsStore::setInt("Tutorial", 1);
    TestPayloadRecorder* enemy = target("Enemy", "Enemy", {0, 1, 8});
    TestPayloadRecorder* player = target("Player", "Player", {5, 1, 8});
    auto* weapon = make("Rifle")->addComponent<eng::HitScanWeapon>();
    weapon->transform().setPosition({0, 1, 0});
    weapon->damage = kDamage;
    weapon->owner = eng::Ref<eng::GameObject>(shooter);
    weapon->fireRate = 0.0f;
    ASSERT_TRUE(weapon->fire());
    // Moving by 5 aims the second shot at the player alone: the enemy's box spans x -1 to 1, the
    // player's 4 to 6.
    weapon->transform().setPosition({5, 1, 0});
    ASSERT_TRUE(weapon->fire());
    EXPECT_EQ(enemy->entries, (Entries{pack("ApplyDamage")}));
    EXPECT_EQ(player->entries, (Entries{pack("ApplyDamage")}));
    EXPECT_NEAR(playerHits(), 0.0f, 1e-4f) << "a hit-scan weapon never calls the player's damage routine";
}

TEST_F(WeaponRules, PacksReachTheWeaponSystemsOwnHitPointsAsTheirDamage) {
    // Made inactive so that maxHitPoints is in place before activation, and the barrel starts with
    // 1000 points.
    eng::GameObject* barrel = make("Barrel", nullptr, false);
    barrel->addComponent<eng::BoxCollider>();
    auto* hp = barrel->addComponent<eng::WeaponHealth>();
    hp->maxHitPoints = 1000;
    barrel->setActive(true);
    // A melee blow's three messages: the hit points answer only "ApplyDamage", whose pack now
    // reaches their whole-number handler as its damage.
    barrel->sendMessage("TakeDamage", eng::Payload(DamagePack{200, {}}));
    barrel->sendMessage("RecieveDamage", eng::Payload(200.0f));
    barrel->sendMessage("ApplyDamage", eng::Payload(DamagePack{200, {}}));
    // This is 1000 less a single 200. Had either of the other two messages counted as well, 600 or
    // less would remain.
    EXPECT_EQ(hp->hitPoints(), 800);
    auto* weapon = make("Rifle")->addComponent<eng::HitScanWeapon>();
    weapon->transform().setPosition({0, 0, -8});
    weapon->damage = 300;
    weapon->fireRate = 0.0f;
    ASSERT_TRUE(weapon->fire());
    EXPECT_EQ(hp->hitPoints(), 500);
}

// One projectile flies through everything: the five rows at z 4 to 16, then the robot at 22 and
// the barrel at 25. The hits on the last two show that it passes through the bodies before them,
// whether it hurts those or not.
TEST_F(WeaponRules, EffectProjectileSendsTheIntegerThousandToEnemiesAndTrafficOnly) {
    eng::SettingsStore::setInt("Tutorial", 1);
    struct Row {
        const char* tag;
        bool hurt;
    } rows[] = {{"Enemy", true}, {"TrafficCar", true}, {"Player", false}, {"Untagged", false}, {"Water", false}};
    std::vector<TestPayloadRecorder*> targets;
    for (size_t i = 0; i < std::size(rows); ++i) targets.push_back(target(rows[i].tag, rows[i].tag, {0, 1, 4.0f + 3.0f * float(i)}));
    // A receiver that takes only amounts and packs sees the integer as an amount of 1000.
    eng::GameObject* robot = make("EnemyRobot");
    robot->setTag("Enemy");
    robot->transform().setPosition({0, 1, 22});
    robot->addComponent<eng::BoxCollider>()->setSize({2, 2, 1});
    auto* plain = robot->addComponent<TestDamageReceiver>();
    // And the weapon system's own hit points take it as well.
    eng::GameObject* barrel = make("Barrel", nullptr, false);
    barrel->setTag("Enemy");
    barrel->transform().setPosition({0, 1, 25});
    barrel->addComponent<eng::BoxCollider>();
    auto* hp = barrel->addComponent<eng::WeaponHealth>();
    hp->maxHitPoints = 1500;
    barrel->setActive(true);

    eng::GameObject* blast = make("Flame");
    blast->transform().setPosition({0, 1, 0});
    auto* e = blast->addComponent<eng::EffectProjectile>();
    // At 12 units a second for 3 seconds it gets to z 36, past the last body at 25, and the 3.2
    // seconds stepped below cover its whole life.
    e->speed = 12.0f;
    e->lifetime = 3.0f;
    e->radius = 0.8f;
    seconds(3.2);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].tag);
        const Entries expected = rows[i].hurt ? Entries{{"ApplyDamage", "int", 1000.0f, nullptr}} : Entries{};
        EXPECT_EQ(targets[i]->entries, expected);
    }
    EXPECT_EQ(plain->hits, (std::vector<TestDamageReceiver::Hit>{{"ApplyDamage", "amount", 1000.0f, false}}));
    // The barrel had 1500 points, more than one hit takes, so 500 left means exactly one hit of
    // 1000.
    EXPECT_EQ(hp->hitPoints(), 500);
    EXPECT_NEAR(playerHits(), 0.0f, 1e-4f);
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

// The robot's four special attacks as the content makes them: spawned like RobotAttacks spawns
// an attack's effect (a clone of an inactive template, switched on), in front of the robot.
class SpecialAttacks : public WeaponRules {
protected:
    // The prefabs name layers and tags of the project.
    void SetUp() override {
        WeaponRules::SetUp();
        eng::Project::load();
    }

    // Tagged "Player" and placed 3 behind the point where attacks spawn. Its front face is at z
    // -2.4, so an attack flying along +z moves away from it.
    eng::GameObject* robot() {
        eng::GameObject* r = make("Robot");
        r->setTag("Player");
        r->transform().setPosition({0, 1.5f, -3});
        r->addComponent<eng::BoxCollider>()->setSize({1.2f, 3, 1.2f});
        return r;
    }
    // Returns null after recording a failure when the prefab gives no object, so callers must
    // assert on the result. ASSERT macros cannot be used here because the function returns a
    // value.
    eng::GameObject* spawn(const char* prefab) {
        eng::GameObject* tpl = eng::instantiate(eng::Prefab(prefab));
        EXPECT_NE(tpl, nullptr) << prefab;
        if (!tpl) return nullptr;
        tpl->setActive(false);
        eng::GameObject* o = eng::instantiate(*tpl, {0, 1.5f, 0}, glm::quat(1, 0, 0, 0));
        o->setActive(true);
        return o;
    }
};

// The second and third targets are shifted half a unit to either side, but their boxes are 2 wide
// and still cover x = 0. The attack has to pass through all three, and the single entry on each
// shows that a body is not hit again while the attack crosses it.
TEST_F(SpecialAttacks, EffectAttacksHitEveryEnemyInTheirPathOnceWithAThousand) {
    for (const char* prefab : {"prefabs/AttackFlame", "prefabs/AttackShock", "prefabs/AttackBolt"}) {
        SCOPED_TRACE(prefab);
        TestPayloadRecorder* self = robot()->addComponent<TestPayloadRecorder>();
        TestPayloadRecorder* first = target("Enemy1", "Enemy", {0, 1.5f, 6});
        TestPayloadRecorder* second = target("Enemy2", "Enemy", {0.5f, 1.5f, 10});
        TestPayloadRecorder* car = target("Car", "TrafficCar", {-0.5f, 1.0f, 14});
        eng::GameObject* fx = spawn(prefab);
        ASSERT_NE(fx, nullptr);
        // Tells whether the effect still exists, which the raw pointer cannot do once the object
        // is destroyed.
        eng::Ref<eng::GameObject> alive(fx);
        seconds(2.0);
        const Entries thousand{{"ApplyDamage", "int", 1000.0f, nullptr}};
        EXPECT_EQ(first->entries, thousand);
        EXPECT_EQ(second->entries, thousand);
        EXPECT_EQ(car->entries, thousand);
        EXPECT_TRUE(self->entries.empty()) << "the robot behind it is never hit";
        EXPECT_FALSE(alive) << "gone after its lifetime";
        for (auto* t : {first, second, car}) eng::destroy(&t->gameObject());
        eng::destroy(&self->gameObject());
        frames(1);
    }
}

// The shock ring is also a power attack: its wider volume hurts the robots it passes close by
// (two messages of 200, no "ApplyDamage") and a traffic vehicle it touches blows up by the
// volume's tag, though neither is in the ring's path.
TEST_F(SpecialAttacks, TheShockRingHurtsRobotsBesideItsPathAndBlowsUpTrafficItTouches) {
    constexpr int kEnemyLayer = 9, kVehicleLayer = 13;
    TestPayloadRecorder* beside = target("Robot", "Enemy", {2.6f, 1.5f, 6}, {1, 2, 1});
    beside->gameObject().setLayer(kEnemyLayer);
    // Mirrors the robot with the same tag, size and distance and differs only in its layer, so
    // nothing else can account for its empty entries.
    TestPayloadRecorder* offLayer = target("Crate", "Enemy", {-2.6f, 1.5f, 6}, {1, 2, 1});
    eng::GameObject* car = make("Car");
    car->setTag("TrafficCar");
    car->setLayer(kVehicleLayer);
    car->transform().setPosition({2.6f, 1.0f, 12});
    car->addComponent<eng::BoxCollider>()->setSize({1, 1.5f, 3});
    auto* vehicle = car->addComponent<TrafficCars>();
    eng::LogCapture log;
    eng::GameObject* fx = spawn("prefabs/AttackShock");
    ASSERT_NE(fx, nullptr);
    seconds(2.0);
    EXPECT_EQ(beside->entries, (Entries{{"TakeDamage", "pack", 200.0f, nullptr}, {"RecieveDamage", "float", 200.0f, nullptr}}));
    EXPECT_EQ(log.count("enemememememmeeyyy"), 1);
    EXPECT_TRUE(offLayer->entries.empty()) << "only robots on the enemy layer are hurt by it";
    EXPECT_TRUE(vehicle->isDead) << "the vehicle beside the path blew up";
    EXPECT_EQ(log.count("Tha Tha"), 1);
}

TEST_F(SpecialAttacks, RocketSalvoFiresFourExplosiveRocketsOwnedByTheRobotThenRemovesItself) {
    eng::SettingsStore::setInt("Tutorial", 1);
    eng::GameObject* player = robot();
    TestPayloadRecorder* self = player->addComponent<TestPayloadRecorder>();
    // Wide enough for the whole salvo, which leaves from a pod beside the robot's head.
    TestPayloadRecorder* enemy = target("Enemy", "Enemy", {0, 1.5f, 12}, {5, 4, 1});
    eng::LogCapture log;
    eng::GameObject* salvo = spawn("prefabs/AttackRockets");
    ASSERT_NE(salvo, nullptr);
    eng::Ref<eng::GameObject> alive(salvo);

    seconds(2.0);
    EXPECT_FALSE(alive) << "the launcher removes itself after its salvo";
    EXPECT_EQ(eng::ObjectPool::countActive("Rockets") + eng::ObjectPool::countInactive("Rockets"), 6);
    EXPECT_EQ(eng::ObjectPool::countActive("Rockets"), 0) << "every rocket went off and came back";
    // Each rocket: the collision rule ("Enemy", one "ApplyDamage") and the blast (two more);
    // scattered rockets may catch the enemy only in the blast.
    ASSERT_GE(enemy->entries.size(), 8u);
    // Four blasts with two messages each give the 8 entries required above, and direct strikes can
    // add up to four more. As the number varies, every entry is checked by itself.
    for (const Entry& e : enemy->entries) {
        EXPECT_EQ(e.kind, "pack");
        EXPECT_EQ(e.amount, 150.0f);
        EXPECT_EQ(e.owner, player) << "the robot fired them";
    }
    // A blast logs one line per victim, and the enemy is the only victim of each rocket. This
    // therefore counts four explosions however many messages the scatter produced.
    EXPECT_EQ(log.count("Damage"), 4);
    EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
    EXPECT_TRUE(self->entries.empty());
    EXPECT_NEAR(playerHits(), 0.0f, 1e-4f) << "the robot's own rockets spare it";
    EXPECT_NE(eng::GameObject::find("RocketExplosion"), nullptr) << "the last blast still shows";
}

} // namespace
} // namespace game::test
