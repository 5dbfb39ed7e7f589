// The native-ad panel against the first network on a simulated client.
#include "game/ads/AdDisplay.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdmobNative.h"
#include "game/ads/AdsConfigManager.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/SimulatedAdNetwork.h"

#include "AdsTestSupport.h"
#include "engine/core/Random.h"

namespace game::test {
namespace {

// Builds the whole native-ad chain in one world: a simulated network behind the ad manager, a
// display with two games to advertise, and a panel waiting outside its hidden slot. No ad
// configuration exists yet, so each test decides when the start-up happens by calling configure.
class NativeAdTest : public AdsFolderTest {
protected:
    void SetUp() override {
        AdsFolderTest::SetUp();
        Cobalt_AdsManager::ResetForTests();
        eng::Random::init(3);
        auto* services = eng::GameObject::create("Services");
        auto* admob = services->addComponent<AdmobAdsManager>();
        // Automatic start is off, so the manager does not start by itself before the simulated
        // network is handed over.
        admob->autoStart = false;
        SimulatedNetworkConfig c;
        c.loadLatency = 0.5;
        admob->SetNetwork(std::make_unique<SimulatedAdNetwork>(c));
        auto* display = services->addComponent<AdDisplay>();
        display->games = {{"Robo Racer", "", "Arrow", {0, 0, 1, 1}, {1, 1, 0, 1}, "https://store.example.com/robo-racer"},
                          {"Tank Brawl", "", "Diamond", {0, 1, 0, 1}, {1, 0, 0, 1}, "https://store.example.com/tank-brawl"}};
        slot = eng::GameObject::create("Slot");
        slot->setActive(false);
        auto* panel = eng::GameObject::create("NativeAd");
        native = panel->addComponent<AdmobNative>();
        native->adParent = slot;
        native->headline = eng::GameObject::create("Headline", panel)->addComponent<eng::Text>();
        native->callToActionText = eng::GameObject::create("Cta", panel)->addComponent<eng::Text>();
        for (int i = 0; i < 5; ++i) native->stars.emplace_back(eng::GameObject::create("Star" + std::to_string(i), panel));
    }
    void TearDown() override {
        Cobalt_AdsManager::ResetForTests();
        AdsFolderTest::TearDown();
    }
    // The ad start-up, without its start-up routine.
    void configure(AdsType type, const std::string& id) {
        auto* config = eng::GameObject::create("Config")->addComponent<AdsConfigManager>();
        // Disabling the component right after it is added keeps its start-up routine from running,
        // while the type and unit id remain readable for the panel.
        config->setEnabled(false);
        config->adType = type;
        config->AdmobNativeAdId = id;
    }
    eng::World world;
    eng::GameObject* slot = nullptr;
    AdmobNative* native = nullptr;
};

TEST_F(NativeAdTest, TheAdWaitsForTheStartUpThenFillsThePanelAndMovesItIntoItsSlot) {
    stepFor(world, 2.5);
    EXPECT_FALSE(native->isLoaded) << "no ad start-up yet: it keeps waiting";
    configure(AdsType::LiveAds, "live-native");
    // The wait is split in two: after 1 s the panel has taken over the live unit id, and the next
    // 0.6 s leaves room for the network's 0.5 s load latency.
    stepFor(world, 1.0);
    EXPECT_EQ(native->nativeID, "live-native");
    stepFor(world, 0.6);
    ASSERT_TRUE(native->isLoaded);
    EXPECT_TRUE(slot->activeSelf());
    EXPECT_EQ(native->gameObject().transform().parent(), &slot->transform());
    EXPECT_TRUE(native->headline->text == "Robo Racer" || native->headline->text == "Tank Brawl") << native->headline->text;
    EXPECT_EQ(native->callToActionText->text, "INSTALL");
    int shown = 0;
    for (const auto& s : native->stars) shown += s->activeSelf();
    // The cast drops the fraction, so a rating of 3.5 lights three of the five stars.
    EXPECT_EQ(shown, static_cast<int>(native->starRating));
    EXPECT_GE(native->starRating, 3.5f);
}

TEST_F(NativeAdTest, LiveAdsWithoutANativeUnitKeepTheTestUnitAndSaySo) {
    eng::LogCapture log;
    configure(AdsType::LiveAds, "");
    stepFor(world, 0.1);
    EXPECT_TRUE(log.contains("Native _Id_Not_Found"));
    EXPECT_EQ(native->nativeID, "test-admob-native");
}

TEST_F(NativeAdTest, OfflineNoAdLoadsAndTheSlotStaysHidden) {
    eng::Reachability::setForcedOffline(true);
    configure(AdsType::TestAds, "");
    // Two seconds is four times the load latency, so a load that had been started would have
    // finished by now.
    stepFor(world, 2.0);
    EXPECT_FALSE(native->isLoaded);
    EXPECT_FALSE(slot->activeSelf());
}

} // namespace
} // namespace game::test
