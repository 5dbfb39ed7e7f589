// The score of a level: kills against the kill target, the coins they pay, the health bar,
// rings, and the hand-over of a won or lost level to the level controller.
#include "PlayerRig.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/TimedNotice.h"

#include <limits>

namespace game::test {
namespace {

class HandlerScore : public PlayerRig {
protected:
    void startLevel(ModeType mode, int level, bool withSave = true) {
        GameManager::Instance().CurrentMode = mode;
        GameManager::Instance().TransformMode = ModeType::WarMode;
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().Objectives = 1;
        if (withSave) startUp();
        build();
        frames(1);
    }
    void robotKill() {
        handler->KillsCount += 1.0f; // the enemy counts itself before it reports
        handler->levelCompleteCheck();
    }
    int savedCoins() const { return readSaveJson().value("Coins", -1); }
};

TEST_F(HandlerScore, TheTenthRobotKillOfWarLevelTwoSchedulesTheLevelEndAndTheLevelIsWonOnce) {
    startLevel(ModeType::WarMode, 2);
    // Kills are shown as points in war mode; the kill counter is kept up to date all the same.
    for (int kill = 1; kill <= 9; ++kill) robotKill();
    EXPECT_FALSE(handler->isInvoking("GameEndDelay"));
    EXPECT_EQ(handler->PointsCountText->text, "450 / 500");

    robotKill();
    EXPECT_TRUE(handler->isInvoking("GameEndDelay"));
    EXPECT_EQ(handler->PointsCountText->text, "500 / 500");
    EXPECT_EQ(handler->TotalKillsText->text, "10 / 5");
    EXPECT_EQ(handler->LevelEarnedCoins, 500);
    EXPECT_EQ(SaveData::Instance->Coins, 200);
    EXPECT_EQ(savedCoins(), 200);
    EXPECT_EQ(handler->CoinsText->text, "200") << "the HUD shows the balance the kills paid into";
    EXPECT_TRUE(active(handler->KillIcon));
    EXPECT_EQ(handler->KillAmountText->text, "+50");

    // A kill during the wait schedules another end; the level is still won only once.
    frames(30);
    robotKill();
    seconds(1.0);
    EXPECT_FALSE(active(handler->KillIcon)) << "the kill notice goes after 1 s";
    EXPECT_FALSE(handler->KillAmountText->gameObject().activeSelf());
    EXPECT_TRUE(active(handler->AllPlayers));
    EXPECT_EQ(controller.checks, 0);
    seconds(1.6);
    EXPECT_FALSE(handler->AllPlayers->activeSelf());
    EXPECT_TRUE(controller.won);
    seconds(1.0);
    EXPECT_EQ(controller.wonResults, 1);
    EXPECT_EQ(controller.checks, 2);
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

struct TargetCase {
    ModeType mode;
    int level;
    int killsToWin;
    const char* notice;
};

class HandlerKillTarget : public HandlerScore, public ::testing::WithParamInterface<TargetCase> {};

// War levels count every kill twice against the target (kills are worth 50 points, the
// target 100 a kill); the other level modes count kills one for one.
TEST_P(HandlerKillTarget, TheKillTargetAndTheNoticeFollowTheMode) {
    const TargetCase& c = GetParam();
    startLevel(c.mode, c.level);
    for (int kill = 1; kill < c.killsToWin; ++kill) robotKill();
    EXPECT_FALSE(handler->isInvoking("GameEndDelay"));
    robotKill();
    EXPECT_TRUE(handler->isInvoking("GameEndDelay"));
    EXPECT_EQ(handler->KillAmountText->text, c.notice);
}

INSTANTIATE_TEST_SUITE_P(Modes, HandlerKillTarget,
                         ::testing::Values(TargetCase{ModeType::WarMode, 1, 6, "+50"}, TargetCase{ModeType::CareerMode, 1, 3, "+1"},
                                           TargetCase{ModeType::SpaceShipMode, 3, 8, "+1"}));

TEST_F(HandlerScore, AnEndCutsceneCompletesTheLevelWhenItHasPlayed) {
    startLevel(ModeType::WarMode, 1);
    handler->endCutscene = make("EndCutscene", nullptr, false);
    for (int kill = 0; kill < 6; ++kill) robotKill();
    seconds(3.0);
    EXPECT_TRUE(handler->endCutscene->activeSelf());
    EXPECT_FALSE(handler->AllPlayers->activeSelf());
    EXPECT_EQ(controller.checks, 0) << "the level waits for the cutscene";
    handler->LevelCompleteAfterCutscene();
    EXPECT_TRUE(controller.won);
}

TEST_F(HandlerScore, VehicleAndCreatureKillsPayTheirOwnRewardAndClearTheTrafficAtTheTarget) {
    startLevel(ModeType::WarMode, 1); // target 3: 6 kills
    eng::GameObject* roads = make("Roads");
    eng::GameObject* traffic = make("TrafficCarsContainer", roads);
    // One under a hidden parent: it is switched off too.
    eng::GameObject* spare = make("TrafficCarsContainer", make("Depot", nullptr, false));
    handler->TotalKillsText->setText("unchanged");

    handler->Reward();
    EXPECT_FLOAT_EQ(handler->KillsCount, 1.0f);
    EXPECT_EQ(savedCoins(), 15);
    EXPECT_EQ(handler->CoinsText->text, "15");
    EXPECT_EQ(handler->LevelEarnedCoins, 50);
    EXPECT_EQ(handler->PointsCountText->text, "50 / 300");
    EXPECT_EQ(handler->TotalKillsText->text, "unchanged") << "a vehicle kill redraws the points only";
    EXPECT_TRUE(handler->KillAmountText->gameObject().activeSelf());
    EXPECT_FALSE(active(handler->KillIcon));
    seconds(1.0);
    EXPECT_FALSE(handler->KillAmountText->gameObject().activeSelf());

    for (int kill = 2; kill <= 5; ++kill) handler->Reward();
    EXPECT_TRUE(traffic->activeSelf());
    EXPECT_FALSE(handler->isInvoking("GameEndDelay"));
    handler->Reward();
    EXPECT_FALSE(traffic->activeSelf());
    EXPECT_FALSE(spare->activeSelf());
    EXPECT_TRUE(handler->isInvoking("GameEndDelay"));
    EXPECT_EQ(savedCoins(), 90);
    EXPECT_EQ(handler->CoinsText->text, "90");
}

TEST_F(HandlerScore, KillsWithoutSavedProgressStillCountAndNothingIsWritten) {
    startLevel(ModeType::WarMode, 1, /*withSave=*/false);
    handler->Reward();
    robotKill();
    EXPECT_FLOAT_EQ(handler->KillsCount, 2.0f);
    EXPECT_EQ(handler->LevelEarnedCoins, 100);
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(HandlerScore, KillRewardsAtTheLargestBalanceStayThereInsteadOfTurningNegative) {
    startLevel(ModeType::WarMode, 1);
    SaveData::Instance->Coins = std::numeric_limits<int>::max() - 10;
    handler->LevelEarnedCoins = std::numeric_limits<int>::max() - 10;
    robotKill();
    handler->Reward();
    EXPECT_EQ(SaveData::Instance->Coins, std::numeric_limits<int>::max());
    EXPECT_EQ(savedCoins(), std::numeric_limits<int>::max()) << "the saved balance, hash and all, is the full one";
    EXPECT_EQ(handler->LevelEarnedCoins, std::numeric_limits<int>::max());
}

TEST_F(HandlerScore, ALevelBeyondTheKillTableIsReportedOnceAndNeverEndsByKills) {
    eng::LogCapture log;
    startLevel(ModeType::WarMode, 7);
    for (int kill = 0; kill < 30; ++kill) robotKill();
    EXPECT_FALSE(handler->isInvoking("GameEndDelay"));
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "no kill target for level 7"));
    EXPECT_EQ(savedCoins(), 600) << "the kills are still paid";
}

TEST_F(HandlerScore, DamageEmptiesTheBarAndTheFirstDeathLosesTheLevelOnce) {
    eng::LogCapture log;
    startLevel(ModeType::WarMode, 1);
    handler->TakeDamage(DamagePack{25, {}});
    EXPECT_FLOAT_EQ(handler->healthBar->fillAmount, 0.75f);
    EXPECT_TRUE(handler->DamageShowImage->activeSelf());
    seconds(1.0);
    EXPECT_FALSE(handler->DamageShowImage->activeSelf()) << "the red flash lasts 1 s";

    // The same hit as a message, as a pack and as a plain integer amount.
    handlerObject->sendMessage("TakeDamage", eng::Payload(DamagePack{25, {}}));
    EXPECT_FLOAT_EQ(handler->healthBar->fillAmount, 0.5f);
    handlerObject->sendMessage("TakeDamage", eng::Payload(25));
    EXPECT_FLOAT_EQ(handler->healthBar->fillAmount, 0.25f);
    EXPECT_FALSE(handler->isGameEnd);
    EXPECT_FALSE(controller.lost);

    spaceship->setActive(true);
    handler->TakeDamage(DamagePack{25, {}});
    EXPECT_FLOAT_EQ(handler->healthBar->fillAmount, 0.0f);
    EXPECT_TRUE(handler->isGameEnd);
    EXPECT_EQ(GameManager::Instance().GameStatus, std::optional<std::string>("Loose"));
    EXPECT_EQ(controller.lostResults, 1);
    EXPECT_FALSE(spaceship->activeSelf()) << "the spaceship disappears at once";

    handler->TakeDamage(DamagePack{1000, {}});
    EXPECT_FLOAT_EQ(handler->healthBar->fillAmount, 0.0f);
    EXPECT_EQ(controller.checks, 1);
    EXPECT_FALSE(log.contains("Game loose being called multiple times !"));
}

TEST_F(HandlerScore, ScoreRingsAddAFifthOfAKillAndRedrawOnlyThePoints) {
    startLevel(ModeType::WarMode, 1); // 6 kills = 300 points
    handler->TotalKillsText->setText("unchanged");
    handler->UpdateReward(0, RingRewardType::Score);
    EXPECT_FLOAT_EQ(handler->KillsCount, 0.2f);
    EXPECT_EQ(handler->PointsCountText->text, "10 / 300");
    EXPECT_EQ(handler->TotalKillsText->text, "unchanged");
    EXPECT_EQ(handler->Coins, 0);
    EXPECT_EQ(savedCoins(), 0) << "score rings pay no coins";

    // By name, as a ring's event list calls it (the type travels as its number).
    EXPECT_TRUE(handler->callMethod("UpdateReward", eng::json::array({0, 0})));
    EXPECT_FLOAT_EQ(handler->KillsCount, 0.4f);

    handler->KillsCount = 5.8f;
    handler->UpdateReward(0, RingRewardType::Score);
    EXPECT_TRUE(handler->isInvoking("GameEndDelay")) << "score rings can finish the level";
}

TEST_F(HandlerScore, CoinRingsCountUpOneCoinEveryTwentiethOfASecondEvenWhilePaused) {
    startLevel(ModeType::WarMode, 1);
    handler->UpdateReward(10, RingRewardType::Coins);
    EXPECT_EQ(handler->Coins, 0);
    eng::Time::setTimeScale(0.0f);
    seconds(0.25);
    EXPECT_GE(handler->Coins, 4);
    EXPECT_LE(handler->Coins, 6);
    seconds(0.5);
    EXPECT_EQ(handler->Coins, 10);
    EXPECT_EQ(handler->CoinsText->text, "10");
    EXPECT_FLOAT_EQ(handler->KillsCount, 0.0f);
    eng::Time::setTimeScale(1.0f);
}

// Every ring coin reaches the saved balance once, however often the level checks or pauses.
TEST_F(HandlerScore, RingCoinsAreCreditedOnceAcrossPausesAndObjectives) {
    startLevel(ModeType::WarMode, 3);
    GameManager::Instance().Objectives = 2;
    handler->UpdateReward(10, RingRewardType::Coins);
    seconds(0.8);
    controller.Pause();
    controller.Pause();
    EXPECT_EQ(savedCoins(), 10) << "two pauses with 10 ring coins add 10";

    handler->UpdateReward(5, RingRewardType::Coins);
    seconds(0.1); // part of the ring has counted up when the player pauses
    controller.Pause();
    const int creditedMidway = savedCoins();
    EXPECT_GT(creditedMidway, 10);
    EXPECT_LT(creditedMidway, 15);
    EXPECT_EQ(handler->CoinsText->text, std::to_string(handler->Coins)) << "a credit leaves the HUD's coins where they were";
    seconds(0.3);
    GameManager::Instance().TaskComplete(); // first objective: a level check
    EXPECT_EQ(savedCoins(), 15);
    GameManager::Instance().TaskComplete(); // the last: the won check
    EXPECT_TRUE(controller.won);
    EXPECT_EQ(savedCoins(), 15);
    EXPECT_EQ(handler->Coins, 15) << "the counter keeps the level's total";
    EXPECT_EQ(handler->CoinsText->text, "15");
    EXPECT_EQ(handler->TakeUncreditedCoins(), 0);
}

// A notice about a locked form must not call off the end of a won level.
TEST_F(HandlerScore, ATapOnALockedFormDuringTheLastWaitStillWinsTheLevel) {
    startLevel(ModeType::WarMode, 1);
    for (int kill = 0; kill < 6; ++kill) robotKill();
    frames(60);
    videoAvailable = false;
    handler->RewardedOnChangeRobotToCar();
    EXPECT_TRUE(handler->NoVideoPanel->activeSelf());
    EXPECT_FALSE(handler->RobotToCar_Transformation->activeSelf());
    frames(60);
    // And one unlocked by a video a moment later.
    videoAvailable = true;
    handler->RewardedOnChangeRobotToDrone();
    payReward();
    EXPECT_TRUE(handler->TransformRewardedPanel->activeSelf());
    seconds(1.1);
    EXPECT_TRUE(controller.won);
    EXPECT_EQ(controller.wonResults, 1);
    EXPECT_FALSE(handler->AllPlayers->activeSelf());
    seconds(1.0);
    EXPECT_FALSE(handler->NoVideoPanel->activeSelf());
    EXPECT_FALSE(handler->TransformRewardedPanel->activeSelf());
}

// A second tap on a locked form while its notice is up shows the notice anew: it comes up
// again from its fade and stays its whole moment from the second tap.
TEST_F(HandlerScore, ASecondTapOnALockedFormShowsTheNoticeAnew) {
    startLevel(ModeType::WarMode, 1);
    handler->NoVideoPanel->addComponent<TimedNotice>()->seconds = 2.0f;
    videoAvailable = false;
    handler->RewardedOnChangeRobotToCar();
    seconds(1.7);
    const auto* group = handler->NoVideoPanel->getComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 1.0f) << "fading out near the end of its moment";
    handler->RewardedOnChangeRobotToCar();
    seconds(0.05);
    EXPECT_LT(group->alpha, 0.6f) << "coming up again";
    seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    seconds(1.0); // 1.55 s after the second tap, 3.25 s after the first
    EXPECT_TRUE(handler->NoVideoPanel->activeSelf()) << "its moment runs from the second tap";
    seconds(0.5);
    EXPECT_FALSE(handler->NoVideoPanel->activeSelf());
}

TEST_F(HandlerScore, TheCountersShowTheirTargetsOnTheFirstFrame) {
    startLevel(ModeType::WarMode, 2);
    EXPECT_EQ(handler->TotalKillsText->text, "0 / 5");
    EXPECT_EQ(handler->PointsCountText->text, "0 / 500");
    EXPECT_EQ(Handler::Instance.get(), handler);
    EXPECT_FLOAT_EQ(handler->CurrentHealth, 100.0f);
    EXPECT_EQ(handler->PlayerTarget.get(), robot);
}

} // namespace
} // namespace game::test
