// The enemy brain's state routine: the turns from idling to wandering, chasing and attacking
// and back, the slow wander timer, state substitutions, and the choice of attack.
#include <set>
#include <vector>

#include "EnemyRig.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Project.h"

namespace game::test {
namespace {

class EnemyStates : public EnemyArena {
protected:
    // A held-back melee robot that sees all round (the cone itself is FieldOfView's test).
    eng::GameObject* robot(glm::vec3 at, float detection = 8.0f) {
        eng::GameObject* r = melee(at, 0.0f, true);
        BaseBehaviour* b = brain(r);
        b->DetectionRange = detection;
        r->getComponent<FieldOfView>()->viewAngle = 360.0f;
        return r;
    }
};

TEST_F(EnemyStates, IdleRampagePatrolChaseAttackAndBackToTheChase) {
    sendPlayerAway();
    eng::GameObject* r = robot({10.0f, 0.0f, 15.0f});
    BaseBehaviour* b = brain(r);
    release(r);
    // The first turn runs at activation: idle hands over to the rampage at once.
    EXPECT_EQ(b->AttackState, State::Rampage);
    EXPECT_TRUE(b->Anim->isInState("Idle"));
    ASSERT_TRUE(stepUntil(1.0, [&] { return b->AttackState == State::Patrol; }));
    EXPECT_EQ(b->timer, b->wanderTimer) << "the rampage primes the wander timer";
    // The first patrol turn always picks a point to walk to.
    ASSERT_TRUE(stepUntil(0.5, [&] { return b->timer == 0.0f; }));
    EXPECT_TRUE(b->Agent->hasPath());
    EXPECT_FALSE(b->Agent->isStopped);
    frames(1);
    EXPECT_TRUE(b->Anim->isInState("Walk"));

    // The player steps into sight, beyond reach: the patrol turns into a chase.
    const glm::vec3 robotAt = r->transform().position();
    putPlayer(robotAt + glm::vec3(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(stepUntil(0.5, [&] { return b->AttackState == State::Chase; }));
    EXPECT_EQ(b->View->Target.get(), player);
    // It walks up, and within AttackRange attacks with its eyes shut but its target kept.
    ASSERT_TRUE(stepUntil(6.0, [&] { return b->AttackState == State::Attack; }));
    EXPECT_LT(glm::length(player->transform().position() - r->transform().position()), b->AttackRange + 0.5f);
    EXPECT_FALSE(b->View->enabled());
    EXPECT_EQ(b->View->Target.get(), player);
    ASSERT_TRUE(stepUntil(0.5, [&] { return b->AttackNumber != 0; }));
    EXPECT_TRUE(b->Agent->isStopped);

    // The player backs off: at the next attack turn the robot goes back to the chase and opens
    // its eyes, and the attack choice is cleared.
    putPlayer(r->transform().position() + glm::vec3(0.0f, 0.0f, 6.0f));
    ASSERT_TRUE(stepUntil(3.0, [&] { return b->AttackState == State::Chase; }));
    EXPECT_TRUE(b->View->enabled());
    EXPECT_EQ(b->AttackNumber, 0);
    EXPECT_EQ(b->Anim->getInteger("AttackNumber"), 0);
}

TEST_F(EnemyStates, AWanderingRobotPicksANewPointAboutEverySixSecondsNotEverySecond) {
    // With turns every 0.1 s the wander timer gains one frame (1/60 s) a turn, so reaching a
    // threshold of 1 takes about 60 turns.
    sendPlayerAway();
    eng::GameObject* r = robot({10.0f, 0.0f, 15.0f}, 1.0f);
    BaseBehaviour* b = brain(r);
    ASSERT_FLOAT_EQ(b->UpdateDelay, 0.1f);
    ASSERT_FLOAT_EQ(b->wanderTimer, 1.0f);
    release(r);
    std::vector<double> picks;
    float last = b->timer;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        world.step(kFrame);
        if (b->timer < last) picks.push_back(frame * double(kFrame));
        last = b->timer;
    }
    ASSERT_GE(picks.size(), 3u);
    EXPECT_LE(picks.size(), 4u);
    EXPECT_LT(picks[0], 0.5) << "the first patrol turn picks at once";
    for (size_t i = 1; i < picks.size(); ++i) {
        EXPECT_GT(picks[i] - picks[i - 1], 5.5);
        EXPECT_LT(picks[i] - picks[i - 1], 7.5);
    }
    EXPECT_EQ(b->AttackState, State::Patrol);
}

struct SubstitutionCase {
    const char* what;
    std::vector<BaseBehaviour::UsingState> conditions;
    State afterFirstTurn; // the idle turn asks for the rampage
    bool cycle;
};

class EnemySubstitutions : public EnemyStates, public ::testing::WithParamInterface<SubstitutionCase> {};

TEST_P(EnemySubstitutions, TheIdleTurnEntersTheSubstituteOfTheRampage) {
    const auto& c = GetParam();
    sendPlayerAway();
    eng::GameObject* r = robot({10.0f, 0.0f, 15.0f});
    BaseBehaviour* b = brain(r);
    b->StateConditions = c.conditions;
    eng::LogCapture log;
    release(r);
    EXPECT_EQ(b->AttackState, c.afterFirstTurn) << c.what;
    EXPECT_EQ(log.mentions("form a cycle"), c.cycle) << c.what;
}

using US = BaseBehaviour::UsingState;
INSTANTIATE_TEST_SUITE_P(
    Table, EnemySubstitutions,
    ::testing::Values(SubstitutionCase{"no substitution", {}, State::Rampage, false},
                      SubstitutionCase{"rampage switched off", {US{State::Rampage, State::Patrol, false}}, State::Patrol, false},
                      SubstitutionCase{"an entry in use is no substitution", {US{State::Rampage, State::Chase, true}}, State::Rampage, false},
                      SubstitutionCase{"substitutes chain",
                                       {US{State::Chase, State::Attack, false}, US{State::Rampage, State::Chase, false}},
                                       State::Attack, false},
                      SubstitutionCase{"the first matching entry wins",
                                       {US{State::Rampage, State::Patrol, false}, US{State::Rampage, State::Chase, false}},
                                       State::Patrol, false},
                      SubstitutionCase{"a cycle is reported, not followed for ever",
                                       {US{State::Rampage, State::Patrol, false}, US{State::Patrol, State::Rampage, false}},
                                       State::Rampage, true}));

TEST_F(EnemyStates, ChangeStateSaysWhetherASubstituteWasEntered) {
    sendPlayerAway();
    eng::GameObject* r = robot({10.0f, 0.0f, 15.0f});
    BaseBehaviour* b = brain(r);
    b->StateConditions = {US{State::Patrol, State::Idle, false}};
    release(r);
    b->AttackState = State::Chase;
    EXPECT_FALSE(b->ChangeState(State::Attack));
    EXPECT_EQ(b->AttackState, State::Chase) << "no entry: ChangeState itself enters nothing";
    EXPECT_TRUE(b->ChangeState(State::Patrol));
    EXPECT_EQ(b->AttackState, State::Idle);
}

TEST_F(EnemyStates, WithPatrolSwitchedOffToIdleTheRobotAlternatesIdleAndRampageAndNeverChases) {
    // Only the patrol step looks at the eyes, so even a player in plain sight is never chased.
    eng::GameObject* r = robot({3.0f, 0.0f, 3.0f}, 20.0f);
    BaseBehaviour* b = brain(r);
    b->StateConditions = {US{State::Patrol, State::Idle, false}};
    release(r);
    std::set<State> seen;
    int changes = 0;
    State last = b->AttackState;
    for (int i = 0; i < 4 * 60; ++i) {
        world.step(kFrame);
        seen.insert(b->AttackState);
        if (b->AttackState != last) ++changes;
        last = b->AttackState;
    }
    EXPECT_EQ(b->View->Target.get(), player) << "it does see the player";
    EXPECT_EQ(seen, (std::set<State>{State::Idle, State::Rampage}));
    EXPECT_GE(changes, 30) << "a change every turn";
    EXPECT_FALSE(b->Agent->hasPath());
}

TEST_F(EnemyStates, AttacksAreTheFirstOrSecondAndClearedByResetAnimator) {
    // The robot stands in reach of the player and attacks for a while.
    eng::GameObject* r = robot({0.0f, 0.0f, 1.8f});
    BaseBehaviour* b = brain(r);
    b->AttackDelay = 1.5f;
    release(r);
    ASSERT_TRUE(stepUntil(2.0, [&] { return b->AttackState == State::Attack; }));
    std::set<int> chosen;
    bool clearedBetween = false;
    for (int i = 0; i < 30 * 60; ++i) {
        world.step(kFrame);
        ASSERT_EQ(b->Anim->getInteger("AttackNumber"), b->AttackNumber) << "the animator mirrors the choice";
        if (b->AttackNumber == 0) clearedBetween = true;
        else chosen.insert(b->AttackNumber);
    }
    EXPECT_EQ(chosen, (std::set<int>{1, 2})) << "both, and never the third";
    EXPECT_TRUE(clearedBetween) << "ResetAnimator clears it a second after each attack turn";
    EXPECT_EQ(b->AttackState, State::Attack);
}

struct ResetCase {
    int clips;
    double clearedAfter;
};

class EnemyResetDelay : public EnemyStates, public ::testing::WithParamInterface<ResetCase> {};

// The attack choice is cleared after as many seconds as the current state has clips.
TEST_P(EnemyResetDelay, ResetAnimatorComesAfterOneSecondPerClipOfTheCurrentState) {
    const auto& c = GetParam();
    sendPlayerAway();
    eng::GameObject* r = robot({10.0f, 0.0f, 15.0f});
    BaseBehaviour* b = brain(r);
    b->UpdateDelay = 100.0f; // no turn of the routine gets in the way
    eng::json doc = eng::Document::readFile(eng::Project::contentDir() / "animators/EnemyRobot.json");
    for (auto& s : doc["layers"][0]["states"])
        if (s["name"] == "Idle") s["clips"] = c.clips;
    auto controller = eng::AnimatorController::fromJson(doc, "EnemyRobotClips");
    ASSERT_NE(controller, nullptr);
    r->getComponent<eng::Animator>()->setController(controller);
    release(r);
    ASSERT_TRUE(b->Anim->isInState("Idle"));
    ASSERT_EQ(b->Anim->currentStateClipCount(), c.clips);
    b->StartAttack();
    EXPECT_NE(b->AttackNumber, 0);
    EXPECT_TRUE(b->Anim->getBool("AttackEnter"));
    EXPECT_FALSE(b->Anim->getBool("AttackExit"));
    seconds(c.clearedAfter - 0.1);
    EXPECT_NE(b->AttackNumber, 0);
    seconds(0.2);
    EXPECT_EQ(b->AttackNumber, 0);
    EXPECT_FALSE(b->Anim->getBool("AttackEnter"));
}

INSTANTIATE_TEST_SUITE_P(Clips, EnemyResetDelay, ::testing::Values(ResetCase{1, 1.0}, ResetCase{3, 3.0}));

TEST_F(EnemyStates, StopAttackRaisesTheExitFlagOnce) {
    sendPlayerAway();
    eng::GameObject* r = robot({10.0f, 0.0f, 15.0f});
    BaseBehaviour* b = brain(r);
    b->UpdateDelay = 100.0f;
    release(r);
    b->StartAttack();
    ASSERT_TRUE(b->Anim->getBool("AttackEnter"));
    b->StopAttack();
    EXPECT_TRUE(b->Anim->getBool("AttackExit"));
    EXPECT_FALSE(b->Anim->getBool("AttackEnter"));
    // Already exiting: a second stop leaves a re-raised enter flag alone.
    b->Anim->setBool("AttackEnter", true);
    b->StopAttack();
    EXPECT_TRUE(b->Anim->getBool("AttackEnter"));
}

} // namespace
} // namespace game::test
