// Damage reaching an enemy robot: every message and payload kind, the hit animation, the
// health bar, death (once, with its kill, explosion, rag-doll and delayed events) and the
// maximum health taken at activation; and the attack states arming the robot's own hit box.
#include "EnemyRig.h"
#include "engine/kit/MinimapItem.h"
#include "engine/ui/Image.h"
#include "game/combat/DamageMessages.h"
#include "game/enemies/HealthBarFill.h"

namespace game::test {
namespace {

// Base fixture for the damage tests. It gives them one held robot whose numbers are set before it
// becomes active, so that a change in health comes from the test's own messages and not from a
// fight with the player.
class EnemyDamage : public EnemyArena {
protected:
    // A robot far from the player that takes no turn of its own after the first.
    BaseBehaviour* still(float health, glm::vec3 at = {10.0f, 0.0f, 15.0f}) {
        // The player is moved off before the robot exists, so its first turn, which the long
        // UpdateDelay does not prevent, finds nobody to fight.
        sendPlayerAway();
        robotObject = melee(at, 0.0f, true);
        BaseBehaviour* b = brain(robotObject);
        b->UpdateDelay = 100.0f;
        // Health has to be set before release, because activation copies it into MaxHealth. Set
        // afterwards, the bar would be measured against the prefab's health and the fill fractions
        // below would not hold.
        b->Health = health;
        release(robotObject);
        return b;
    }
    // Counts by name among the root objects only, so a blast parented under another object would
    // not be seen.
    int explosions() const {
        int n = 0;
        for (eng::GameObject* root : world.allRoots())
            if (root->name() == "EnemyExplosion") ++n;
        return n;
    }
    eng::GameObject* robotObject = nullptr;
};

// One message with one payload, and the health it should take away. A removed value of 0 stands
// for a payload kind that the handler does not accept.
struct PayloadCase {
    const char* message;
    eng::Payload payload;
    float removed;
};

class EnemyPayloads : public EnemyDamage, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(EnemyPayloads, EachHandlerIsOneHitOfItsAmount) {
    const auto& c = GetParam();
    // 5000 is well above the largest payload, 1000, so no case kills the robot and the whole
    // amount shows up as lost health.
    BaseBehaviour* b = still(5000.0f);
    robotObject->sendMessage(c.message, c.payload);
    EXPECT_FLOAT_EQ(b->Health, 5000.0f - c.removed) << c.message;
}

// The same message appears with several payload kinds because the handler is chosen by both.
// TakeDamage accepts an int or a DamagePack but not a float, while RecieveDamage accepts a float
// or an int but not a DamagePack.
INSTANTIATE_TEST_SUITE_P(
    Messages, EnemyPayloads,
    ::testing::Values(PayloadCase{"RecieveDamage", eng::Payload(120.0f), 120.0f}, PayloadCase{"RecieveDamage", eng::Payload(7), 7.0f},
                      PayloadCase{"Damage", eng::Payload(50.0f), 50.0f}, PayloadCase{"ApplyDamage", eng::Payload(75.0f), 75.0f},
                      // the effect projectile's whole amount reaches the amount handler
                      PayloadCase{"ApplyDamage", eng::Payload(1000), 1000.0f},
                      PayloadCase{"ApplyDamage", eng::Payload(DamagePack{200, {}}), 200.0f},
                      PayloadCase{"TakeDamage", eng::Payload(DamagePack{30, {}}), 30.0f},
                      PayloadCase{"TakeDamage", eng::Payload(30), 30.0f},
                      // kinds a handler does not take are not hits
                      PayloadCase{"TakeDamage", eng::Payload(30.0f), 0.0f},
                      PayloadCase{"RecieveDamage", eng::Payload(DamagePack{30, {}}), 0.0f},
                      PayloadCase{"Explode", eng::Payload(30.0f), 0.0f}));

// The hit is three messages of 200 each: 1000 - 3 x 200 = 400. The kill cases further down build
// on this split.
TEST_F(EnemyDamage, AMeleeHitOfThreeMessagesTakesSixHundred) {
    BaseBehaviour* b = still(1000.0f);
    damage::sendMeleeHit(*robotObject);
    EXPECT_FLOAT_EQ(b->Health, 400.0f);
    EXPECT_FALSE(b->isDead);
}

TEST_F(EnemyDamage, ASecondHitDuringTheHitAnimationDoesNotRestartItButStillHurts) {
    BaseBehaviour* b = still(1000.0f);
    b->RecieveDamage(10.0f);
    ASSERT_TRUE(b->Anim->isInState("Hit"));
    // Runs far enough into the animation that a restart would be noticeable: normalizedTime would
    // drop from above 0.2 back to 0.
    frames(12);
    const float into = b->Anim->normalizedTime();
    ASSERT_GT(into, 0.2f);
    ASSERT_TRUE(b->Anim->isInState("Hit"));
    b->RecieveDamage(10.0f);
    EXPECT_TRUE(b->Anim->isInState("Hit"));
    // No frame runs between the hit and this check, so an untouched animation reads the same time
    // as before. The health check after it shows that both hits counted: 1000 - 2 x 10 = 980.
    EXPECT_GE(b->Anim->normalizedTime(), into);
    EXPECT_FLOAT_EQ(b->Health, 980.0f);
    // Once it has played out, the next hit plays it again from the start.
    ASSERT_TRUE(stepUntil(1.0, [&] { return !b->Anim->isInState("Hit"); }));
    // Reading time 0 straight after the call shows that the state is entered within the hit
    // itself, without waiting for a frame.
    b->RecieveDamage(10.0f);
    EXPECT_TRUE(b->Anim->isInState("Hit"));
    EXPECT_FLOAT_EQ(b->Anim->normalizedTime(), 0.0f);
}

TEST_F(EnemyDamage, TheHealthBarFillSlidesToTheHealthLeftAndItsBoxFollows) {
    BaseBehaviour* b = still(1000.0f);
    ASSERT_TRUE(b->FG);
    EXPECT_FLOAT_EQ(b->FG->fillAmount, 1.0f);
    b->RecieveDamage(250.0f);
    // Six frames end while the bar is still sliding, so the fill lies between 0.75 and 1. The
    // fourteen after them carry it past the end of the slide, to 750 / 1000.
    frames(6);
    EXPECT_GT(b->FG->fillAmount, 0.75f) << "it slides over a quarter second";
    EXPECT_LT(b->FG->fillAmount, 1.0f);
    frames(14);
    EXPECT_NEAR(b->FG->fillAmount, 0.75f, 1e-4f);
    const auto* box = b->FG->getComponent<HealthBarFill>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(b->FG->transform().localScale().x, box->width * 0.75f, 1e-4f);
    // The box scales about its centre, so losing a quarter of its width must be matched by moving
    // left half that much, 0.25 / 2 = 0.125 of the width, for the left end to stay in place.
    EXPECT_NEAR(b->FG->transform().localPosition().x, -box->width * 0.125f, 1e-4f) << "the fill shrinks toward its left end";
}

// The fill box keeps its Image from frame to frame: an image destroyed is let go (the box shows
// a full bar, as without one), and one added later is followed.
TEST_F(EnemyDamage, TheFillBoxFollowsTheImageTheFillHasNow) {
    BaseBehaviour* b = still(1000.0f);
    ASSERT_TRUE(b->FG);
    // The object is held by reference because the Image that b->FG points to is destroyed below,
    // while the object and its HealthBarFill live on.
    eng::GameObject& fill = b->FG->gameObject();
    const auto* box = fill.getComponent<HealthBarFill>();
    ASSERT_NE(box, nullptr);
    b->RecieveDamage(500.0f);
    frames(20);
    EXPECT_NEAR(fill.transform().localScale().x, box->width * 0.5f, 1e-4f);
    // Destroys the Image component alone. The box was at half width from 500 / 1000, so a return
    // to full width can't be a leftover of the earlier fill.
    eng::destroy(b->FG.get());
    frames(2);
    EXPECT_NEAR(fill.transform().localScale().x, box->width, 1e-4f) << "no image: a full bar";
    auto* image = fill.addComponent<eng::Image>();
    image->fillAmount = 0.25f;
    frames(1);
    EXPECT_NEAR(fill.transform().localScale().x, box->width * 0.25f, 1e-4f) << "the new image";
}

// Starting health, and what remains once the killing message has landed. Health is not clamped at
// zero, so the remainder can be negative.
struct KillCase {
    float health;
    float healthAfter; // the messages after the killing one change nothing
};

// Runs the same three-message hit against healths that run out at the third, second or first
// message.
class EnemyKilledByAMeleeHit : public EnemyDamage, public ::testing::WithParamInterface<KillCase> {};

TEST_P(EnemyKilledByAMeleeHit, DiesOnceCountsOneKillAndIgnoresTheRestOfTheHit) {
    const auto& c = GetParam();
    BaseBehaviour* b = still(c.health);
    eng::LogCapture log;
    damage::sendMeleeHit(*robotObject);
    EXPECT_TRUE(b->isDead);
    EXPECT_FLOAT_EQ(b->Health, c.healthAfter);
    EXPECT_FLOAT_EQ(handler->KillsCount, 1.0f);
    EXPECT_EQ(handler->LevelEarnedCoins, 50) << "the handler's level check ran once";
    EXPECT_EQ(explosions(), 1);
    EXPECT_EQ(b->AttackState, State::Dead);

    // Later damage of any kind is ignored.
    damage::sendMeleeHit(*robotObject);
    // The second round uses a full melee hit, a single large amount and a direct call to Dead, so
    // the guard against dying twice is tried on the message path and on the method itself.
    robotObject->sendMessage("ApplyDamage", eng::Payload(1000));
    b->Dead();
    EXPECT_FLOAT_EQ(b->Health, c.healthAfter);
    EXPECT_FLOAT_EQ(handler->KillsCount, 1.0f);
    EXPECT_EQ(handler->LevelEarnedCoins, 50);
    EXPECT_EQ(explosions(), 1);
}

// With 200 a message, 500 goes 300, 100, -100 and dies on the third. 300 goes 100, -100 and dies
// on the second, and 150 goes to -50 on the first, the later messages being ignored. 600 ends at
// exactly 0, which already counts as death.
INSTANTIATE_TEST_SUITE_P(Health, EnemyKilledByAMeleeHit,
                         ::testing::Values(KillCase{600.0f, 0.0f}, KillCase{500.0f, -100.0f}, KillCase{300.0f, -100.0f},
                                           KillCase{150.0f, -50.0f}));

TEST_F(EnemyDamage, DeathShutsTheRobotDownFallsApartAndRaisesItsEventsLater) {
    BaseBehaviour* b = still(100.0f);
    int deadEvents = 0, delayedEvents = 0;
    b->EventDead.addListener([&] { ++deadEvents; });
    b->DelayedEventDead.addListener([&] { ++delayedEvents; });
    // An empty list would let the loops below pass without checking anything. Equal sizes are
    // expected because body and Col are the rigid bodies and colliders of the same rag-doll.
    ASSERT_FALSE(b->body.empty());
    ASSERT_EQ(b->body.size(), b->Col.size());
    for (auto& part : b->body) EXPECT_TRUE(part->isKinematic()) << "the rag-doll is off while alive";
    for (auto& col : b->Col) EXPECT_FALSE(col->enabled());
    std::vector<glm::vec3> partsAt;
    // Positions are stored in the order of body, so index i can be compared with the same part
    // after the blast.
    for (auto& part : b->body) partsAt.push_back(part->gameObject().transform().position());

    // Takes exactly the health left. The checks up to the Dead animation run without a frame in
    // between, so the shutdown has to happen inside this call.
    b->RecieveDamage(100.0f);
    EXPECT_EQ(deadEvents, 1);
    EXPECT_FALSE(robotObject->getComponent<eng::CapsuleCollider>()->enabled());
    EXPECT_FALSE(b->View->enabled());
    EXPECT_FALSE(b->Agent->enabled());
    EXPECT_FALSE(b->FG->transform().parent()->gameObject().activeSelf()) << "the health bar goes";
    EXPECT_TRUE(robotObject->getComponent<eng::MinimapItem>()->hidden);
    EXPECT_TRUE(b->Anim->isInState("Dead"));

    // The death animation switches the rag-doll on: the blast throws the parts apart.
    seconds(1.5);
    for (auto& part : b->body) EXPECT_FALSE(part->isKinematic());
    for (auto& col : b->Col) EXPECT_TRUE(col->enabled());
    size_t thrown = 0;
    for (size_t i = 0; i < b->body.size(); ++i)
        if (glm::length(b->body[i]->gameObject().transform().position() - partsAt[i]) > 0.5f) ++thrown;
    // Doubling the count avoids integer division. With 11 parts, 6 moved gives 12 and passes,
    // while 5 gives 10 and fails, so at least half must have moved more than 0.5.
    EXPECT_GE(thrown * 2, b->body.size()) << "most parts are thrown away from where they stood";

    // DelayTime after death: the delayed event (the prefab hides the robot) and the brain off.
    EXPECT_EQ(delayedEvents, 0);
    // 1.5 seconds have already passed since death, so this waits for the rest of DelayTime plus a
    // small margin.
    seconds(b->DelayTime - 1.5 + 0.1);
    EXPECT_EQ(delayedEvents, 1);
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(robotObject->activeSelf());
    EXPECT_EQ(deadEvents, 1);
}

// 600 - 200 leaves 400, first shown as 400 / 600. After the robot is switched off and on, 400 is
// the new maximum and the bar is full at once, with no slide. The next 100 then leaves 300 / 400 =
// 0.75, where the old maximum would have given 0.5.
TEST_F(EnemyDamage, AnEnemyActivatedAgainTakesItsCurrentHealthAsItsMaximum) {
    BaseBehaviour* b = still(600.0f);
    b->RecieveDamage(200.0f);
    seconds(0.3);
    EXPECT_NEAR(b->FG->fillAmount, 400.0f / 600.0f, 1e-4f);
    robotObject->setActive(false);
    robotObject->setActive(true);
    EXPECT_FLOAT_EQ(b->MaxHealth, 400.0f);
    EXPECT_FLOAT_EQ(b->FG->fillAmount, 1.0f);
    EXPECT_TRUE(b->isStarted);
    b->RecieveDamage(100.0f);
    seconds(0.3);
    EXPECT_NEAR(b->FG->fillAmount, 0.75f, 1e-4f);
}

// Death needs a hit on a robot that still has health. One that starts at 0 ignores the hit, so it
// pays no kill.
TEST_F(EnemyDamage, ARobotAtNoHealthTakesNoDamageAndDoesNotDie) {
    BaseBehaviour* b = still(0.0f);
    b->RecieveDamage(10.0f);
    EXPECT_FALSE(b->isDead);
    EXPECT_FLOAT_EQ(b->Health, 0.0f);
    EXPECT_FLOAT_EQ(handler->KillsCount, 0.0f);
}

// --- attack states --------------------------------------------------------------------------

class EnemyAttackStates : public EnemyDamage {
protected:
    // Looks the box up by its child name under HitBoxes. The result of find is used unchecked, so
    // the name must exist on the prefab.
    static AIHitBoxDamage* box(eng::GameObject* robot, const char* name) {
        return robot->transform().find(std::string("HitBoxes/") + name)->gameObject().getComponent<AIHitBoxDamage>();
    }
    // Builds a held robot with two listed attacks of different damage, 15 and 35, so the amount on
    // an armed box tells which entry was used. Callers send the player away first.
    BaseBehaviour* kicker(glm::vec3 at) {
        eng::GameObject* r = melee(at, 0.0f, true);
        BaseBehaviour* b = brain(r);
        b->UpdateDelay = 100.0f;
        b->Health = 500.0f;
        b->BaseAttackAnimationOverrideController = {{BaseBehaviour::AnimationNameAttack::Attack1, ColliderType::LeftKick, "", 15.0f},
                                                    {BaseBehaviour::AnimationNameAttack::Attack2, ColliderType::RightKick, "", 35.0f}};
        release(r);
        return b;
    }
};

TEST_F(EnemyAttackStates, TheAttackStateArmsItsHitBoxWhichLandsOneBlowOnThePlayer) {
    sendPlayerAway();
    BaseBehaviour* b = kicker({10.0f, 0.0f, 15.0f});
    eng::GameObject* r = &b->gameObject();
    AIHitBoxDamage* kick = box(r, "KickR");
    ASSERT_EQ(b->HitBoxDamageCache.size(), 3u);
    for (auto& c : b->HitBox) EXPECT_FALSE(c->enabled()) << "every hit box starts closed";

    eng::LogCapture log;
    // Playing the state directly stands in for the robot choosing to attack; entering it is what
    // arms the box, before any frame runs.
    b->Anim->play("Attack2");
    EXPECT_TRUE(log.contains("KickR")) << "the hit box of the attack's limb";
    EXPECT_TRUE(log.contains(r->name()));
    EXPECT_TRUE(kick->Attack);
    EXPECT_FLOAT_EQ(kick->DamageAmount, 35.0f);
    EXPECT_EQ(kick->LayerNumber, 8);
    EXPECT_EQ(kick->layerMask, kPlayerMask);
    EXPECT_TRUE(kick->getComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(box(r, "FistR")->Attack);

    // The blow lands once and only reports itself: the player's health stays.
    kick->onTriggerEnter(*playerCollider);
    kick->onTriggerEnter(*playerCollider);
    EXPECT_EQ(log.count("Damage35"), 1);
    EXPECT_FALSE(kick->Attack) << "disarmed by the blow";
    EXPECT_FLOAT_EQ(healthBar->fillAmount, 1.0f);

    // Leaving the state closes and disarms it; entering again opens the same box again.
    b->Anim->play("Idle");
    EXPECT_FALSE(kick->Attack);
    EXPECT_FALSE(kick->getComponent<eng::Collider>()->enabled());
    b->Anim->play("Attack2");
    EXPECT_TRUE(kick->Attack);
    b->Anim->play("Idle");
}

TEST_F(EnemyAttackStates, AStateNotInTheAttackListUsesTheFirstAttackAndALimbWithoutABoxTheFirstBox) {
    sendPlayerAway();
    BaseBehaviour* b = kicker({10.0f, 0.0f, 15.0f});
    eng::GameObject* r = &b->gameObject();
    // Two fallbacks follow one another: Attack3 is missing from the list, so the first entry with
    // its 15 damage is taken, and that entry's left kick has no box, so HitBox[0], the right fist,
    // is armed.
    b->Anim->play("Attack3"); // not listed: the first attack, a left kick, which has no box
    AIHitBoxDamage* first = box(r, "FistR");
    EXPECT_TRUE(first->Attack);
    EXPECT_FLOAT_EQ(first->DamageAmount, 15.0f);
    EXPECT_TRUE(b->HitBox[0]->enabled());
}

TEST_F(EnemyAttackStates, EveryRobotsAttackDrivesTheFirstRobotOfTheScene) {
    sendPlayerAway();
    // The order of these two calls matters: a must be the first robot of the scene, since it is
    // the one whose boxes b's animation opens and closes. Swapping them would turn the
    // expectations round.
    BaseBehaviour* a = kicker({10.0f, 0.0f, 15.0f});
    BaseBehaviour* b = kicker({-10.0f, 0.0f, 15.0f});
    eng::LogCapture log;
    b->Anim->play("Attack2");
    EXPECT_TRUE(log.contains(a->gameObject().name())) << "the brain it serves is named";
    EXPECT_TRUE(box(&a->gameObject(), "KickR")->Attack);
    EXPECT_TRUE(a->HitBox[2]->enabled());
    EXPECT_FALSE(box(&b->gameObject(), "KickR")->Attack) << "not the box of the robot that kicks";
    b->Anim->play("Idle");
    EXPECT_FALSE(box(&a->gameObject(), "KickR")->Attack);
    EXPECT_FALSE(a->HitBox[2]->enabled());
}

} // namespace
} // namespace game::test
