// The coins economy on small fixtures: the store's video packs, the count-up, the spin wheel
// and the coin offer.
#include "game/menus/CoinsCounter.h"
#include "game/menus/CoinsRewardOfferwall.h"
#include "game/menus/CoinsStoreManager.h"
#include "game/menus/SpinnerManager.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/TimedNotice.h"

#include "MenuRig.h"

namespace game::test {
namespace {

// Shared fixture for the store, counter, notice and offer tests. The world, the simulated ads and
// reloaded(), which reads the save back, come from the base, so a test builds just the objects its
// component refers to and wires them by hand.
class CoinsTest : public MenuRig {
protected:
    // The object is switched off before the caller adds components, so a notice or dialog made
    // with active = false is hidden from the start and a later activeSelf() check proves that the
    // code under test raised it.
    eng::GameObject* child(const char* name, bool active = true) {
        auto* o = eng::GameObject::create(name);
        o->setActive(active);
        return o;
    }
    eng::Text* text(const char* name) { return child(name)->addComponent<eng::Text>(); }
};

// Pack 1 needs three videos and pays 1500, so 20 coins stay 20 through two videos and become 1520
// on the third. The video counts live in GameManager and the coins in the save, which is why a
// reset clears one and not the other.
TEST_F(CoinsTest, AStorePackPaysAfterItsVideosAndItsCounterLivesOnlyForTheRun) {
    startAds();
    auto* store = child("Store")->addComponent<CoinsStoreManager>();
    for (const char* n : {"Count0", "Count1", "Count2"}) store->VideoCountText.emplace_back(text(n));
    store->TotalVideos = {2, 3, 4};
    store->PackPrice = {500, 1500, 3000};
    auto* congrats = child("Congrats", false);
    store->Congratulation = congrats;
    SaveData::Instance->Coins = 20;
    world.step(1.0f / 60);
    for (int n = 1; n <= 2; ++n) {
        store->AddRewardCoins(1);
        watchToTheEnd();
        EXPECT_EQ(store->VideoCountText[1]->text, std::to_string(n));
        EXPECT_EQ(SaveData::Instance->Coins, 20);
    }
    // The third video reaches TotalVideos[1] = 3: the pack pays, the save is written and the
    // pack's count goes back to 0 for another round.
    store->AddRewardCoins(1);
    watchToTheEnd();
    EXPECT_EQ(SaveData::Instance->Coins, 1520);
    EXPECT_EQ(reloaded().Coins, 1520);
    EXPECT_TRUE(congrats->activeSelf());
    EXPECT_EQ(store->VideoCountText[1]->text, "0");
    EXPECT_EQ(GameManager::Instance()._videosCount1 + GameManager::Instance()._videosCount2, 0);
    // One of pack 0's two videos leaves a count of 1 behind, so the reset below has something to
    // clear; without it the new store's "0" would prove nothing.
    store->AddRewardCoins(0);
    watchToTheEnd();
    EXPECT_EQ(GameManager::Instance()._videosCount1, 1);
    // A new run starts every pack again from 0; the coins stay.
    GameManager::ResetForTests();
    auto* again = child("Store2")->addComponent<CoinsStoreManager>();
    again->VideoCountText.emplace_back(text("Again0"));
    world.step(1.0f / 60);
    EXPECT_EQ(again->VideoCountText[0]->text, "0");
}

// startAds() is not called here, so no video is available and the request has to end in the
// notice. The 2.1 s wait is the notice's two seconds plus a small margin.
TEST_F(CoinsTest, WithoutAVideoTheStoreShowsItsNoticeForTwoSeconds) {
    auto* store = child("Store")->addComponent<CoinsStoreManager>();
    auto* notice = child("NoVideo", false);
    store->NoVideoPanel = notice;
    world.step(1.0f / 60);
    store->AddRewardCoins(0);
    EXPECT_TRUE(notice->activeSelf());
    stepFor(world, 2.1);
    EXPECT_FALSE(notice->activeSelf());
}

// The step is a whole number: 1000 / 30 = 33, and 30 steps make 990, leaving 10. The balance is
// set to 4321, unrelated to the 1000 counted, so the label's last text can't be mistaken for the
// end of the count.
TEST_F(CoinsTest, TheCountUpShowsThirtyEqualStepsThenTheRestThenTheBalance) {
    auto* counter = child("Counter")->addComponent<CoinsCounter>();
    auto* label = text("Label");
    counter->rewradMoneyText.emplace_back(label);
    counter->rate = 0.1f;
    SaveData::Instance->Coins = 4321;
    world.step(1.0f / 60);
    ASSERT_EQ(CoinsCounter::instance(), counter);
    counter->StartCounting(1000);
    // Recording begins after this second and its first entry must be 33, so the count has to be on
    // its first step by then and not beyond it.
    stepFor(world, 1.0);
    std::vector<std::string> shown;
    // Texts are recorded when they change, so a step that stands for several frames gives one
    // entry. Thirty steps and the balance make 31, which also means the full 1000 reaches
    // tempMoney without being seen on the label. The limit of 400 frames ends the loop if the
    // balance never comes.
    for (int i = 0; i < 400 && label->text != "4321"; ++i) {
        world.step(1.0f / 60);
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    ASSERT_GE(shown.size(), 31u);
    EXPECT_EQ(shown[0], "33");
    EXPECT_EQ(shown[29], "990") << "30 steps of 33";
    EXPECT_EQ(counter->tempMoney, 1000) << "and the remainder of 10";
    EXPECT_EQ(shown.back(), "4321") << "then the balance";
    EXPECT_EQ(shown.size(), 31u);
}

// The store's balance label is also the label its pack counts up in, as the scene wires them:
// while the count runs the label climbs step by step and never jumps back to the balance.
TEST_F(CoinsTest, APaidPackCountsUpInTheStoresBalanceLabelWithoutTheBalanceCuttingIn) {
    auto* go = child("Store");
    auto* balance = text("Balance");
    auto* store = go->addComponent<CoinsStoreManager>();
    store->CoinsText = balance;
    store->TotalVideos = {1, 3, 4};
    store->PackPrice = {500, 1500, 3000};
    auto* counter = go->addComponent<CoinsCounter>();
    counter->rewradMoneyText.emplace_back(balance);
    counter->rate = 0.02f;
    SaveData::Instance->Coins = 20;
    world.step(1.0f / 60);
    EXPECT_EQ(balance->text, "20");
    // The completion is called directly, with no ads running, so the pack has to be chosen by hand
    // first. Pack 0 needs one video, so this single call pays its 500 at once: 20 + 500 = 520,
    // while the label still has the whole count ahead of it.
    store->CoinPackNbr = 0; // the pack's one video has paid out
    store->RewardVideoCompleted();
    EXPECT_EQ(SaveData::Instance->Coins, 520);
    for (int i = 0; i < 600 && balance->text != "16"; ++i) world.step(1.0f / 60); // the first step of 500 / 30
    ASSERT_EQ(balance->text, "16") << "the count-up starts";
    std::vector<int> shown{16};
    // The loop stops at the first 520, so a balance that cut in early would end the record there.
    // That jump is upwards and passes the rising check below; it is caught by the entry before the
    // last, which must be 480, or 30 steps of 16.
    for (int i = 0; i < 600 && balance->text != "520"; ++i) {
        world.step(1.0f / 60);
        shown.push_back(std::stoi(balance->text));
    }
    EXPECT_EQ(shown.back(), 520) << "it ends on the balance";
    // The bound leaves out the last pair, the move from the final step to the balance, which has
    // its own checks.
    for (size_t i = 1; i + 1 < shown.size(); ++i)
        ASSERT_LE(shown[i - 1], shown[i]) << "frame " << i << " of the count-up showed " << shown[i - 1] << " then " << shown[i];
    EXPECT_EQ(shown[shown.size() - 2], 480) << "thirty steps of 16 towards the pack's 500, then the balance";
}

// "COINS ADDED!" comes up with a video's reward, behind the video: its moment starts once the
// video is closed, and then it goes by itself.
TEST_F(CoinsTest, ANoticeRaisedUnderAVideoStaysItsMomentAfterTheVideoAndThenGoes) {
    startAds();
    auto* notice = child("CoinsAdded", false);
    notice->addComponent<TimedNotice>()->seconds = 2.5f;
    Cobalt_AdsManager::ShowRewardedVideo([notice] { notice->setActive(true); });
    ASSERT_TRUE(sim->overlayShowing());
    stepFor(world, 1.5); // the reward arrives at the video's end and raises the notice
    ASSERT_TRUE(notice->activeSelf());
    // Four seconds are longer than the notice's 2.5, so a clock that ran under the video would
    // have hidden it by now.
    stepFor(world, 4.0); // the player takes a while to close the video
    EXPECT_TRUE(notice->activeSelf()) << "time under the video does not count";
    ASSERT_TRUE(sim->close());
    // 2.0 s and then 0.6 s put one check on either side of the 2.5 s moment, counted from the
    // close.
    stepFor(world, 2.0);
    EXPECT_TRUE(notice->activeSelf());
    stepFor(world, 0.6);
    EXPECT_FALSE(notice->activeSelf()) << "gone 2.5 s after the video closed";
    notice->setActive(true);
    stepFor(world, 2.0);
    EXPECT_TRUE(notice->activeSelf()) << "shown again, it has its whole moment again";
    stepFor(world, 0.6);
    EXPECT_FALSE(notice->activeSelf());
}

// A notice fades in as it comes up and out over the end of its moment instead of popping on
// and off, and shown again it comes up whole.
TEST_F(CoinsTest, ANoticeFadesInAndOutOverItsMoment) {
    auto* notice = child("CoinsAdded", false);
    notice->addComponent<TimedNotice>()->seconds = 2.5f;
    // The test adds no CanvasGroup itself, so the notice has to provide one. Without it this gives
    // -1, which fails the lower bounds instead of passing as a faded notice.
    const auto alpha = [&] {
        const auto* group = notice->getComponent<eng::CanvasGroup>();
        return group ? group->alpha : -1.0f;
    };
    // The second round uses the same object, so it fails if the elapsed time or the alpha of the
    // first showing is carried over.
    for (int round = 0; round < 2; ++round) {
        notice->setActive(true);
        // At 0.1 s the fade-in must be under way but not finished, hence a range rather than an
        // exact alpha.
        stepFor(world, 0.1);
        EXPECT_GT(alpha(), 0.2f) << "round " << round << ": coming up";
        EXPECT_LT(alpha(), 0.8f) << "round " << round << ": coming up";
        stepFor(world, 1.0);
        EXPECT_FLOAT_EQ(alpha(), 1.0f) << "round " << round << ": in full sight";
        stepFor(world, 1.15); // 2.25 s in: half of the last half second left
        EXPECT_GT(alpha(), 0.3f) << "round " << round << ": going";
        EXPECT_LT(alpha(), 0.7f) << "round " << round << ": going";
        stepFor(world, 0.4);
        EXPECT_FALSE(notice->activeSelf()) << "round " << round;
        EXPECT_FLOAT_EQ(alpha(), 1.0f) << "round " << round << ": hidden whole, for whoever shows it next";
    }
}

// Adds a wired spin wheel to the coins fixture.
class SpinTest : public CoinsTest {
protected:
    void SetUp() override {
        CoinsTest::SetUp();
        auto* go = child("Wheel");
        spin = child("SpinBtn")->addComponent<eng::Button>();
        // The wheel is never given the Ready object; it has to find it under the spin button.
        // Label is created first, which makes Ready the button's second child, so keep this order.
        eng::GameObject::create("Label", &spin->gameObject());
        ready = eng::GameObject::create("Ready", &spin->gameObject());
        video = child("VideoBtn")->addComponent<eng::Button>();
        balance = text("Balance");
        spins = text("Spins");
        wheel = go->addComponent<SpinnerManager>();
        wheel->SpinButton = spin;
        wheel->WatchVideoBtn = video;
        wheel->Circle = child("Circle");
        wheel->CurrentCoinsText = balance;
        wheel->TotalSpinCount = spins;
        wheel->awake(); // the fixture's references are set after creation, as a scene sets them before
    }
    SpinnerManager* wheel = nullptr;
    eng::Button *spin = nullptr, *video = nullptr;
    eng::GameObject* ready = nullptr;
    eng::Text *balance = nullptr, *spins = nullptr;
};

// PrizeFor is checked without a wheel in motion. The twelve rests from 0 to -330 are followed by
// -15 and 45, which are no rests and must still give 300.
TEST_F(SpinTest, EachRestingAngleOfTheWheelPaysItsSectorsPrize) {
    struct Case {
        int angle, coins;
    } cases[] = {{0, 1000}, {-30, 100}, {-60, 300}, {-90, 700}, {-120, 100}, {-150, 200}, {-180, 900},
                 {-210, 100}, {-240, 300}, {-270, 500}, {-300, 100}, {-330, 200}, {-15, 300}, {45, 300}};
    int total = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(SpinnerManager::PrizeFor(c.angle), c.coins) << c.angle << " degrees";
        // Keeps the two odd angles out of the sum: -15 is no multiple of 30 and 45 is positive.
        // The twelve rests add up to 4500, or 375 on average.
        if (c.angle <= 0 && c.angle % 30 == 0) total += c.coins;
    }
    EXPECT_EQ(total, 12 * 375) << "an expected prize of 375 coins";
}

TEST_F(SpinTest, ASpinTurnsForFourSecondsWithBothButtonsOffAndPaysTheSectorItStopsOn) {
    SaveData::Instance->Coins = 50;
    SaveData::Instance->SpinCounts = 1;
    // SetUp has already run awake() on the earlier save, so it is run again to take up the spin
    // granted here.
    wheel->awake();
    world.step(1.0f / 60);
    EXPECT_TRUE(spin->interactable);
    EXPECT_TRUE(ready->activeSelf());
    EXPECT_EQ(spins->text, "TOTAL SPIN : 1");
    wheel->Spin();
    // The spin is taken and saved as the wheel starts, not when it stops, so leaving in mid-turn
    // does not give it back.
    EXPECT_EQ(SaveData::Instance->SpinCounts, 0);
    EXPECT_EQ(reloaded().SpinCounts, 0);
    stepFor(world, 2.0);
    EXPECT_FALSE(spin->interactable);
    EXPECT_FALSE(video->interactable);
    EXPECT_TRUE(wheel->_isStarted);
    stepFor(world, 2.1);
    EXPECT_FALSE(wheel->_isStarted);
    // The test does not know where the wheel will stop, so it works out the expected prize from
    // the resting angle. The checks below hold that angle to the twelve rests PrizeFor knows:
    // above -360, up to 0, in steps of 30.
    const int prize = SpinnerManager::PrizeFor(static_cast<int>(wheel->_startAngle));
    EXPECT_GT(wheel->_startAngle, -360.0f);
    EXPECT_LE(wheel->_startAngle, 0.0f);
    EXPECT_NEAR(std::fmod(wheel->_startAngle, 30.0f), 0.0f, 1e-3f) << "it rests on a sector";
    // The prize counts up over half a second, so coins and label are read after 0.6 s.
    stepFor(world, 0.6);
    EXPECT_EQ(SaveData::Instance->Coins, 50 + prize);
    EXPECT_EQ(reloaded().Coins, 50 + prize);
    EXPECT_EQ(balance->text, std::to_string(50 + prize));
    wheel->Spin();
    EXPECT_FALSE(wheel->_isStarted) << "no spins left";
    stepFor(world, 0.6);
    EXPECT_FALSE(spin->interactable);
    EXPECT_FALSE(ready->activeSelf());
}

TEST_F(SpinTest, APrizeCountsUpFromTheBalanceAndCoinsEarnedMeanwhileAreKept) {
    SaveData::Instance->Coins = 1000;
    world.step(1.0f / 60);
    wheel->RewardCoins(300);
    stepFor(world, 0.25);
    const int midway = std::stoi(balance->text);
    EXPECT_GT(midway, 1000);
    EXPECT_LT(midway, 1300) << "counting up over half a second";
    // The wheel started from 1000, so writing back 1000 + 300 at the end would lose these 500.
    // Adding to the current balance gives 1500 + 300 = 1800.
    SaveData::Instance->Coins += 500; // a store pack pays while the wheel counts
    stepFor(world, 0.4);
    EXPECT_EQ(SaveData::Instance->Coins, 1800) << "the prize is added to the balance as it is now";
    EXPECT_EQ(reloaded().Coins, 1800);
    EXPECT_EQ(balance->text, "1800");
}

// Starts with no spins, so the spin button stays off while the video button is on; one watched
// video turns 0 spins into 1 and brings the spin button back.
TEST_F(SpinTest, AVideoEarnsASpinAndOnlyTheVideoButtonWorksWithoutSpins) {
    SaveData::Instance->SpinCounts = 0;
    startAds();
    world.step(1.0f / 60);
    stepFor(world, 0.6);
    EXPECT_TRUE(video->interactable);
    EXPECT_FALSE(spin->interactable);
    wheel->WatchVideo();
    watchToTheEnd();
    EXPECT_EQ(SaveData::Instance->SpinCounts, 1);
    EXPECT_EQ(spins->text, "TOTAL SPIN : 1");
    stepFor(world, 0.6);
    EXPECT_TRUE(spin->interactable);
}

// The offer first finds no video and stays hidden, then appears by itself soon after the ads
// start, so it keeps looking. Its one payment is 1000: 10 becomes 1010.
TEST_F(CoinsTest, TheCoinOfferShowsWhileAVideoIsAvailableAndPaysOncePerRun) {
    auto* go = child("Offer");
    auto* dialog = child("Dialog", false);
    auto* button = child("Watch")->addComponent<eng::Button>();
    auto* offer = go->addComponent<CoinsRewardOfferwall>();
    offer->OfferWallDialog = dialog;
    offer->watchAdButton = button;
    SaveData::Instance->Coins = 10;
    world.step(1.0f / 60);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(button->interactable);
    startAds();
    stepFor(world, 0.2);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_TRUE(button->interactable);
    offer->ShowRewardedVideo();
    watchToTheEnd();
    EXPECT_EQ(SaveData::Instance->Coins, 1010);
    EXPECT_EQ(reloaded().Coins, 1010);
    EXPECT_FALSE(dialog->activeSelf());
    stepFor(world, 0.5);
    EXPECT_FALSE(dialog->activeSelf()) << "not offered again in this scene";
    // The ads are still running and 0.2 s was enough for the first offer to appear, so a dialog
    // still hidden after 0.5 s means the payment is remembered outside the component.
    auto* later = child("Offer2")->addComponent<CoinsRewardOfferwall>();
    auto* dialog2 = child("Dialog2", false);
    later->OfferWallDialog = dialog2;
    stepFor(world, 0.5);
    EXPECT_FALSE(dialog2->activeSelf()) << "nor in a later menu of this run";
}

} // namespace
} // namespace game::test
