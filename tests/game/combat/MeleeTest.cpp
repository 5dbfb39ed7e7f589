// The robot's melee: kick and punch through the animation events into the hit volume, the
// messages and payloads a target receives, the lock-outs, the special attacks with effect,
// tint and unlock, and the small combat components.
#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene3d/ParticleBurst.h"
#include "engine/scene3d/ScreenEffects.h"
#include "game/combat/AIHitBoxDamage.h"
#include "game/combat/ColorTintFilter.h"
#include "game/combat/DamageMessages.h"
#include "game/combat/DamageReceiver.h"
#include "game/combat/Dead.h"
#include "game/combat/FootStep.h"
#include "game/combat/HitBoxDamage.h"
#include "game/combat/NovaEffect.h"
#include "game/combat/PowerAttack.h"
#include "game/combat/RadialDamage.h"
#include "game/combat/RobotAttacks.h"
#include "game/player/RobotRig.h"

namespace game::test {
namespace {

using Hit = TestDamageReceiver::Hit;

// The rows one blow of 200 leaves, in sending order. Comparing vectors makes the order part of the
// check, and false means the pack names no owner.
const std::vector<Hit> kMeleeHit = {{"TakeDamage", "pack", 200.0f, false},
                                    {"RecieveDamage", "amount", 200.0f, false},
                                    {"ApplyDamage", "pack", 200.0f, false}};

// Wires a full RobotAttacks onto the rig's robot: a hit volume, the basic buttons and two special
// attacks. Tests call the attack methods directly, then let time run so the animation events and
// unlock waits take effect.
class Melee : public RobotRig {
protected:
    RobotAttacks* attacks = nullptr;
    eng::BoxCollider* volume = nullptr;
    eng::Button *kickBtn = nullptr, *punchBtn = nullptr;
    std::vector<eng::Button*> specials;
    ColorTintFilter* filter = nullptr;
    eng::GameObject* fx[2] = {};
    eng::GameObject* spawn[2] = {};

    void SetUp() override {
        RobotRig::SetUp();
        makeRobot();
        eng::GameObject* hv = eng::GameObject::create("HitVolume", robot);
        hv->transform().setLocalPosition({0.0f, 1.5f, 1.0f});
        volume = hv->addComponent<eng::BoxCollider>();
        // The volume starts closed. An attack's animation event enables it for a short while, so
        // the enabled flag tells the tests whether a blow is being dealt.
        volume->setIsTrigger(true);
        volume->setEnabled(false);
        kickBtn = kick->getComponent<eng::Button>();
        punchBtn = punch->getComponent<eng::Button>();
        for (int i = 0; i < 2; ++i) {
            specials.push_back(eng::GameObject::create("Special" + std::to_string(i))->addComponent<eng::Button>());
            fx[i] = eng::GameObject::create("Fx" + std::to_string(i));
            // These are inactive templates. An attack shows its effect as a copy, which the tests
            // find under the name with "(Clone)" added.
            fx[i]->setActive(false);
            spawn[i] = eng::GameObject::create("Spawn" + std::to_string(i));
            // The points are (1, 0.5, 2) and (4, 0.5, 2), far enough apart that an effect placed
            // with the wrong index would fail the position check.
            spawn[i]->transform().setPosition({float(i) * 3.0f + 1.0f, 0.5f, 2.0f});
        }
        eng::GameObject* cam = eng::GameObject::create("Camera");
        cam->setTag("MainCamera");
        filter = cam->addComponent<ColorTintFilter>();
        // As a scene gives them before the robot wakes.
        robot->setActive(false);
        attacks = robot->addComponent<RobotAttacks>();
        // A bit mask, not a layer number: only targets on the enemy layer can be hurt.
        attacks->_Mask = 1 << kEnemyLayer;
        attacks->Kick = eng::Ref<eng::Button>(kickBtn);
        attacks->Punch = eng::Ref<eng::Button>(punchBtn);
        attacks->collider = eng::Ref<eng::BoxCollider>(volume);
        attacks->anim = eng::Ref<eng::Animator>(animator);
        attacks->TimeToActivateButtons = 1.0f;
        // The special attack lists below run in parallel, indexed by attack number.
        // CustomAttack(1) therefore means "Attack2", fx[1], spawn[1], a wait of 2 s and the blue
        // tint. Each list has two entries, so a number such as 3 lies beyond all of them.
        attacks->AttackAnimationNames = {"Attack1", "Attack2"};
        attacks->AttackParticles = {eng::Ref<eng::GameObject>(fx[0]), eng::Ref<eng::GameObject>(fx[1])};
        attacks->SpawnPoints = {eng::Ref<eng::GameObject>(spawn[0]), eng::Ref<eng::GameObject>(spawn[1])};
        attacks->AttackBtns = {eng::Ref<eng::Button>(specials[0]), eng::Ref<eng::Button>(specials[1])};
        attacks->ButtonWait = {1.0f, 2.0f};
        attacks->AttackLightColors = {{1, 0, 0, 0.3f}, {0, 0.5f, 1, 0.4f}};
        attacks->cameraFilter = eng::Ref<ColorTintFilter>(filter);
        attacks->zoomBtn = eng::Ref<eng::GameObject>(zoom);
        robot->addComponent<FootStep>();
        robot->setActive(true);
        run(0.2f);
    }
    // With the robot at the origin, the default box spans z 0.8 to 1.8 at the volume's height and
    // so covers the volume's centre at z 1.0. An enabled volume overlaps it without the robot
    // having to move.
    TestDamageReceiver* target(const char* name, int layer, glm::vec3 pos = {0.0f, 1.5f, 1.3f}) {
        eng::GameObject* o = makeBox(name, pos, {1.0f, 1.0f, 1.0f}, layer);
        return o->addComponent<TestDamageReceiver>();
    }
};

// Times count from the tap: at 0.25 s nothing has landed, at 0.40 s the volume is open and the hit
// is recorded, at 0.95 s it is closed again, and at 1.15 s the 1 s lock is over.
TEST_F(Melee, AKickLandsTheThreeMessagesOnATargetOnTheAttackLayers) {
    TestDamageReceiver* enemy = target("Enemy", kEnemyLayer);
    attacks->Kickit();
    EXPECT_FALSE(kickBtn->interactable);
    EXPECT_TRUE(punchBtn->interactable);
    run(0.25f);
    EXPECT_TRUE(enemy->hits.empty()); // the blow has not landed yet
    EXPECT_FALSE(volume->enabled());
    run(0.15f); // the kick's event opens the volume
    EXPECT_EQ(enemy->hits, kMeleeHit);
    EXPECT_TRUE(volume->enabled());
    run(0.55f);
    EXPECT_FALSE(volume->enabled());
    EXPECT_EQ(enemy->hits.size(), 3u); // one entry, one hit
    // A receiver that takes every name loses 600 from one blow.
    EXPECT_FLOAT_EQ(enemy->total(), 600.0f);
    run(0.2f);
    EXPECT_TRUE(kickBtn->interactable); // unlocked after TimeToActivateButtons
}

// The kick starts at 0 s and the punch at 0.5 s, each with its own 1 s lock. At 1.1 s only the
// kick is free again; at 1.6 s the punch is too. A shared timer would fail one of these checks.
TEST_F(Melee, PunchAndKickLockOutsRunIndependently) {
    attacks->Kickit();
    run(0.5f);
    attacks->Punchit();
    EXPECT_FALSE(kickBtn->interactable);
    EXPECT_FALSE(punchBtn->interactable);
    run(0.6f);
    EXPECT_TRUE(kickBtn->interactable);
    EXPECT_FALSE(punchBtn->interactable);
    run(0.5f);
    EXPECT_TRUE(punchBtn->interactable);
    // Neither touches the special buttons, the tint or the aim button.
    EXPECT_TRUE(specials[0]->interactable && specials[1]->interactable);
    EXPECT_FALSE(filter->enabled());
    EXPECT_TRUE(zoom->activeSelf());
}

// The crate stands where the enemy stands in the kick test, so its layer is what spares it. The
// volume must open and close on the animation's timing even when it hurts nobody.
TEST_F(Melee, ATargetOffTheAttackLayersTakesNothingButTheVolumeStillCloses) {
    TestDamageReceiver* crate = target("Crate", 0);
    attacks->Punchit();
    run(0.3f);
    EXPECT_TRUE(volume->enabled());
    run(0.55f);
    EXPECT_TRUE(crate->hits.empty());
    EXPECT_FALSE(volume->enabled());
}

// All three locks are pending when the robot is switched off. No time runs before the checks, so
// the unlocking and the end of the tint must come from the switch itself and not from a wait that
// ran out.
TEST_F(Melee, PuttingTheRobotAwayDropsTheLockOutAndComingBackUnlocks) {
    attacks->Kickit();
    attacks->Punchit();
    attacks->CustomAttack(0);
    robot->setActive(false);
    robot->setActive(true);
    EXPECT_TRUE(kickBtn->interactable && punchBtn->interactable);
    EXPECT_TRUE(specials[0]->interactable && specials[1]->interactable);
    EXPECT_FALSE(filter->enabled());
}

// An inactive robot cannot run a timed unlock. The tap must still lock the button without logging
// an error, and waking the robot is what releases it.
TEST_F(Melee, ATapWhileTheRobotIsPutAwayLocksQuietlyUntilItComesBack) {
    robot->setActive(false);
    eng::LogCapture log;
    attacks->Kickit();
    attacks->Punchit();
    EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
    EXPECT_FALSE(kickBtn->interactable);
    robot->setActive(true);
    EXPECT_TRUE(kickBtn->interactable && punchBtn->interactable);
}

struct SpecialCase {
    const char* name;
    bool tutorial;
};

// Both cases run on the same fixture. They differ in the aim button: outside the tutorial it is
// visible, gets hidden by the attack and returns afterwards; during the tutorial it is hidden
// beforehand and must stay hidden.
TEST_F(Melee, ASpecialAttackSpawnsItsEffectTintsTheScreenAndUnlocksAfterItsWait) {
    for (const SpecialCase c : {SpecialCase{"outside the tutorial", false}, SpecialCase{"during the tutorial", true}}) {
        SCOPED_TRACE(c.name);
        eng::GameObject* tut = c.tutorial ? eng::GameObject::create("Tutorial") : nullptr;
        tutorial = tut ? tut->addComponent<eng::Button>() : nullptr;
        if (c.tutorial) zoom->setActive(false);
        TestDamageReceiver* enemy = target("Enemy", kEnemyLayer);
        attacks->CustomAttack(1);
        // The index is kept because the effect appears later, from an animation event, and its
        // template, spawn point and colour are those of this attack.
        EXPECT_EQ(attacks->attackIndex, 1);
        EXPECT_FALSE(specials[0]->interactable || specials[1]->interactable);
        EXPECT_FALSE(zoom->activeSelf());
        // A special attack locks both special buttons but leaves the basic ones usable.
        EXPECT_TRUE(kickBtn->interactable);
        // The event falls at 0.3 × 1.2 = 0.36 s, so 0.45 s is safely past it and still before the
        // blow.
        run(0.45f); // the attack's event at 0.3 of 1.2 s
        EXPECT_EQ(animator->currentStateName(), "Attack2");
        eng::GameObject* effect = eng::GameObject::find("Fx1(Clone)");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->transform().position(), spawn[1]->transform().position());
        EXPECT_EQ(eng::GameObject::find("Fx0(Clone)"), nullptr);
        EXPECT_TRUE(filter->enabled());
        EXPECT_EQ(filter->color, glm::vec4(0, 0.5f, 1, 0.4f));
        // The tint has to reach the screen's fade as well as the filter's own colour field.
        EXPECT_EQ(eng::ScreenEffects::current().fade, glm::vec4(0, 0.5f, 1, 0.4f));
        // Half of 1.2 s is 0.6 s, and the clock now stands at 0.75 s.
        run(0.3f); // the volume opens at 0.5 of the attack
        EXPECT_EQ(enemy->hits, kMeleeHit);
        // The effect came at about 0.36 s, so the unlock is due near 2.36 s. This check is at 2.35
        // s, just before it, and the next at 2.55 s, after it. Counting the wait from the tap
        // would unlock too early and fail here.
        run(1.6f); // ButtonWait of attack 1 is 2 s after the effect
        EXPECT_FALSE(specials[1]->interactable);
        run(0.2f);
        EXPECT_TRUE(specials[0]->interactable && specials[1]->interactable);
        EXPECT_FALSE(filter->enabled());
        EXPECT_EQ(eng::ScreenEffects::current().fade.a, 0.0f);
        EXPECT_EQ(zoom->activeSelf(), !c.tutorial);
        // The next case looks its effect up by name and puts its enemy in the same place, so this
        // round's objects must go first. The rig's tutorial pointer is cleared because its button
        // is destroyed with its object.
        eng::destroy(effect);
        eng::destroy(&enemy->gameObject());
        if (tut) eng::destroy(tut);
        tutorial = nullptr;
        zoom->setActive(true);
        frame();
    }
}

// SpawnAttackParticles is called by hand, standing in for the animation event. Each call must
// report the list it found too short, and no lock or tint may remain, since no valid wait exists
// to end it.
TEST_F(Melee, ASpecialAttackBeyondTheListsIsReportedAndLeavesNothingLocked) {
    eng::LogCapture cap;
    attacks->CustomAttack(3);
    attacks->SpawnAttackParticles(0.0f);
    EXPECT_TRUE(cap.mentions("RobotAttacks has no AttackAnimationNames entry for special attack 3"));
    EXPECT_TRUE(cap.mentions("RobotAttacks has no ButtonWait entry for special attack 3"));
    run(0.1f);
    EXPECT_TRUE(specials[0]->interactable);
    EXPECT_FALSE(filter->enabled());
}

TEST_F(Melee, WalkingCyclePlaysFootstepsFromItsOwnSource) {
    // The lookup may return null, so it is tested before use and the assertion below reports a
    // missing child instead of a crash.
    eng::GameObject* holder = robot->transform().find("FootStepSound") ? &robot->transform().find("FootStepSound")->gameObject() : nullptr;
    ASSERT_NE(holder, nullptr);
    auto* fs = robot->getComponent<FootStep>();
    EXPECT_EQ(fs->sound(), holder->getComponent<eng::AudioSource>());
    // The walk cycle's events reach RightFoot and LeftFoot without an unheard event.
    eng::LogCapture cap;
    // The stick is held forward for 2 s so that the stepping state on layer 1 has time to fire its
    // foot events.
    eng::Input::setAxis("Joystick Move Y", 1.0f);
    run(2.0f);
    EXPECT_EQ(animator->currentStateName(1), "Stepping");
    EXPECT_FALSE(cap.mentions("has no receiver"));
}

// The amount goes out first as a float, then as a pack holding a whole number. 20.9 gives 20 and
// -3.7 gives -3, where rounding down would give -4.
TEST(DamageMessagesTest, BulletHitSendsTheAmountThenItsWholePartTowardZero) {
    eng::World world;
    eng::GameObject* o = eng::GameObject::create("Target");
    auto* r = o->addComponent<TestDamageReceiver>();
    struct Case {
        float amount;
        float whole;
    };
    // 0.5 still sends a pack, with damage 0. 1e12 does not fit an int and is held at 2147483520,
    // the largest float below 2^31, so the conversion cannot overflow.
    for (const Case c : {Case{20.9f, 20.0f}, Case{-3.7f, -3.0f}, Case{0.5f, 0.0f}, Case{1e12f, 2147483520.0f}}) {
        r->hits.clear();
        damage::sendBulletHit(*o, c.amount);
        const std::vector<Hit> expected = {{"RecieveDamage", "amount", c.amount, false}, {"TakeDamage", "pack", c.whole, false}};
        EXPECT_EQ(r->hits, expected) << c.amount;
    }
    // The effect projectile's integer amount picks the pack handler only when there is no
    // amount handler.
    r->hits.clear();
    o->sendMessage(damage::ApplyDamage, eng::Payload(1000));
    EXPECT_EQ(r->hits, (std::vector<Hit>{{"ApplyDamage", "amount", 1000.0f, false}}));
}

// Three enemies surround the landing spot: a near one 5 m away, a far one at 30 m, and one with a
// rigid body at -6 m. The start height decides whether the robot falls first or begins on the
// ground.
class Landing : public RobotRig {
protected:
    TestDamageReceiver *nearStatic = nullptr, *farStatic = nullptr, *bodyEnemy = nullptr;
    eng::Rigidbody* enemyBody = nullptr;
    RadialDamage* radial = nullptr;
    NovaEffect* nova = nullptr;
    eng::ParticleBurst* blast = nullptr;

    void build(glm::vec3 start) {
        nearStatic = makeBox("Near", {5.0f, 0.5f, 0.0f}, {1, 1, 1}, kEnemyLayer)->addComponent<TestDamageReceiver>();
        farStatic = makeBox("Far", {30.0f, 0.5f, 0.0f}, {1, 1, 1}, kEnemyLayer)->addComponent<TestDamageReceiver>();
        eng::GameObject* b = makeBox("Body", {-6.0f, 0.5f, 0.0f}, {1, 1, 1}, kEnemyLayer);
        enemyBody = b->addComponent<eng::Rigidbody>();
        bodyEnemy = b->addComponent<TestDamageReceiver>();
        makeRobot(start);
        // The robot sleeps while the landing components are added and wired, so they wake with the
        // mask and the blast already set.
        robot->setActive(false);
        eng::GameObject* fxo = eng::GameObject::create("Nova", robot);
        blast = fxo->addComponent<eng::ParticleBurst>();
        // Otherwise the burst could play on waking, and isPlaying would no longer prove a landing.
        blast->playOnAwake = false;
        radial = robot->addComponent<RadialDamage>();
        radial->EnemyMask = 1 << kEnemyLayer;
        nova = robot->addComponent<NovaEffect>();
        nova->NovaBlast = eng::Ref<eng::ParticleBurst>(blast);
        robot->setActive(true);
    }
};

TEST_F(Landing, TheShockWaveHurtsBodilessTargetsInRangeAndThrowsBodies) {
    build({0.0f, 3.0f, 0.0f});
    run(0.3f);
    EXPECT_FALSE(character->m_IsGrounded);
    EXPECT_TRUE(nearStatic->hits.empty());
    EXPECT_FALSE(blast->isPlaying());
    // Stops on the first grounded frame, so the checks below show that damage and blast come with
    // the landing itself. The limit of 120 frames keeps a robot that never lands from hanging the
    // test.
    int frames = 0;
    while (!character->m_IsGrounded && frames++ < 120) frame();
    ASSERT_TRUE(character->m_IsGrounded);
    EXPECT_EQ(nearStatic->hits, (std::vector<Hit>{{"RecieveDamage", "amount", 20.0f, false}}));
    EXPECT_TRUE(farStatic->hits.empty());
    // A target with a rigid body gets a push instead of a damage message. It stands on the
    // negative x side, so being thrown outwards gives a negative x velocity.
    EXPECT_TRUE(bodyEnemy->hits.empty());
    EXPECT_TRUE(blast->isPlaying());
    run(0.1f);
    EXPECT_LT(enemyBody->velocity().x, -0.5f); // thrown away from the robot
    EXPECT_GT(enemyBody->velocity().y, 0.0f);
    // Standing on, nothing more; the next landing hits again.
    run(0.5f);
    EXPECT_EQ(nearStatic->hits.size(), 1u);
    tapJump();
    run(3.0f);
    EXPECT_EQ(nearStatic->hits.size(), 2u);
}

// Built at height 0, the robot has no fall to trigger the blast. At most two frames may pass
// before it counts as grounded, and the hit must already be there by then.
TEST_F(Landing, ARobotThatStartsOnTheGroundBlastsOnItsFirstStandingFrame) {
    build({0.0f, 0.0f, 0.0f});
    int frames = 0;
    while (!character->m_IsGrounded && frames++ < 10) frame();
    ASSERT_TRUE(character->m_IsGrounded);
    EXPECT_LE(frames, 2);
    EXPECT_EQ(nearStatic->hits.size(), 1u);
    EXPECT_TRUE(nova->canBlast && radial->canBlast);
}

// The power is a kinematic trigger moved by hand, first onto the enemy and then onto the car. It
// begins 20 m away so that the first step sees no overlap and each later move is a real entry.
TEST(PowerAttackTest, HurtsWhatEntersOnItsLayersWithoutApplyDamage) {
    eng::World world;
    eng::LogCapture cap;
    eng::GameObject* power = eng::GameObject::create("Power");
    auto* rb = power->addComponent<eng::Rigidbody>();
    rb->setIsKinematic(true);
    power->addComponent<eng::BoxCollider>()->setIsTrigger(true);
    power->addComponent<PowerAttack>()->_Mask = 1 << kEnemyLayer;
    power->transform().setPosition({20.0f, 0.0f, 0.0f});
    TestDamageReceiver* enemy = makeBox("Enemy", {0, 0, 0}, {1, 1, 1}, kEnemyLayer)->addComponent<TestDamageReceiver>();
    // Layer 13 is outside the mask. At z 3 the car is also clear of the power while that sits on
    // the enemy.
    TestDamageReceiver* car = makeBox("Car", {0, 0, 3}, {1, 1, 1}, 13)->addComponent<TestDamageReceiver>();
    world.step(1.0f / 60.0f);
    rb->setPosition({0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    // Three steps of lasting overlap leave a single pair of messages. Unlike a melee blow, there
    // is no ApplyDamage row.
    EXPECT_EQ(enemy->hits, (std::vector<Hit>{{"TakeDamage", "pack", 200.0f, false}, {"RecieveDamage", "amount", 200.0f, false}}));
    EXPECT_EQ(cap.count("enemememememmeeyyy"), 1);
    rb->setPosition({0.0f, 0.0f, 3.0f});
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    EXPECT_TRUE(car->hits.empty());
    // The count stays at 1 from the enemy's entry, so touching the car logged nothing either.
    EXPECT_EQ(cap.count("enemememememmeeyyy"), 1);
}

// The trigger callbacks are called directly, without physics. Attack is the arming flag: a
// collider on the wrong layer leaves it set, and the first matching one raises the event and
// clears it, so the second call does nothing.
TEST(HitBoxTest, OneArmingDealsAtMostOneHit) {
    eng::World world;
    eng::GameObject* player = makeBox("Player", {0, 0, 0}, {1, 1, 1}, kPlayerLayer);
    eng::GameObject* other = makeBox("Other", {3, 0, 0}, {1, 1, 1}, 0);
    auto* playerCollider = player->getComponent<eng::BoxCollider>();
    auto* otherCollider = other->getComponent<eng::BoxCollider>();

    eng::GameObject* fist = eng::GameObject::create("Fist");
    auto* box = fist->addComponent<HitBoxDamage>();
    int raised = 0;
    box->TriggerEnter.addListener([&] { ++raised; });
    box->LayerNumber = kPlayerLayer;
    box->IsSpecial = true;
    box->Attack = true;
    box->onTriggerEnter(*otherCollider); // wrong layer: stays armed
    EXPECT_TRUE(box->Attack);
    box->onTriggerEnter(*playerCollider);
    box->onTriggerEnter(*playerCollider);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(box->Attack);

    eng::GameObject* claw = eng::GameObject::create("Claw");
    auto* ai = claw->addComponent<AIHitBoxDamage>();
    int aiRaised = 0;
    ai->TriggerEnter.addListener([&] { ++aiRaised; });
    // This box takes a bit mask, while HitBoxDamage above takes a plain layer number; the two are
    // not interchangeable.
    ai->layerMask = 1 << kPlayerLayer;
    ai->IsSpecial = true;
    ai->Attack = true;
    ai->onTriggerEnter(*otherCollider);
    EXPECT_TRUE(ai->Attack);
    ai->onTriggerEnter(*playerCollider);
    // Two armings and three matching touches give two events, since the last touch finds the flag
    // already cleared.
    ai->Attack = true; // re-armed: one more
    ai->onTriggerEnter(*playerCollider);
    ai->onTriggerEnter(*playerCollider);
    EXPECT_EQ(aiRaised, 2);
    EXPECT_EQ(ai->Control.get(), nullptr); // no enemy brain above it
}

TEST(DeadTest, BlastsApartOrPlaysTheDeathAnimation) {
    eng::World world;
    eng::GameObject* blastFx = eng::GameObject::create("Boom");
    blastFx->setActive(false);
    eng::GameObject* a = eng::GameObject::create("Blasted");
    a->transform().setPosition({4, 1, 2});
    // The turn gives the rotation check meaning: the effect takes the position but not the
    // rotation. A copied quarter turn would give w of about 0.707 instead of 1.
    a->transform().setEulerAngles({0, 90, 0});
    auto* d = a->addComponent<Dead>();
    d->Blast = true;
    d->BlastParticle = eng::Ref<eng::GameObject>(blastFx);
    d->DoDead();
    eng::GameObject* clone = eng::GameObject::find("Boom(Clone)");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->transform().position(), glm::vec3(4, 1, 2));
    EXPECT_NEAR(clone->transform().rotation().w, 1.0f, 1e-6f);
    EXPECT_FALSE(a->activeSelf());

    eng::GameObject* b = eng::GameObject::create("Falls");
    auto* anim = b->addComponent<eng::Animator>();
    // The controller has just one state and no transition, so nothing uses up the trigger and it
    // can still be read after DoDead. Without Blast the object stays active, as its death
    // animation has to be seen.
    anim->setController(eng::AnimatorController::fromJson(
        eng::json::parse(R"({"parameters": [{"name": "Dead", "type": "trigger"}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})"),
        "DeadTest"));
    b->addComponent<Dead>()->DoDead();
    EXPECT_TRUE(anim->getTrigger("Dead"));
    EXPECT_TRUE(b->activeSelf());
}

} // namespace
} // namespace game::test
