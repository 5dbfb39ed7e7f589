// A vehicle form driven into an enemy: one hit when they first touch, in proportion to the
// speed of the impact along the ground; a slow touch, a fall onto the enemy and a wall cost
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageReceiver.h"
#include "game/combat/RamDamage.h"

namespace game {
namespace {

using Hit = test::TestDamageReceiver::Hit;

struct Impact {
    const char* what;
    glm::vec3 velocity;   // of the vehicle as it starts 3 m from the target
    glm::vec3 start;
    const char* tag;      // of the target
    std::vector<Hit> hits;
};

class Ram : public ::testing::TestWithParam<Impact> {};

TEST_P(Ram, TheTargetIsHurtOnceByTheImpactsSpeedAlongTheGround) {
    const Impact& c = GetParam();
    eng::World world;
    eng::GameObject* target = eng::GameObject::create("Target");
    target->setTag(c.tag);
    target->addComponent<eng::BoxCollider>()->setSize({1.0f, 2.0f, 1.0f});
    auto* receiver = target->addComponent<test::TestDamageReceiver>();
    eng::GameObject* car = eng::GameObject::create("Car");
    car->transform().setPosition(c.start);
    auto* body = car->addComponent<eng::Rigidbody>();
    body->setUseGravity(false);
    car->addComponent<eng::BoxCollider>()->setSize({2.0f, 1.0f, 2.0f});
    auto* ram = car->addComponent<RamDamage>();
    ram->minSpeed = 4.0f;
    ram->damagePerSpeed = 100.0f;
    world.step(1.0f / 60.0f);
    body->setVelocity(c.velocity);
    // Long enough to reach the target and rest against it: a lasting touch hurts only once.
    for (int i = 0; i < 90; ++i) world.step(1.0f / 60.0f);
    ASSERT_EQ(receiver->hits.size(), c.hits.size()) << c.what;
    for (size_t i = 0; i < c.hits.size(); ++i) {
        EXPECT_EQ(receiver->hits[i].name, c.hits[i].name) << c.what;
        EXPECT_NEAR(receiver->hits[i].amount, c.hits[i].amount, 60.0f) << c.what << ": about the speed times 100";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Impacts, Ram,
    ::testing::Values(Impact{"a charge at 10 m/s", {10, 0, 0}, {-3, 0, 0}, "Enemy", {{"TakeDamage", "pack", 1000, false}}},
                      Impact{"a charge at 6 m/s", {0, 0, -6}, {0, 0, 3}, "Enemy", {{"TakeDamage", "pack", 600, false}}},
                      Impact{"a nudge at 2 m/s", {2, 0, 0}, {-3, 0, 0}, "Enemy", {}},
                      Impact{"a fall onto it at 10 m/s", {0, -10, 0}, {0, 3, 0}, "Enemy", {}},
                      Impact{"a wall at 10 m/s", {10, 0, 0}, {-3, 0, 0}, "Untagged", {}}),
    ::test::NameByWhat{});

TEST(RamDamageRule, NothingBelowTheLowestSpeedAndNoNumberFromANonNumber) {
    RamDamage ram;
    ram.minSpeed = 4.0f;
    ram.damagePerSpeed = 100.0f;
    EXPECT_EQ(ram.damageAt(3.99f), 0);
    EXPECT_EQ(ram.damageAt(4.0f), 400);
    EXPECT_EQ(ram.damageAt(12.5f), 1250);
    EXPECT_EQ(ram.damageAt(std::nanf("")), 0);
    EXPECT_EQ(ram.damageAt(1.0e30f), 1000000) << "held at a million";
}

} // namespace
} // namespace game
