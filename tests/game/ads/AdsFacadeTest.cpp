/*
 * Tests the static ad facade together with its two adapters, the remote configuration and the
 * simulated networks beneath them. A facade call takes the configuration and the connection into
 * account and passes to an adapter, which drives its network; results arrive as the world is
 * stepped, so the tests alternate calls with stepFor. The fixture's build must run before its
 * adapter and network pointers are used. Facade state is static and is reset around each fixture
 * test. The last group works on networks and their documents directly, with a clock advanced by
 * hand.
 */
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/MaxMediationManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/ads/SimulatedAdNetwork.h"
#include "game/core/DoubleCoinsOffer.h"

#include "AdsTestSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace game::test {
namespace {

using P = AD_Placeholders;

// Loads fill unless a test lists failing attempts, take 0.5 s, and give ads of 2 s that can be
// closed at once. The waits in the tests rest on these numbers: 1.0 s covers a load, and 2.0 s
// from a show reaches the reward.
SimulatedNetworkConfig quickNetwork() {
    SimulatedNetworkConfig c;
    c.source = "X";
    c.initLatency = 0.1;
    c.fillRate = 1.0;
    c.loadLatency = 0.5;
    c.adLength = 2.0;
    c.closeButtonWait = 0.0;
    c.revenuePerImpression.fill(0.001);
    return c;
}

// Both adapters on simulated networks, the remote configuration from content with no service,
// everything initialised and the first loads done.
class AdsTest : public AdsFolderTest {
protected:
    // The facade's static state would carry over from an earlier test, so it is cleared both here
    // and in TearDown. The fixed seed makes random draws repeat from run to run.
    void SetUp() override {
        AdsFolderTest::SetUp();
        Cobalt_AdsManager::ResetForTests();
        eng::Random::init(7);
    }
    void TearDown() override {
        Cobalt_AdsManager::ResetForTests();
        AdsFolderTest::TearDown();
    }
    // autoStart is off on both adapters so that the simulated network is in place before
    // Initialize. beforeInit runs when the components exist but have not been initialised, which
    // lets a test change the configuration first. The final 3 s leave room for the 0.1 s start and
    // the 0.5 s loads.
    void build(SimulatedNetworkConfig maxConfig = quickNetwork(), SimulatedNetworkConfig admobConfig = quickNetwork(),
               std::function<void()> beforeInit = {}) {
        auto* go = eng::GameObject::create("Ads");
        config = go->addComponent<RemoteConfigManager>();
        max = go->addComponent<MaxMediationManager>();
        max->autoStart = false;
        max->maxSdkKey = "configured-key";
        auto maxNet = std::make_unique<SimulatedAdNetwork>(maxConfig);
        // Taken before the move, since maxNet is empty afterwards. The pointer does not own the
        // network, which is handed to the adapter.
        maxSim = maxNet.get();
        max->SetNetwork(std::move(maxNet));
        admob = go->addComponent<AdmobAdsManager>();
        admob->autoStart = false;
        auto admobNet = std::make_unique<SimulatedAdNetwork>(admobConfig);
        admobSim = admobNet.get();
        admob->SetNetwork(std::move(admobNet));
        world.step(1.0f / 60);
        if (beforeInit) beforeInit();
        max->Initialize();
        admob->Initialize();
        stepFor(world, 3.0);
    }
    // Needs build to have run, because config is null until then. A placeholder missing from the
    // list is passed over without an error.
    void setFlag(P p, bool on) {
        for (auto& v : config->remoteConfigVariables)
            if (v.placeholderName == p) v.boolValue = on;
    }
    void setInt(P p, int value) {
        for (auto& v : config->remoteConfigVariables)
            if (v.placeholderName == p) v.integerValue = value;
    }
    // Shows the loaded interstitial and closes it as soon as its close button shows.
    void showAndCloseInterstitial(P placement, bool showAdaptive) {
        Cobalt_AdsManager::ShowInterstitial(placement, showAdaptive);
        world.step(1.0f / 60);
        // A fatal assertion leaves only this helper, not the test that called it, so the caller
        // goes on after a failure here.
        ASSERT_TRUE(maxSim->overlayShowing());
        ASSERT_TRUE(maxSim->close());
        world.step(1.0f / 60);
    }

    eng::World world;
    RemoteConfigManager* config = nullptr;
    MaxMediationManager* max = nullptr;
    AdmobAdsManager* admob = nullptr;
    SimulatedAdNetwork* maxSim = nullptr;
    SimulatedAdNetwork* admobSim = nullptr;
};

// With the time scale at 0, a cap on game time would never end. After the close the steps add up
// to about 29.5 s, when a show is still refused, and then to about 30.1 s, when the cap of 30 s
// has passed.
TEST_F(AdsTest, TheCapTimeRunsInRealTimeWhileTheGameIsPaused) {
    build();
    ASSERT_TRUE(Cobalt_AdsManager::IsInterstitialLoaded()) << "no cap before the first interstitial";
    eng::Time::setTimeScale(0.0f);
    showAndCloseInterstitial(P::OnPause, true);
    stepFor(world, 1.0);
    // With an ad known to be ready, the false answer below is due to the cap and not to a missing
    // load.
    ASSERT_TRUE(maxSim->IsReady(AdFormat::Interstitial)) << "the next one loaded";
    EXPECT_FALSE(Cobalt_AdsManager::IsInterstitialLoaded());
    stepFor(world, 28.5);
    EXPECT_FALSE(Cobalt_AdsManager::IsInterstitialLoaded()) << "29.5 s after the close";
    Cobalt_AdsManager::ShowInterstitial(P::OnPause, false);
    world.step(1.0f / 60);
    EXPECT_FALSE(maxSim->overlayShowing());
    stepFor(world, 0.6);
    EXPECT_TRUE(Cobalt_AdsManager::IsInterstitialLoaded()) << "30 s of real time have passed with the time scale at 0";
}

// Only the first interstitial load fails, so there is nothing to show when the placement asks. The
// adaptive slot takes the banner's place within the same call: the banner goes back to IsLoaded
// and the rectangle shows, with no step between.
TEST_F(AdsTest, AnInterstitialPlacementWithoutAnAdFallsBackToTheAdaptiveBanner) {
    auto noInterstitials = quickNetwork();
    noInterstitials.failedLoads[static_cast<size_t>(AdFormat::Interstitial)] = {1};
    build(noInterstitials);
    Cobalt_AdsManager::ShowBanner();
    stepFor(world, 1.0);
    ASSERT_EQ(max->BannerViewState, AdViewState::IsShowing);
    ASSERT_EQ(max->MRecViewState, AdViewState::IsLoaded);

    eng::LogCapture cap;
    Cobalt_AdsManager::ShowInterstitial(P::OnPause, true);
    EXPECT_TRUE(cap.contains("Ads Instance Not Found! Interstitial Not Available"));
    EXPECT_EQ(max->BannerViewState, AdViewState::IsLoaded);
    EXPECT_FALSE(maxSim->visible(AdFormat::Banner));
    EXPECT_EQ(max->MRecViewState, AdViewState::IsShowing);
    EXPECT_TRUE(maxSim->visible(AdFormat::MRec));
    EXPECT_TRUE(Cobalt_AdsManager::IsAdaptiveShowing());
}

// The placement flag swaps the interstitial for the plain banner, while HideAllAds suppresses that
// banner as well. The banner has to be hidden between the halves, or it would still be visible
// from the first.
TEST_F(AdsTest, ASwitchedOffPlacementShowsTheBannerUnlessAllAdsAreHidden) {
    build();
    setFlag(P::MainMenu, false);
    Cobalt_AdsManager::ShowInterstitial(P::MainMenu, false);
    stepFor(world, 1.0);
    EXPECT_FALSE(maxSim->overlayShowing());
    EXPECT_TRUE(Cobalt_AdsManager::IsBannerShowing());
    EXPECT_TRUE(maxSim->visible(AdFormat::Banner));

    Cobalt_AdsManager::HideBanner();
    setFlag(P::HideAllAds, true);
    Cobalt_AdsManager::ShowInterstitial(P::MainMenu, false);
    stepFor(world, 1.0);
    EXPECT_FALSE(maxSim->visible(AdFormat::Banner));
}

TEST_F(AdsTest, TheClosingInterstitialBringsBackTheAdaptiveBannerUnlessThePlayerLeftThePanel) {
    // The second interstitial comes about 1 s after the first, which the usual cap of 30 s would
    // refuse, so the cap is set to 0.
    build(quickNetwork(), quickNetwork(), [&] { setInt(P::interstitialCapTime, 0); });
    showAndCloseInterstitial(P::OnComplete, true);
    EXPECT_EQ(max->MRecViewState, AdViewState::IsShowing);

    Cobalt_AdsManager::HideAdaptiveBanner();
    stepFor(world, 1.0);
    Cobalt_AdsManager::ShowInterstitial(P::OnPause, true);
    world.step(1.0f / 60);
    ASSERT_TRUE(maxSim->overlayShowing());
    // The flag is set after the show and still counts at the close, where the plain banner comes
    // back instead of the adaptive one.
    Cobalt_AdsManager::forceStopAdaptive = true; // resume pressed while the ad is up
    ASSERT_TRUE(maxSim->close());
    stepFor(world, 1.0);
    EXPECT_EQ(max->MRecViewState, AdViewState::IsLoaded);
    EXPECT_EQ(max->BannerViewState, AdViewState::IsShowing);
}

// Both calls come before a step, so they lead to one show and the later action replaces the
// earlier. The reward arrives at 2.0 s; at 2.1 s the action is still waiting, at 2.3 s it has run,
// and neither the close nor the next load runs it again.
TEST_F(AdsTest, OnlyTheSecondRewardActionRunsOnceAfterTheRewardInRealTime) {
    build();
    ASSERT_TRUE(Cobalt_AdsManager::IsRewardedVideoAvailable());
    int first = 0, second = 0;
    eng::Time::setTimeScale(0.0f);
    Cobalt_AdsManager::ShowRewardedVideo([&] { ++first; });
    Cobalt_AdsManager::ShowRewardedVideo([&] { ++second; });
    world.step(1.0f / 60);
    ASSERT_TRUE(maxSim->overlayShowing());
    EXPECT_EQ(max->RewardedViewState, AdViewState::IsShowing);
    stepFor(world, 2.0); // watched to the end: the reward is reported
    stepFor(world, 0.1);
    EXPECT_EQ(second, 0) << "the action waits 0.2 s after the reward";
    stepFor(world, 0.2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(maxSim->close());
    stepFor(world, 2.0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(max->RewardedViewState, AdViewState::IsLoaded) << "a new video loads after the close";
}

// The ad is closed 1 s into its 2 s, before the reward. The 3 s that follow are longer than the
// 0.2 s wait, so a late action would be caught.
TEST_F(AdsTest, AVideoClosedEarlyRunsNoAction) {
    build();
    int runs = 0;
    Cobalt_AdsManager::ShowRewardedVideo([&] { ++runs; });
    stepFor(world, 1.0);
    ASSERT_TRUE(maxSim->close());
    stepFor(world, 3.0);
    EXPECT_EQ(runs, 0);
}

// The failed attempt is the one made during build. The view falls back to Idle, and a minute later
// that attempt is still the only one.
TEST_F(AdsTest, AFailedRewardedLoadEndsRewardedVideosForTheRun) {
    auto failing = quickNetwork();
    failing.failedLoads[static_cast<size_t>(AdFormat::Rewarded)] = {1};
    build(failing);
    EXPECT_EQ(max->RewardedViewState, AdViewState::Idle);
    stepFor(world, 60.0);
    EXPECT_FALSE(Cobalt_AdsManager::IsRewardedVideoAvailable());
    EXPECT_EQ(maxSim->loadAttempts(AdFormat::Rewarded), 1) << "nothing asks for another load";
}

// Nothing fills here, so the load during build is failure one and each of the three shows causes
// another, which makes four. Stepping 1 s lets each load end before the next show asks again.
TEST_F(AdsTest, TheFourthFailedRewardedLoadIsReported) {
    SimulatedNetworkConfig empty = quickNetwork();
    empty.fillRate = 0.0;
    build(empty);
    eng::LogCapture cap;
    for (int i = 0; i < 3; ++i) {
        max->ShowRewardedVideo({}); // a show that finds no video asks for a load
        stepFor(world, 1.0);
    }
    EXPECT_EQ(max->rewardedVideoFailedCount, 4);
    EXPECT_EQ(cap.count("MaxRewardedAdLoadedFailedThreeTimes"), 1);
}

// The flag makes the query answer false, but a video already loaded still plays when shown
// directly. The 2.5 s cover its 2 s and the 0.2 s wait before the action.
TEST_F(AdsTest, HideAllAdsRefusesOffersButADirectShowStillPlaysALoadedVideo) {
    build();
    setFlag(P::HideAllAds, true);
    EXPECT_FALSE(Cobalt_AdsManager::IsRewardedVideoAvailable());
    int runs = 0;
    Cobalt_AdsManager::ShowRewardedVideo([&] { ++runs; });
    stepFor(world, 2.5);
    EXPECT_EQ(runs, 1);
}

// The queries turn false as soon as the connection is gone, without a step. A hide must not depend
// on the connection, or a banner shown earlier could not be taken down.
TEST_F(AdsTest, OfflineShowsNothingAndAnswersFalseButHidesStillWork) {
    build();
    Cobalt_AdsManager::ShowBanner();
    stepFor(world, 1.0);
    eng::Reachability::setForcedOffline(true);
    EXPECT_FALSE(Cobalt_AdsManager::IsRewardedVideoAvailable());
    EXPECT_FALSE(Cobalt_AdsManager::IsBannerShowing());
    Cobalt_AdsManager::ShowInterstitial(P::OnFailed, true);
    world.step(1.0f / 60);
    EXPECT_FALSE(maxSim->overlayShowing());
    Cobalt_AdsManager::HideBanner();
    EXPECT_FALSE(maxSim->visible(AdFormat::Banner));
}

// --- rewarded interstitial -------------------------------------------------------------------

// The won panel's double-coins button can be touched only while there is an ad to give.
TEST_F(AdsTest, AnOfferOfARewardedInterstitialCanBeTouchedOnlyWhileOneIsLoaded) {
    // build leaves a rewarded interstitial loaded, so the button starts out usable. The offer
    // follows the connection as the world steps, so one step after each change is enough.
    build();
    auto* offer = eng::GameObject::create("DoubleCoins");
    auto* button = offer->addComponent<eng::Button>();
    offer->addComponent<DoubleCoinsOffer>();
    world.step(1.0f / 60);
    EXPECT_TRUE(button->interactable);
    eng::Reachability::setForcedOffline(true);
    world.step(1.0f / 60);
    EXPECT_FALSE(button->interactable) << "offline";
    eng::Reachability::setForcedOffline(false);
    world.step(1.0f / 60);
    EXPECT_TRUE(button->interactable);
}

// Labels are read at 0, 1, 2, 3 and 4 s, and the count goes from 5 straight to 3. At 4 s it reads
// 0 but the ad waits one more second, so it is up by 5.05 s. PressClaim runs the claim action and
// closes the granted panel without paying the reward again.
TEST_F(AdsTest, TheCountDownReadsFiveThreeTwoOneZeroAndTheAdIsDueASecondLater) {
    build();
    ASSERT_TRUE(Cobalt_AdsManager::IsRewardedInterstitialAvailable());
    int rewards = 0, skips = 0, claims = 0;
    eng::Time::setTimeScale(0.0f);
    Cobalt_AdsManager::ShowRewardedInterstitial([&] { ++rewards; }, [&] { ++skips; }, [&] { ++claims; });
    EXPECT_TRUE(admob->timerPanelShowing);
    std::vector<std::string> labels{admob->timerTxt};
    for (int i = 0; i < 4; ++i) {
        stepFor(world, 1.0);
        labels.push_back(admob->timerTxt);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"GET 2X REWARD IN 5", "GET 2X REWARD IN 3", "GET 2X REWARD IN 2",
                                                "GET 2X REWARD IN 1", "GET 2X REWARD IN 0"}));
    EXPECT_FALSE(admobSim->overlayShowing());
    stepFor(world, 1.05);
    EXPECT_TRUE(admobSim->overlayShowing());
    EXPECT_FALSE(admob->timerPanelShowing);
    stepFor(world, 2.0 + 0.2); // watched; the reward runs 0.1 s after it is reported
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(admob->rewardedGrantedPanelShowing);
    ASSERT_TRUE(admobSim->close());
    stepFor(world, 1.0);
    EXPECT_EQ(skips, 0);
    admob->PressClaim();
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(admob->rewardedGrantedPanelShowing);
    EXPECT_EQ(rewards, 1);
}

// The connection drops at 4.5 s, inside the last second of the count-down, and the steps to 5.05 s
// carry it past the end. The further 5 s check that neither a second skip nor a late ad follows.
TEST_F(AdsTest, OfflineAtTheEndOfTheCountDownRunsTheSkipActionAndHidesThePanel) {
    build();
    int rewards = 0, skips = 0;
    Cobalt_AdsManager::ShowRewardedInterstitial([&] { ++rewards; }, [&] { ++skips; }, {});
    stepFor(world, 4.5);
    eng::Reachability::setForcedOffline(true);
    stepFor(world, 0.55);
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(admob->timerPanelShowing);
    stepFor(world, 5.0);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(admobSim->overlayShowing());
}

// PressSkip runs the action within the call, without a step. The 8 s afterwards go well past the 5
// s mark, so a count-down still running would show up as an ad or a second skip.
TEST_F(AdsTest, SkipPressedDuringTheCountDownEndsItWithTheSkipAction) {
    build();
    int rewards = 0, skips = 0;
    Cobalt_AdsManager::ShowRewardedInterstitial([&] { ++rewards; }, [&] { ++skips; }, {});
    stepFor(world, 1.5);
    admob->PressSkip();
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(admob->timerPanelShowing);
    stepFor(world, 8.0);
    EXPECT_FALSE(admobSim->overlayShowing());
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(rewards, 0);
}

// The count-down ends at 5 s, so at 5.1 s the ad has run about 0.1 s of its 2 s and the close
// comes before the reward. The skip is not yet run 0.1 s after the close and is done by 0.3 s.
TEST_F(AdsTest, ARewardedInterstitialClosedBeforeTheRewardRunsTheSkipAction) {
    build();
    int rewards = 0, skips = 0;
    Cobalt_AdsManager::ShowRewardedInterstitial([&] { ++rewards; }, [&] { ++skips; }, {});
    stepFor(world, 5.1);
    ASSERT_TRUE(admobSim->overlayShowing());
    ASSERT_TRUE(admobSim->close());
    stepFor(world, 0.1);
    EXPECT_EQ(skips, 0) << "the skip waits 0.2 s";
    stepFor(world, 0.2);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, TheFourthFailedRewardedInterstitialLoadStillRunsTheSkipAndIsReported) {
    auto failing = quickNetwork();
    // Attempt 1, made during build, succeeds and serves the first count-down; attempts 2 to 4
    // fail.
    failing.failedLoads[static_cast<size_t>(AdFormat::RewardedInterstitial)] = {2, 3, 4};
    failing.revenuePerImpression.fill(0);
    build(quickNetwork(), failing);
    eng::LogCapture cap;
    int skips = 0;
    // Three failures are already behind when the fourth comes: the count is over the run.
    admob->rewardedInterFailedCount = 3;
    Cobalt_AdsManager::ShowRewardedInterstitial({}, [&] { ++skips; }, {});
    stepFor(world, 5.1);
    ASSERT_TRUE(admobSim->overlayShowing());
    ASSERT_TRUE(admobSim->close());
    stepFor(world, 0.5);
    ASSERT_EQ(skips, 1);
    // Without a reward nothing reloads; the next count-down finds no ad, asks for one (the
    // second attempt, which fails) and still runs its skip.
    Cobalt_AdsManager::ShowRewardedInterstitial({}, [&] { ++skips; }, {});
    stepFor(world, 6.5);
    EXPECT_EQ(skips, 2) << "no ad at the end of the count-down still runs the skip";
    EXPECT_EQ(cap.count("admobRewardedInterFailedToloadThreeTimes"), 1);
}

// --- banners and the adaptive slot -----------------------------------------------------------

TEST_F(AdsTest, HidingTheAdaptiveSlotWhileItLoadsHidesItAsSoonAsItLoads) {
    // The failing first load leaves max's rectangle at Idle after build, which the second half
    // needs: ShowMRec then starts a load, and the hide can fall inside it. The first half runs on
    // admob, through the facade.
    auto firstRectangleFails = quickNetwork();
    firstRectangleFails.failedLoads[static_cast<size_t>(AdFormat::MRec)] = {1};
    build(firstRectangleFails);
    setFlag(P::useAdmobAdaptive, true);
    Cobalt_AdsManager::ShowAdaptiveBanner();
    EXPECT_EQ(admob->admobAdaptiveViewState, AdsViewState::IsLoading);
    Cobalt_AdsManager::HideAdaptiveBanner();
    stepFor(world, 1.0);
    EXPECT_EQ(admob->admobAdaptiveViewState, AdsViewState::IsLoaded);
    EXPECT_FALSE(admobSim->visible(AdFormat::MRec));

    setFlag(P::useAdmobAdaptive, false);
    ASSERT_EQ(max->MRecViewState, AdViewState::Idle);
    max->ShowMRec();
    ASSERT_EQ(max->MRecViewState, AdViewState::IsLoading);
    max->HideMRec();
    stepFor(world, 1.0);
    EXPECT_EQ(max->MRecViewState, AdViewState::IsLoaded);
    EXPECT_FALSE(maxSim->visible(AdFormat::MRec));
    max->ShowMRec();
    EXPECT_TRUE(maxSim->visible(AdFormat::MRec));
}

// Hiding at Idle turns off the backdrop but leaves the view's state alone. A later show loads the
// banner first, and the backdrop is back once the view is showing.
TEST_F(AdsTest, HidingAnIdleBannerOnlyHidesTheBackdrop) {
    build();
    auto* backdrop = eng::GameObject::create("BannerBg");
    max->simpleBannerBG = backdrop;
    max->HideBanner();
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_EQ(max->BannerViewState, AdViewState::Idle);
    Cobalt_AdsManager::ShowBanner();
    stepFor(world, 1.0);
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_EQ(max->BannerViewState, AdViewState::IsShowing);
}

// The flag moves the banner to admob and leaves max at Idle. Hiding keeps the loaded banner, so
// its state is IsLoaded rather than Idle.
TEST_F(AdsTest, BannersGoToTheAdapterTheFlagNames) {
    build();
    setFlag(P::useAdomobBanner, true);
    Cobalt_AdsManager::ShowBanner();
    stepFor(world, 1.0);
    EXPECT_EQ(admob->admobBannerViewState, AdsViewState::IsShowing);
    EXPECT_EQ(max->BannerViewState, AdViewState::Idle);
    EXPECT_TRUE(Cobalt_AdsManager::IsBannerShowing());
    Cobalt_AdsManager::HideBanner();
    EXPECT_EQ(admob->admobBannerViewState, AdsViewState::IsLoaded);
    EXPECT_FALSE(admobSim->visible(AdFormat::Banner));
}

TEST_F(AdsTest, AnAppOpenAdClosedWithResumeOnBringsBackTheBannerAndReloadsTwoSecondsLater) {
    build();
    ASSERT_TRUE(Cobalt_AdsManager::IsAppOpenReady()); // the first adapter serves it by default
    ASSERT_TRUE(admob->useAppOpenOnResume);
    Cobalt_AdsManager::ShowAppOpen();
    world.step(1.0f / 60);
    ASSERT_TRUE(admobSim->overlayShowing());
    ASSERT_TRUE(admobSim->close());
    world.step(1.0f / 60);
    // No banner was asked for earlier in this test, so it has to load first and is not showing
    // yet.
    EXPECT_EQ(max->BannerViewState, AdViewState::IsLoading);
    stepFor(world, 1.9);
    EXPECT_EQ(admobSim->loadAttempts(AdFormat::AppOpen), 1);
    stepFor(world, 0.2);
    EXPECT_EQ(admobSim->loadAttempts(AdFormat::AppOpen), 2);
}

// build is not called, so the first half runs with no adapter or configuration. The FAIL lambdas
// catch an action that runs although no ad was shown.
TEST_F(AdsTest, EveryFacadeCallIsSafeWithoutAdaptersOrConfiguration) {
    eng::LogCapture cap;
    Cobalt_AdsManager::ShowBanner();
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::ShowAdaptiveBanner();
    Cobalt_AdsManager::HideAdaptiveBanner();
    Cobalt_AdsManager::ShowInterstitial(P::MainMenu, true);
    Cobalt_AdsManager::ShowRewardedVideo([] { FAIL(); });
    Cobalt_AdsManager::ShowRewardedInterstitial([] { FAIL(); }, {}, {});
    Cobalt_AdsManager::ShowAppOpen();
    Cobalt_AdsManager::CheckNetworkConnection();
    EXPECT_FALSE(Cobalt_AdsManager::IsInterstitialLoaded());
    EXPECT_FALSE(Cobalt_AdsManager::IsRewardedVideoAvailable());
    EXPECT_FALSE(Cobalt_AdsManager::IsRewardedInterstitialAvailable());
    EXPECT_FALSE(Cobalt_AdsManager::IsBannerShowing());
    EXPECT_FALSE(Cobalt_AdsManager::IsAdaptiveShowing());
    EXPECT_FALSE(Cobalt_AdsManager::IsAppOpenReady());
    EXPECT_EQ(cap.count(eng::LogLevel::Error), 0);

    // With configuration but no adapters, the messages name what is missing.
    eng::World world;
    eng::GameObject::create("Config")->addComponent<RemoteConfigManager>();
    Cobalt_AdsManager::ShowBanner();
    Cobalt_AdsManager::HideBanner();
    Cobalt_AdsManager::ShowRewardedVideo({});
    EXPECT_TRUE(cap.contains(eng::LogLevel::Warning, "NO Banner Ads Or Instance Found"));
    EXPECT_TRUE(cap.contains("NO Banner Ads to Hide Or Instance Found"));
    EXPECT_TRUE(cap.contains("Ads Instance Not Found!"));
}

// --- the simulated networks ------------------------------------------------------------------

TEST(AdsNetworkDocument, TheShippedDocumentDescribesBothNetworks) {
    eng::LogCapture cap;
    for (const char* name : {"AdmobAdsManager", "MaxMediationManager"}) {
        const auto c = loadNetworkConfig("ads/networks.json", name);
        EXPECT_GT(c.fillRate, 0.0) << name;
        EXPECT_GT(c.adLength, 0.0) << name;
    }
    EXPECT_EQ(cap.count(eng::LogLevel::Error), 0);
}

// Each document holds one mistake, and the message need only contain the fragment. Reaching
// ADD_FAILURE means that nothing was thrown; it records the failure and lets the remaining cases
// run.
TEST(AdsNetworkDocument, MalformedNetworksAreRefusedWithTheMemberNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"networks": {}})", "networks.N: missing"},
        {R"({"networks": {"N": {"fillRate": 1.5}}})", "networks.N.fillRate"},
        {R"({"networks": {"N": {"loadLatency": "soon"}}})", "networks.N.loadLatency"},
        {R"({"networks": {"N": {"fillrate": 1}}})", "unknown member \"fillrate\""},
        {R"({"networks": {"N": {"failurePattern": {"video": [1]}}}})", "unknown ad format \"video\""},
        {R"({"networks": {"N": {"failurePattern": {"rewarded": [0]}}}})", "attempt numbers start at 1"},
        {R"({"networks": {"N": {"revenuePerImpression": {"banner": -1}}}})", "revenuePerImpression.banner"},
    };
    for (const auto& [doc, fragment] : cases) {
        try {
            parseNetworkConfig(eng::json::parse(doc), "N");
            ADD_FAILURE() << "accepted: " << doc;
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
}

TEST(AdsNetworkDocument, ASeedReplaysTheSameFills) {
    // Each run has its own world and seeds the generator before the first load, so the seed is the
    // only input that differs. The string gets 1 for a fill and 0 for a failure, 32 in all.
    const auto run = [](std::uint64_t seed) {
        eng::World world;
        eng::Random::init(seed);
        SimulatedNetworkConfig c;
        c.fillRate = 0.5;
        c.loadLatency = 0.1;
        SimulatedAdNetwork net(c);
        std::string fills;
        AdNetworkCallbacks cb;
        cb.loaded = [&](AdFormat) { fills += '1'; };
        cb.loadFailed = [&](AdFormat, const std::string&) { fills += '0'; };
        net.SetCallbacks(cb);
        double now = 0;
        net.Initialize({});
        net.Update(now += 0.2);
        for (int i = 0; i < 32; ++i) {
            net.Load(AdFormat::Interstitial, "u");
            net.Update(now += 0.2);
            net.Update(now += 0.01);
            // A filled ad is shown, played past its end and closed, so that the next round loads
            // into an empty slot.
            if (net.IsReady(AdFormat::Interstitial)) {
                net.Show(AdFormat::Interstitial);
                net.Update(now += c.adLength + 0.1);
                net.close();
                net.Update(now += 0.01);
            }
        }
        return fills;
    };
    const std::string a = run(11);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a, run(11));
    EXPECT_NE(a, run(12));
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
}

// Counted from the show: at 2.0 s the close is refused because the button needs 3 s; at 3.5 s it
// works, still short of the 5 s that earn the reward. The last update goes well past 5 s to show
// that a closed ad pays nothing later.
TEST(AdsNetworkDocument, TheCloseButtonWaitsAndARewardComesOnlyAtTheEnd) {
    eng::World world;
    SimulatedNetworkConfig c;
    c.loadLatency = 0;
    c.adLength = 5;
    c.closeButtonWait = 3;
    SimulatedAdNetwork net(c);
    int rewards = 0, closes = 0;
    AdNetworkCallbacks cb;
    cb.rewardEarned = [&](AdFormat) { ++rewards; };
    cb.closed = [&](AdFormat) { ++closes; };
    net.SetCallbacks(cb);
    double now = 0;
    net.Initialize({});
    net.Update(now += 0.2);
    net.Load(AdFormat::Rewarded, "u");
    net.Update(now += 0.1);
    net.Show(AdFormat::Rewarded);
    net.Update(now += 2.0);
    EXPECT_FALSE(net.close()) << "the close button is not there yet";
    net.Update(now += 1.5);
    EXPECT_TRUE(net.close());
    net.Update(now += 5.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace game::test
