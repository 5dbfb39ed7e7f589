// The endless run's helicopter (release, lane weaving, the drop) and destructible traffic.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/enemies/HelicopterAI.h"
#include "game/enemies/HelicopterLaneChangeAI.h"
#include "game/enemies/HelicopterTriggerHandler.h"
#include "game/enemies/TrafficCars.h"
#include "game/endless/GameplayController.h"
#include "game/player/Handler.h"

namespace game::test {
namespace {

// Runs the helicopter and the destructible car in a world stepped by hand at 60 steps a second,
// and checks their state between steps. Skies supplies five lanes and an inactive helicopter
// carrying a crate, whose clock starts when a test or the trigger activates it. Wrecks supplies a
// car and the Handler that counts its kills. GameManager and GameplayController::Instance are
// shared beyond a single test, so the fixtures reset the first before building anything, and the
// test that sets the second clears it again.
class Skies : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        eng::Project::addTag("Bullet");
        eng::GameObject* t = eng::GameObject::create("Traffic");
        // The object stays inactive until the pool size and the lanes are filled in, so the system
        // is not switched on half configured.
        t->setActive(false);
        traffic = t->addComponent<eng::TrafficSystem>();
        traffic->poolSize = 0;
        for (int i = 0; i < 5; ++i) {
            eng::GameObject* l = eng::GameObject::create("Lane" + std::to_string(i));
            // Lanes 0 to 4 lie at x = -7, -3.5, 0, 3.5 and 7, so lane 2 is the middle of the road.
            l->transform().setPosition({-7.0f + 3.5f * static_cast<float>(i), 0.0f, 0.0f});
            traffic->lines.emplace_back(l);
        }
        t->setActive(true);
    }
    // Returned inactive, so the caller decides when its timers begin. The lane sets both the
    // starting x and currentLine, which have to agree. Each call also points load at the new
    // crate.
    eng::GameObject* helicopter(int lane) {
        eng::GameObject* h = eng::GameObject::create("Helicopter");
        h->transform().setPosition({-7.0f + 3.5f * static_cast<float>(lane), 9.0f, 0.0f});
        h->setActive(false);
        h->addComponent<eng::Rigidbody>()->setUseGravity(false);
        auto* ai = h->addComponent<HelicopterAI>();
        ai->topSpeed = 100.0f;
        auto* lc = h->addComponent<HelicopterLaneChangeAI>();
        lc->currentLine = lane;
        load = eng::GameObject::create("Crate", h);
        load->transform().setLocalPosition({0.0f, -2.0f, 0.0f});
        auto* rb = load->addComponent<eng::Rigidbody>();
        // Kinematic, so the crate hangs below the helicopter instead of falling away from it
        // before the drop.
        rb->setIsKinematic(true);
        load->addComponent<eng::BoxCollider>();
        ai->DropableObject = load;
        return h;
    }
    void seconds(double s) {
        // Adding a half rounds to the nearest step, so a product that lands just under a whole
        // number does not lose one: 2.1 s is 126 steps.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    // As a member it is constructed before SetUp runs, which creates objects without naming a
    // world.
    eng::World world;
    eng::TrafficSystem* traffic = nullptr;
    eng::GameObject* load = nullptr;
};

TEST_F(Skies, TheTriggerReleasesItsHelicopterOnlyWhileOneIsArmed) {
    eng::GameObject* gcObject = eng::GameObject::create("GameController");
    auto* gc = gcObject->addComponent<GameplayController>();
    gcObject->setActive(false); // only its flags matter here
    GameplayController::Instance = gc;
    eng::GameObject* trigger = eng::GameObject::create("HeliTrigger");
    trigger->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    auto* handler = trigger->addComponent<HelicopterTriggerHandler>();
    eng::GameObject* h = helicopter(2);
    h->transform().setParent(&trigger->transform());
    handler->Helicopter = h;
    eng::GameObject* car = eng::GameObject::create("Car");
    car->setTag("Player");
    car->addComponent<eng::Rigidbody>()->setIsKinematic(true);
    car->addComponent<eng::SphereCollider>();
    // The car starts 50 m out, so that moving it to the origin brings it into the trigger rather
    // than having it there from the start.
    car->transform().setPosition({0.0f, 0.0f, 50.0f});
    seconds(0.1);
    car->transform().setPosition({0.0f, 0.0f, 0.0f});
    seconds(0.1);
    EXPECT_FALSE(h->activeSelf()) << "not armed: it waits";
    // It has to leave before the armed attempt: a car that stayed inside would not enter the
    // trigger a second time.
    car->transform().setPosition({0.0f, 0.0f, 50.0f});
    seconds(0.1);
    gc->_isHelicopterActive = true;
    car->transform().setPosition({0.0f, 0.0f, 0.0f});
    seconds(0.1);
    EXPECT_TRUE(h->activeSelf());
    EXPECT_EQ(h->transform().parent(), nullptr);
    EXPECT_FALSE(gc->_isHelicopterActive) << "one helicopter at a time";
    // The pointer is static and would otherwise outlive the controller it points to and reach into
    // later tests.
    GameplayController::Instance = nullptr;
}

TEST_F(Skies, FromTheMiddleLaneItMovesOneLaneEitherWayAndFromAnEdgeAlwaysInwards) {
    eng::Random::init(3);
    eng::GameObject* h = helicopter(2);
    auto* lc = h->getComponent<HelicopterLaneChangeAI>();
    h->setActive(true);
    int left = 0, right = 0;
    // An even choice gives about 100 each way with a standard deviation near 7, so the bound of 70
    // leaves a wide margin. The fixed seed makes the draws repeatable.
    for (int i = 0; i < 200; ++i) {
        lc->currentLine = 2;
        lc->ChangeLines();
        // This must stop the test, because the count below takes anything other than lane 1 as a
        // move to the right.
        ASSERT_TRUE(lc->currentLine == 1 || lc->currentLine == 3);
        (lc->currentLine == 1 ? left : right)++;
    }
    EXPECT_GT(left, 70);
    EXPECT_GT(right, 70);
    lc->currentLine = 0;
    lc->ChangeLines();
    EXPECT_EQ(lc->currentLine, 1);
    lc->currentLine = 4;
    lc->ChangeLines();
    EXPECT_EQ(lc->currentLine, 3);
}

// The waits add up to checks at 2.1, 3.6, 5.9, 6.1 and 7.2 s after activation. Changing one of
// them shifts all the later ones.
TEST_F(Skies, ItWeavesToItsLaneDropsItsLoadAtSixSecondsAndIsGoneASecondLater) {
    eng::GameObject* h = helicopter(2);
    const eng::Ref<eng::GameObject> heli(h), crate(load); // handles read as empty once destroyed
    h->setActive(true);
    seconds(2.1);
    auto* lc = h->getComponent<HelicopterLaneChangeAI>();
    const int lane = lc->currentLine;
    EXPECT_NE(lane, 2) << "a lane change 2 s in";
    seconds(1.5);
    // The 0.6 m tolerance is far below the 3.5 m between lanes, so a neighbouring lane cannot pass
    // for the right one.
    EXPECT_NEAR(h->transform().position().x, traffic->lines[static_cast<size_t>(lc->currentLine)]->transform().position().x, 0.6f);
    EXPECT_NEAR(h->transform().position().y, 9.0f, 1e-3f) << "it keeps its height";
    EXPECT_GT(h->transform().position().z, 30.0f) << "flying on along the road";
    seconds(2.3); // 5.9 s
    EXPECT_EQ(load->transform().parent(), &h->transform()) << "the load is still on board";
    seconds(0.2);
    EXPECT_EQ(load->transform().parent(), nullptr) << "dropped at the 6 s tick";
    seconds(1.1);
    EXPECT_FALSE(heli) << "gone a second after the drop";
    // The crate survives because it was detached first; a child would have been destroyed together
    // with the helicopter.
    EXPECT_TRUE(crate);
}

class Wrecks : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        eng::Project::addTag("Bullet");
        eng::GameObject* ho = eng::GameObject::create("Handler");
        handler = ho->addComponent<Handler>();
        handler->levelkills = {100};
        car = eng::GameObject::create("TrafficCar");
        car->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        car->addComponent<eng::BoxCollider>()->setIsTrigger(true);
        eng::GameObject::create("Body", car)->addComponent<eng::MeshRenderer>();
        cars = car->addComponent<TrafficCars>();
    }
    // Both bullets and the car are left at the origin, so they overlap at once and the two hits
    // arrive in the same step.
    void shoot() {
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* b = eng::GameObject::create("Bullet");
            b->setTag("Bullet");
            b->addComponent<eng::Rigidbody>()->setIsKinematic(true);
            b->addComponent<eng::SphereCollider>()->setIsTrigger(true);
        }
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }
    eng::World world;
    Handler* handler = nullptr;
    eng::GameObject* car = nullptr;
    TrafficCars* cars = nullptr;
};

TEST_F(Wrecks, TwoBulletsInOneStepBlowItUpOnceAndWarModePaysOneReward) {
    GameManager::Instance().CurrentMode = ModeType::WarMode;
    seconds(0.05);
    shoot();
    seconds(0.1);
    EXPECT_TRUE(cars->isDead);
    EXPECT_FALSE(car->activeSelf());
    // The second bullet meets a car that is already dead and must not add to the count, which
    // would then read 2.
    EXPECT_EQ(handler->KillsCount, 1.0f);
}

TEST_F(Wrecks, OutsideWarModeAWreckPaysNothingAndAReusedVehicleComesBackWhole) {
    GameManager::Instance().CurrentMode = ModeType::CareerMode;
    seconds(0.05);
    car->sendMessage("ApplyDamage", eng::Payload(25));
    EXPECT_TRUE(cars->isDead);
    EXPECT_EQ(handler->KillsCount, 0.0f);
    car->setActive(true); // the traffic system reuses it
    // No step runs after the activation, so setActive itself has to bring the car back to life,
    // not a later update.
    EXPECT_FALSE(cars->isDead);
    EXPECT_TRUE(car->transform().child(0)->gameObject().getComponent<eng::MeshRenderer>()->enabled()) << "visible again";
}

} // namespace
} // namespace game::test
