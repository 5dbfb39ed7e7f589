#pragma once
// Shared set-up of the selection-screen and coins tests: an empty data folder with a loaded
// progress record, and, on request, the mediation network on a quick simulated network so that
// rewarded videos load, play and pay out as they do in the game.
#include "engine/core/Random.h"
#include "game/ads/AdsTestSupport.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/MaxMediationManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/ads/SimulatedAdNetwork.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"

namespace game::test {

class MenuRig : public AdsFolderTest {
protected:
    void SetUp() override {
        AdsFolderTest::SetUp();
        Cobalt_AdsManager::ResetForTests();
        GameManager::ResetForTests();
        eng::Random::init(7);
        SaveData::Instance = std::make_shared<SaveData>();
        Cobalt_SaveLoad::LoadProgress();
        GameManager::Instance().Initialized = true;
    }
    void TearDown() override {
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        Cobalt_AdsManager::ResetForTests();
        AdsFolderTest::TearDown();
    }
    // Rewarded videos from now on: the network is initialised and its first video loaded.
    void startAds() {
        auto* go = eng::GameObject::create("Ads");
        go->addComponent<RemoteConfigManager>();
        MaxMediationManager* max = go->addComponent<MaxMediationManager>();
        max->autoStart = false;
        max->maxSdkKey = "configured-key";
        SimulatedNetworkConfig c;
        c.initLatency = 0.1;
        c.loadLatency = 0.3;
        c.adLength = 1.0;
        auto net = std::make_unique<SimulatedAdNetwork>(c);
        sim = net.get();
        max->SetNetwork(std::move(net));
        world.step(1.0f / 60);
        max->Initialize();
        stepFor(world, 3.0);
        ASSERT_TRUE(Cobalt_AdsManager::IsRewardedVideoAvailable());
    }
    // Plays the showing video to its end, lets its reward arrive, closes it and waits for the
    // next video to load.
    void watchToTheEnd() {
        ASSERT_TRUE(sim && sim->overlayShowing()) << "no video is playing";
        stepFor(world, 1.5);
        ASSERT_TRUE(sim->close());
        for (int i = 0; i < 600 && !Cobalt_AdsManager::IsRewardedVideoAvailable(); ++i) world.step(1.0f / 60);
    }
    // The progress as the file on disk holds it.
    static SaveData reloaded() {
        auto live = SaveData::Instance;
        SaveData::Instance = std::make_shared<SaveData>();
        Cobalt_SaveLoad::LoadProgress();
        SaveData onDisk = *SaveData::Instance;
        SaveData::Instance = live;
        return onDisk;
    }

    eng::World world;
    SimulatedAdNetwork* sim = nullptr;
};

} // namespace game::test
