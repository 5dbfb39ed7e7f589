/*
 * Checks the ad start-up from the loading screen to the next scene, along with the offline panel,
 * the app-open ad on return to the foreground, and where ads are drawn. All but the activator test
 * call build(), which wires the components on one inactive object, lets the test change settings,
 * then activates it. After that a test moves frame time on with world.step or stepFor and reads
 * the adapters, the simulated networks and the scene objects. Time scale, forced offline and the
 * Cobalt_AdsManager state are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include "game/ads/AdDisplay.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdsConfigManager.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/FirebaseAnalytics.h"
#include "game/ads/MaxMediationManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/ads/SDKsActivator.h"
#include "game/ads/SimulatedAdNetwork.h"

#include "AdsTestSupport.h"
#include "engine/core/Project.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace game::test {
namespace {

using P = AD_Placeholders;

// Short, fixed timings that the waits in the tests are sized against: 1.1 s outlasts
// closeButtonWait, and 2.1 s outlasts adLength. Raising a value here means revisiting those waits.
SimulatedNetworkConfig quick() {
    SimulatedNetworkConfig c;
    c.initLatency = 0.1;
    c.loadLatency = 0.3;
    c.adLength = 2.0;
    c.closeButtonWait = 1.0;
    return c;
}

// The services object of the splash scene: remote configuration, both adapters on simulated
// networks, the ad start-up and the ad display; the next scene is "Start".
class AdsStartupTest : public AdsFolderTest {
protected:
    // The base class goes first, so the empty data folder and settings are in place before
    // anything else runs. The fixed seed makes each run draw the same random numbers.
    void SetUp() override {
        AdsFolderTest::SetUp();
        Cobalt_AdsManager::ResetForTests();
        eng::Random::init(3);
        eng::Project::load();
    }
    // Runs while the world and its objects still exist, since fixture members are destroyed after
    // TearDown. The time scale is put back here as well because a failed ASSERT can leave a test
    // while the game is paused.
    void TearDown() override {
        eng::Time::setTimeScale(1.0f);
        Cobalt_AdsManager::ResetForTests();
        AdsFolderTest::TearDown();
    }
    // Leaves the services active but does not step the world, so a test can still act before the
    // first frame. Call it once per test: it fills the pointers below, which are null until then.
    void build(std::function<void()> configure = {}) {
        auto* go = eng::GameObject::create("AdsServices");
        go->setActive(false); // as the splash keeps it until its turn
        go->addComponent<FirebaseAnalytics>();
        config = go->addComponent<RemoteConfigManager>();
        max = go->addComponent<MaxMediationManager>();
        auto maxNet = std::make_unique<SimulatedAdNetwork>(quick());
        // The raw pointer is taken before the move, which leaves maxNet empty. The adapter then
        // owns the network, and maxSim is only a view of it.
        maxSim = maxNet.get();
        max->SetNetwork(std::move(maxNet));
        admob = go->addComponent<AdmobAdsManager>();
        auto admobNet = std::make_unique<SimulatedAdNetwork>(quick());
        admobSim = admobNet.get();
        admob->SetNetwork(std::move(admobNet));
        ads = go->addComponent<AdsConfigManager>();
        ads->MaxSDKId = "configured-key";
        ads->SceneName = "Start";
        panel = eng::GameObject::create("NoInternet", go);
        panel->setActive(false);
        cover = eng::GameObject::create("Cover", go);
        cover->setActive(false);
        ads->noInternetPanel = eng::Ref<eng::GameObject>(panel);
        ads->appOpenForegroundLoadingScreen = eng::Ref<eng::GameObject>(cover);
        screen = eng::GameObject::create("Loading");
        screen->setActive(false);
        bar = screen->addComponent<eng::Image>();
        bar->fillMethod = eng::FillMethod::Horizontal;
        // A non-zero start value lets a test see that the start-up resets the bar to 0.
        bar->fillAmount = 0.7f;
        ads->loadingScreen = eng::Ref<eng::GameObject>(screen);
        ads->loadingFillBar = eng::Ref<eng::Image>(bar);
        display = go->addComponent<AdDisplay>();
        // Runs after the fields and pointers are set and before activation, so a test can override
        // any default and the components wake up with its values.
        if (configure) configure();
        go->setActive(true);
        // Applied after activation and before the first step, so the test's choice replaces
        // whatever the list holds by then.
        setFlag(P::canShowAppOpenOnStart, appOpenOnStart);
    }
    // Changes each entry with this placeholder. If none matches, it does nothing and reports
    // nothing.
    void setFlag(P p, bool on) {
        for (auto& v : config->remoteConfigVariables)
            if (v.placeholderName == p) v.boolValue = on;
    }
    bool inNextScene() const { return eng::SceneManager::activeSceneName() == "Start"; }

    eng::World world;
    // Read inside build(), so a test that wants false must set it before that call.
    bool appOpenOnStart = true;
    RemoteConfigManager* config = nullptr;
    MaxMediationManager* max = nullptr;
    AdmobAdsManager* admob = nullptr;
    SimulatedAdNetwork *maxSim = nullptr, *admobSim = nullptr;
    AdsConfigManager* ads = nullptr;
    AdDisplay* display = nullptr;
    eng::GameObject *panel = nullptr, *cover = nullptr, *screen = nullptr;
    eng::Image* bar = nullptr;
};

TEST_F(AdsStartupTest, WithoutTheAppOpenAdAtStartTheNextSceneLoadsAfterTheLoadingBarsTime) {
    appOpenOnStart = false;
    eng::LogCapture log;
    build();
    world.step(1.0f / 60);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(bar->fillAmount, 0.0f);
    // This lands halfway through the 5 s wait: 1.2 s of start-up plus 2.5 s gives a fill of 2.5 /
    // 5 = 0.5. The tolerance of 0.05 equals 0.25 s of waiting.
    stepFor(world, 1.2 + 2.5);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.05f) << "the bar moves evenly over the wait";
    // The total is now about 6.1 s, just short of 1.2 + 5 = 6.2 s. The next 0.3 s crosses that
    // mark.
    stepFor(world, 2.4);
    EXPECT_FALSE(inNextScene()) << "1.2 s of start-up and the 5 s wait are not over";
    stepFor(world, 0.3);
    EXPECT_TRUE(inNextScene());
    EXPECT_FALSE(log.contains("AppOpenOnstart"));
    EXPECT_EQ(ads->waitTime, 5.0f);
}

TEST_F(AdsStartupTest, TheAppOpenAdAtStartAddsItsWaitAndShowsWhileTheLoadingScreenIsUp) {
    eng::LogCapture log;
    build();
    // The log line has to appear between 7.6 s and 7.8 s, which pins the moment of showing to a
    // 0.2 s window.
    stepFor(world, 7.6);
    EXPECT_FALSE(log.contains("AppOpenOnstart"));
    ASSERT_EQ(admob->admobOpenAppViewState, AdsViewState::IsLoaded) << "requested after the first network started";
    stepFor(world, 0.2);
    EXPECT_TRUE(log.contains("AppOpenOnstart"));
    world.step(1.0f / 60);
    EXPECT_TRUE(admobSim->overlayShowing());
    EXPECT_EQ(admobSim->overlayFormat(), AdFormat::AppOpen);
    EXPECT_TRUE(display->overlayShowing()) << "the ad is drawn over the loading screen";
    EXPECT_FALSE(inNextScene());
    EXPECT_EQ(ads->waitTime, 9.5f);
    // Brings the total to about 10.8 s, just past 1.2 + 9.5 = 10.7 s. The 9.5 s is the 5 s wait of
    // the plain start plus 4.5 s for the ad.
    stepFor(world, 3.0);
    EXPECT_TRUE(inNextScene()) << "9.5 s after the first 1.2 s";
}

TEST_F(AdsStartupTest, OfflineAtALevelStartThePanelPausesTheGameUntilTheServicesStartOneByOne) {
    eng::Reachability::setForcedOffline(true);
    build();
    stepFor(world, 8.0);
    ASSERT_FALSE(max->isMaxSdkInitialized);
    ASSERT_FALSE(admob->isAdmobInitialized);
    Cobalt_AdsManager::CheckNetworkConnection(); // a level starts
    Cobalt_AdsManager::CheckNetworkConnection(); // and another check does not stack a second loop
    // The world keeps stepping at time scale 0, so the offline loop has to go on running while the
    // game is paused.
    stepFor(world, 0.3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    stepFor(world, 3.0);
    EXPECT_TRUE(panel->activeSelf()) << "still offline: still held";
    eng::Reachability::setForcedOffline(false);
    // The 2 s limit here is real time, while the steps after it count frame time. Pumping stops on
    // the frame the panel hides, which is the zero point for the checks below.
    ASSERT_TRUE(pumpUntil(world, [&] { return !panel->activeSelf(); }, 2.0)) << "the panel hides once the network is back";
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    // The states are sampled 1.0, 1.4 and 2.0 s after the panel hides. The mediation network must
    // come up between the first two samples and the other adapter between the last two, each
    // including its 0.1 s initLatency.
    stepFor(world, 1.0);
    EXPECT_FALSE(max->isMaxSdkInitialized) << "remote configuration first, the mediation network 0.6 s later";
    stepFor(world, 0.4);
    EXPECT_TRUE(max->isMaxSdkInitialized);
    EXPECT_FALSE(admob->isAdmobInitialized) << "the first network another 0.6 s later";
    stepFor(world, 0.6);
    EXPECT_TRUE(admob->isAdmobInitialized);
}

// A level that opens paused behind its briefing (time scale 0) asks for the connection check as
// it starts: the check leaves the pause alone online, and hands it back when the network returns.
TEST_F(AdsStartupTest, ALevelThatOpensPausedStaysPausedThroughTheConnectionCheck) {
    build();
    stepFor(world, 8.0);
    // Online runs first, on services that have already started; the offline pass then reuses the
    // same world.
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline at the level start" : "online at the level start");
        eng::Reachability::setForcedOffline(offline);
        eng::Time::setTimeScale(0.0f); // the briefing is up
        Cobalt_AdsManager::CheckNetworkConnection();
        stepFor(world, 1.5);
        EXPECT_EQ(panel->activeSelf(), offline);
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        eng::Reachability::setForcedOffline(false);
        // In the online pass the panel is already hidden, so this returns at once without
        // stepping.
        ASSERT_TRUE(pumpUntil(world, [&] { return !panel->activeSelf(); }, 2.0));
        stepFor(world, 2.5); // the services start one by one
        EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "the briefing still holds the level";
    }
    eng::Time::setTimeScale(1.0f);
}

// Each half turns off one of the two conditions and leaves the other on, so neither alone may
// bring up the panel or pause the game.
TEST_F(AdsStartupTest, TheOfflinePanelNeedsBothTheFlagAndTheConfiguration) {
    eng::Reachability::setForcedOffline(true);
    build([this] { ads->useNoInternetPanel = false; });
    Cobalt_AdsManager::CheckNetworkConnection();
    stepFor(world, 1.0);
    EXPECT_FALSE(panel->activeSelf());
    ads->useNoInternetPanel = true;
    setFlag(P::IsNoInternetPanel, false);
    Cobalt_AdsManager::CheckNetworkConnection();
    stepFor(world, 1.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(AdsStartupTest, ReturningToTheForegroundShowsTheAppOpenAdUnlessAFullScreenAdIsUp) {
    appOpenOnStart = false;
    build();
    // Long enough to pass the scene change at about 6.2 s and have both ads loaded. The services
    // object must outlive that change, as its pointers are used afterwards.
    stepFor(world, 12.0);
    ASSERT_TRUE(ads->subscribedToAppState());
    ASSERT_EQ(admob->admobOpenAppViewState, AdsViewState::IsLoaded);
    ASSERT_EQ(max->RewardedViewState, AdViewState::IsLoaded);

    max->ShowRewardedVideo([] {});
    world.step(1.0f / 60);
    ASSERT_EQ(max->RewardedViewState, AdViewState::IsShowing);
    // The pair of calls imitates leaving the app and coming back; no frame passes in between.
    world.notifyApplicationPause(true);
    world.notifyApplicationPause(false);
    world.step(1.0f / 60);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(admob->admobOpenAppViewState, AdsViewState::IsLoaded) << "no app-open ad over the video";
    // Outlasts the 2.0 s adLength before closing, and close() must report success. The following
    // 0.5 s lets the adapter finish with the video before the next return to the foreground.
    stepFor(world, 2.1);
    ASSERT_TRUE(maxSim->close());
    stepFor(world, 0.5);

    world.notifyApplicationPause(true);
    world.notifyApplicationPause(false);
    world.step(1.0f / 60);
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_TRUE(admobSim->overlayShowing());
    EXPECT_EQ(admobSim->overlayFormat(), AdFormat::AppOpen);
    // The test never closes the app-open ad, so the cover has to go on its own timer.
    stepFor(world, 3.6);
    EXPECT_FALSE(cover->activeSelf()) << "the cover goes 3.5 s later";
}

TEST_F(AdsStartupTest, TheConfigurationReachesBothAdaptersAndTheBannerBackdropTheRightOne) {
    auto* backdrop = eng::GameObject::create("BannerBg");
    build([&] {
        ads->bannerBg = eng::Ref<eng::GameObject>(backdrop);
        ads->maxBannerId = "live-max-banner";
        ads->admobRewardedInterstitialId = "live-admob-ri";
        ads->useInterstitialAd = false;
        ads->bannerPosition = BannerPositions::BottomRight;
    });
    // No frame has run yet, so these values must reach the adapters during activation. The banner
    // backdrop is handed over later, hence the wait before it is checked.
    EXPECT_EQ(max->maxSdkKey, "configured-key");
    EXPECT_EQ(max->maxBannerId, "live-max-banner");
    EXPECT_EQ(max->bannerPos, BannerPositions::BottomRight);
    EXPECT_EQ(admob->bannerPosition, BannerPositions::BottomRight);
    EXPECT_FALSE(max->useInterstitialAd);
    EXPECT_EQ(admob->admobRewardedInterstitialId, "live-admob-ri");
    stepFor(world, 3.5);
    EXPECT_EQ(max->simpleBannerBG.get(), backdrop) << "banners come from the mediation network";
    EXPECT_FALSE(admob->simpleBanner);
}

TEST_F(AdsStartupTest, ASecondStartUpComponentRemovesItself) {
    build();
    world.step(1.0f / 60);
    auto* later = eng::GameObject::create("LaterScene")->addComponent<AdsConfigManager>();
    // The Ref turns false once the component is destroyed, whereas the plain pointer would dangle.
    eng::Ref<AdsConfigManager> second(later);
    world.step(1.0f / 60);
    EXPECT_EQ(AdsConfigManager::Instance(), ads);
    EXPECT_FALSE(second);
}

TEST_F(AdsStartupTest, TheOverlayDrawsTheFullScreenAdAndItsCloseButtonClosesIt) {
    appOpenOnStart = false;
    build();
    stepFor(world, 7.0);
    ASSERT_TRUE(Cobalt_AdsManager::IsInterstitialLoaded());
    Cobalt_AdsManager::ShowInterstitial(P::MainMenu, false);
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    auto* overlay = eng::GameObject::findByPath("AdsServices/AdCanvas/Overlay", true);
    // The lookup has to find the button while it is still inactive, as the check below expects it
    // to be.
    auto* close = eng::GameObject::findByPath("AdsServices/AdCanvas/Overlay/Close", true);
    ASSERT_TRUE(overlay && close);
    EXPECT_TRUE(overlay->activeSelf());
    ASSERT_NE(display->shownGame(), nullptr);
    EXPECT_FALSE(close->activeSelf()) << "the close button waits as the network says";
    stepFor(world, 1.1);
    ASSERT_TRUE(close->activeSelf());
    // Clicking the real button covers the whole way from the display through the network to the
    // adapter's view state.
    close->getComponent<eng::Button>()->Click();
    stepFor(world, 0.1);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(max->InterstitialViewState, AdViewState::Idle) << "the adapter heard the close";
}

TEST_F(AdsStartupTest, BannersAndTheRectangleSitWhereTheirAdapterSays) {
    appOpenOnStart = false;
    // Only the rectangle's position is changed, so the two anchors differ and a mix-up of the
    // settings would show.
    build([this] { ads->adaptivePosition = BannerPositions::BottomRight; });
    stepFor(world, 7.0);
    Cobalt_AdsManager::ShowBanner();
    stepFor(world, 0.6);
    auto* banner = eng::GameObject::findByPath("AdsServices/AdCanvas/Banner", true);
    ASSERT_TRUE(banner->activeSelf());
    // Anchors run from 0 to 1 with y pointing up: (0.5, 1) is the middle of the top edge, and (1,
    // 0) is the bottom right corner.
    EXPECT_EQ(banner->getComponent<eng::RectTransform>()->anchorMin, glm::vec2(0.5f, 1.0f)) << "top centre";
    Cobalt_AdsManager::ShowAdaptiveBanner();
    stepFor(world, 0.6);
    auto* mrec = eng::GameObject::findByPath("AdsServices/AdCanvas/MRec", true);
    EXPECT_FALSE(banner->activeSelf()) << "one banner kind at a time";
    ASSERT_TRUE(mrec->activeSelf());
    EXPECT_EQ(mrec->getComponent<eng::RectTransform>()->anchorMin, glm::vec2(1.0f, 0.0f)) << "bottom right";
    Cobalt_AdsManager::HideAdaptiveBanner();
    world.step(1.0f / 60);
    EXPECT_FALSE(mrec->activeSelf());
}

TEST_F(AdsStartupTest, TheActivatorSwitchesTheServicesOnOneByOneAsTopLevelObjects) {
    auto* activator = eng::GameObject::create("SDKs");
    auto* a = eng::GameObject::create("Analytics", activator);
    auto* b = eng::GameObject::create("RemoteConfig", activator);
    a->setActive(false);
    b->setActive(false);
    a->addComponent<FirebaseAnalytics>();
    auto* sdk = activator->addComponent<SDKsActivator>();
    // The order of this list is the order of activation, one object per frame.
    sdk->Objects = {eng::Ref<eng::GameObject>(a), eng::Ref<eng::GameObject>(b)};
    eng::Ref<eng::GameObject> self(activator);
    world.step(1.0f / 60);
    EXPECT_TRUE(a->activeSelf());
    // The objects must leave the activator, because they go on being used after it has removed
    // itself, as the last check does with the analytics object.
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_FALSE(b->activeSelf()) << "the next one waits its turn";
    world.step(1.0f / 60);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform().parent(), nullptr);
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    EXPECT_FALSE(self) << "the activator goes when it is done";
    EXPECT_EQ(FirebaseAnalytics::Instance(), a->getComponent<FirebaseAnalytics>());
}

} // namespace
} // namespace game::test
