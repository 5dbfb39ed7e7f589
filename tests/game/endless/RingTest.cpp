// Reward rings: the player's form passing through pays the ring's coins or score once through
// the handler, hides the ring's mesh and its coin at once and the ring 0.8 s later.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/endless/Ring.h"
#include "game/player/Handler.h"

namespace game::test {
namespace {

// Moves a tagged player object through reward rings and checks what the handler is paid and what
// becomes of the ring. SetUp creates the handler and the player in the fixture's world, ring()
// builds a trigger with a mesh and a coin child, and passThrough() puts the player in the ring and
// then beyond it. Hiding and paying take time, so the tests step the world with seconds() before
// they read the results.
class Rings : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        eng::GameObject* h = eng::GameObject::create("Handler");
        handler = h->addComponent<Handler>();
        handler->levelkills = {3};
        player = eng::GameObject::create("PlayerRobot");
        player->setTag("Player");
        // Kinematic, so only the tests move the player; neither gravity nor contacts shift it.
        player->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        player->addComponent<eng::SphereCollider>();
        // Starts 10 m short of the rings, so nothing is touched before passThrough().
        player->transform().setPosition({0.0f, 0.0f, -10.0f});
    }
    Ring* ring(RingRewardType type, int amount, const glm::vec3& at) {
        eng::GameObject* o = eng::GameObject::create("Ring");
        o->transform().setPosition(at);
        o->addComponent<eng::MeshRenderer>();
        o->addComponent<eng::SphereCollider>()->setIsTrigger(true);
        // The coin is the ring's first child, which is where the coin ring test looks it up with
        // child(0).
        eng::GameObject::create("Coin", o);
        Ring* r = o->addComponent<Ring>();
        r->RewardType = type;
        r->amount = amount;
        return r;
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest step, so a product just under a whole number loses
        // none: 0.1 s gives 6 steps and 0.7 s gives 42.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    void passThrough(const glm::vec3& at) {
        player->transform().setPosition(at);
        seconds(0.1);
        player->transform().setPosition(at + glm::vec3(0.0f, 0.0f, 20.0f));
        seconds(0.1);
    }

    // As a member the world exists before SetUp creates objects in it; the pointers below refer to
    // objects of this world and are not freed here.
    eng::World world;
    Handler* handler = nullptr;
    eng::GameObject* player = nullptr;
};

TEST_F(Rings, ACoinRingPaysOnceAndDisappears) {
    Ring* r = ring(RingRewardType::Coins, 10, {0.0f, 0.0f, 0.0f});
    seconds(0.1);
    passThrough({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(r->getComponent<eng::MeshRenderer>()->enabled()) << "the mesh goes at once";
    EXPECT_FALSE(r->transform().child(0)->gameObject().activeSelf()) << "and so does the coin inside";
    EXPECT_TRUE(r->gameObject().activeSelf());
    passThrough({0.0f, 0.0f, 0.0f}); // back through it while it fades
    // The two passes take 0.2 s each, so this ends about 1.1 s after the first touch, past the 0.8
    // s. A second payment would show as more than 10 coins.
    seconds(0.7);
    EXPECT_FALSE(r->gameObject().activeSelf()) << "the ring goes 0.8 s after the pass";
    EXPECT_EQ(handler->Coins, 10) << "counted up one by one, paid once";
    EXPECT_FLOAT_EQ(handler->KillsCount, 0.0f);
}

TEST_F(Rings, AScoreRingAddsToTheKillCountAndNoCoins) {
    ring(RingRewardType::Score, 1, {5.0f, 0.0f, 0.0f});
    seconds(0.1);
    passThrough({5.0f, 0.0f, 0.0f});
    seconds(0.5);
    // An amount of 1 is worth 0.2 on the kill count, not 1.
    EXPECT_NEAR(handler->KillsCount, 0.2f, 1e-5f);
    EXPECT_EQ(handler->Coins, 0);
}

TEST_F(Rings, OnlyThePlayerTakesARing) {
    Ring* r = ring(RingRewardType::Coins, 5, {0.0f, 0.0f, 0.0f});
    // Only the tag differs from a paying pass; collider and path are the same. The full second
    // waited below also outlasts the 0.8 s delay, so a late hide would be noticed.
    player->setTag("Enemy");
    seconds(0.1);
    passThrough({0.0f, 0.0f, 0.0f});
    seconds(1.0);
    EXPECT_TRUE(r->gameObject().activeSelf());
    EXPECT_TRUE(r->getComponent<eng::MeshRenderer>()->enabled());
    EXPECT_EQ(handler->Coins, 0);
}

} // namespace
} // namespace game::test
