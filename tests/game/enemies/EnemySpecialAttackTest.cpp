// The flame attack: due SpecialAttackDelay after an attack turn, it pauses the state routine,
// plays the special animation, whose events light and put out the flame and start the routine
// again; one routine only, and none of it for a robot that died meanwhile.
#include "EnemyRig.h"

namespace game::test {
namespace {

class EnemySpecial : public EnemyArena {
protected:
    BaseBehaviour* flamer(glm::vec3 at) {
        eng::GameObject* r = melee(at, 0.0f, true);
        BaseBehaviour* b = brain(r);
        b->useSpecial = true;
        b->UpdateDelay = 100.0f;
        b->Health = 500.0f;
        release(r);
        return b;
    }
    // The wander timer gains one frame's time each patrol turn: what it gains over a time
    // counts the turns, however many routines take them.
    float patrolGainIn(BaseBehaviour* b, double s) {
        const float before = b->timer;
        seconds(s);
        return b->timer - before;
    }
};

TEST_F(EnemySpecial, AnAttackTurnSchedulesTheFlameWhichPausesTheRoutineUntilItsAnimationEnds) {
    sendPlayerAway();
    BaseBehaviour* b = flamer({10.0f, 0.0f, 15.0f});
    eng::LogCapture log;
    b->StartAttack();
    EXPECT_TRUE(b->isInvoking("SpecialAttack"));
    b->StartAttack(); // a second turn before it is due does not schedule another
    seconds(b->SpecialAttackDelay - 0.1);
    EXPECT_TRUE(b->isStarted);
    seconds(0.2);
    EXPECT_FALSE(b->isStarted) << "the routine ends at its next turn";
    EXPECT_TRUE(b->Anim->isInState("Special"));
    EXPECT_EQ(log.count("Damage300"), 1);
    EXPECT_FLOAT_EQ(healthBar->fillAmount, 1.0f) << "the flame is a show";
    // The special animation's events: the flame burns, then goes out and the routine resumes.
    ASSERT_TRUE(stepUntil(1.0, [&] { return b->SpecialParticle->isPlaying(); }));
    ASSERT_TRUE(stepUntil(2.0, [&] { return b->isStarted; }));
    EXPECT_FALSE(b->SpecialParticle->isPlaying());
    EXPECT_FALSE(b->isInvoking("SpecialAttack"));
}

TEST_F(EnemySpecial, TheRoutineRestartedByTheFlameReplacesTheOneStillWaiting) {
    sendPlayerAway();
    eng::GameObject* r = melee({10.0f, 0.0f, 15.0f}, 0.0f, true);
    BaseBehaviour* b = brain(r);
    b->wanderTimer = 1000.0f; // one pick at the start, then the timer only grows
    b->DetectionRange = 1.0f;
    release(r);
    ASSERT_TRUE(stepUntil(1.0, [&] { return b->AttackState == State::Patrol && b->timer < 1.0f; }));
    const float alone = patrolGainIn(b, 3.0);
    EXPECT_NEAR(alone, 30.0f * kFrame, 3.0f * kFrame) << "a turn every 0.1 s";
    // The flame's end comes while the routine still waits out a turn, twice over.
    b->StopFireThrow();
    b->StopFireThrow();
    EXPECT_NEAR(patrolGainIn(b, 3.0), alone, 3.0f * kFrame) << "still one turn every 0.1 s";
}

TEST_F(EnemySpecial, ARobotThatDiesBeforeItsFlameIsDueDoesNotGetUpForIt) {
    sendPlayerAway();
    BaseBehaviour* b = flamer({10.0f, 0.0f, 15.0f});
    b->StartAttack();
    b->RecieveDamage(500.0f);
    ASSERT_TRUE(b->isDead);
    eng::LogCapture log;
    seconds(b->SpecialAttackDelay + 0.5);
    EXPECT_TRUE(b->Anim->isInState("Dead"));
    EXPECT_FALSE(log.contains("Damage300"));
}

} // namespace
} // namespace game::test
