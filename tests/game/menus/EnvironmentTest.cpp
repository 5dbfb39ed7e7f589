// The environment cards: per-mode cards unlocked by one video each, and the three war maps
// unlocked by their videos or by the war levels.
#include "game/menus/EnviormantCardsHandler.h"
#include "game/menus/EnvironmentSelection.h"
#include "game/menus/Cobalt_LevelSelection.h"

#include "MenuRig.h"

namespace game::test {
namespace {

// Checks the per-mode environment cards and the three war maps by activating them, touching them
// and watching videos, then comparing the lock overlays with the save. The helper returns its
// handler on an inactive object, so a test can still change the mode, the card lists or the save
// before activation reads them. GameManager holds the current mode and world, and SaveData holds
// the unlocks and war counter, so both have to be set first. Where an unlock must last, it is also
// looked up in a save reloaded from disk.
class EnvironmentTest : public MenuRig {
protected:
    EnviormantCardsHandler* handler(std::vector<eng::GameObject*>& locks) {
        auto* go = eng::GameObject::create("Cards");
        // Switched off before the component is added, so the lists and overlays below are filled
        // in by the time a test activates the object.
        go->setActive(false);
        auto* h = go->addComponent<EnviormantCardsHandler>();
        for (ModeType m : {ModeType::CarMode, ModeType::DroneMode}) {
            EnviormantDataField d{m, {}};
            // Environment values run from 1 to 4 but card indexes from 0 to 3, so card index 2
            // holds environment 3. Only index 0 starts unlocked.
            for (int e = 1; e <= 4; ++e) d.enviormentCards.push_back({static_cast<EnviormantType>(e), e == 1});
            h->enviormantDataList.push_back(d);
        }
        // A second call with the same vector must leave only the new handler's overlays in it, or
        // locks[2] would still point at the old one.
        locks.clear();
        for (int i = 0; i < 4; ++i) {
            locks.push_back(eng::GameObject::create("Lock" + std::to_string(i)));
            h->EnvironmentsLocks.emplace_back(locks.back());
        }
        return h;
    }
};

TEST_F(EnvironmentTest, TheFirstActivationStoresTheScenesCardsAndAVideoUnlocksOneCardOfOneMode) {
    startAds();
    std::vector<eng::GameObject*> locks;
    GameManager::Instance().TransformMode = ModeType::DroneMode;
    auto* cards = handler(locks);
    cards->gameObject().setActive(true);
    // True here means that the scene's cards have been stored; later activations then go by the
    // save.
    EXPECT_TRUE(SaveData::Instance->IsFirstEnviormentLoading);
    ASSERT_TRUE(SaveData::Instance->EnviormantDataList);
    EXPECT_EQ(SaveData::Instance->EnviormantDataList->size(), 2u);
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_TRUE(locks[2]->activeSelf());
    cards->ChooseCard(2);
    watchToTheEnd();
    EXPECT_FALSE(locks[2]->activeSelf());
    const SaveData onDisk = reloaded();
    ASSERT_TRUE(onDisk.EnviormantDataList);
    // Index 1 is the drone because the helper adds the car's list first.
    EXPECT_TRUE((*onDisk.EnviormantDataList)[1].enviormentCards[2].Unlocked) << "drone card 2";
    EXPECT_FALSE((*onDisk.EnviormantDataList)[0].enviormentCards[2].Unlocked) << "car card 2 stays locked";
    // A second activation reads the save back, whatever the scene's list says now.
    GameManager::Instance().TransformMode = ModeType::CarMode;
    auto* again = handler(locks);
    // Changed in the scene's list only. The stored car list still has card 3 locked, so its
    // overlay must stay on.
    again->enviormantDataList[0].enviormentCards[3].Unlocked = true;
    again->gameObject().setActive(true);
    EXPECT_TRUE(locks[3]->activeSelf()) << "the save, not the scene's changed list";
    EXPECT_TRUE(locks[2]->activeSelf());
    // Touching an unlocked card starts no video.
    again->UnlockByRewarded(0);
    // One frame gives a wrongly started video the chance to show its overlay before the check.
    world.step(1.0f / 60);
    EXPECT_FALSE(sim->overlayShowing());
}

TEST_F(EnvironmentTest, AModeWithoutCardsKeepsTheOverlaysAndSaysSo) {
    std::vector<eng::GameObject*> locks;
    GameManager::Instance().TransformMode = ModeType::Shark;
    auto* cards = handler(locks);
    // One overlay is off and the others on, so the test notices a handler that switches them all
    // either way.
    locks[1]->setActive(false);
    eng::LogCapture log;
    cards->gameObject().setActive(true);
    EXPECT_TRUE(log.contains("Given Mode Data Doesn't Exist in the Collection !!"));
    EXPECT_FALSE(locks[1]->activeSelf());
    EXPECT_TRUE(locks[2]->activeSelf());
}

TEST_F(EnvironmentTest, WarMapsOpenAfterTheirVideosOrOnceTheWarLevelsHaveComeFarEnough) {
    startAds();
    auto* go = eng::GameObject::create("Maps");
    auto* maps = go->addComponent<EnvironmentSelection>();
    maps->TotalVideos = {2, 3, 4};
    std::vector<eng::GameObject*> locks;
    for (int m = 0; m < 3; ++m) {
        locks.push_back(eng::GameObject::create("MapLock" + std::to_string(m)));
        maps->EnvironmentsLock.emplace_back(locks.back());
        maps->VideoCountText.emplace_back(eng::GameObject::create("Count" + std::to_string(m))->addComponent<eng::Text>());
    }
    // The counters are written without any touch; a frame is enough.
    world.step(1.0f / 60);
    EXPECT_EQ(maps->VideoCountText[0]->text, "0/2");
    maps->ChooseMap(0);
    watchToTheEnd();
    EXPECT_EQ(maps->VideoCountText[0]->text, "1/2");
    EXPECT_TRUE(locks[0]->activeSelf());
    maps->ChooseMap(0);
    watchToTheEnd();
    EXPECT_FALSE(locks[0]->activeSelf());
    // The count itself is saved, not just the unlocked state, so a half-paid map keeps its
    // progress.
    EXPECT_EQ(reloaded().MapsVideoCount1, 2);
    EXPECT_TRUE(maps->IsUnlocked(0));
    EXPECT_FALSE(maps->IsUnlocked(1));
    SaveData::Instance->WarModeLevel = 10;
    // No new activation here: the running selection has to notice the raised counter by itself
    // within 0.3 s.
    stepFor(world, 0.3);
    EXPECT_TRUE(maps->IsUnlocked(1)) << "war counter 10 frees the second map";
    EXPECT_FALSE(locks[1]->activeSelf());
    EXPECT_TRUE(locks[2]->activeSelf()) << "but not the third";
}

// A world chosen in one card set is kept where it is open and left for the city where it is
// locked: the level would otherwise be played in it.
TEST_F(EnvironmentTest, AChosenWorldThatIsLockedInTheCardsNowShownGivesWayToTheCity) {
    auto* levels = eng::GameObject::create("LevelSelection")->addComponent<Cobalt_LevelSelection>();
    levels->EnvironmentLabel = eng::GameObject::create("Chosen")->addComponent<eng::Text>();
    struct Case {
        const char* what;
        bool warMaps; // the war maps, else the drone's own cards
        int chosen;
        int expected;
    };
    // Five frees map index 0, which is world 2, but not the night map, world 3, which the test
    // above opens at 10.
    SaveData::Instance->WarModeLevel = 5; // the mountains are free in the war levels
    for (const Case& c : {Case{"mountains, free in the war maps", true, 2, 2}, Case{"night, a war map without its videos", true, 3, 1},
                          Case{"rain, unlocked for the drone", false, 4, 4}, Case{"mountains, locked for the drone", false, 2, 1}}) {
        SCOPED_TRACE(c.what);
        GameManager::Instance().CurrentEnvironment = c.chosen;
        GameManager::Instance().TransformMode = ModeType::DroneMode;
        std::vector<eng::GameObject*> locks;
        eng::GameObject* set = nullptr;
        if (c.warMaps) {
            set = eng::GameObject::create("Maps");
            set->setActive(false);
            set->addComponent<EnvironmentSelection>()->levelSelection = levels;
        } else {
            auto* cards = handler(locks);
            cards->levelSelection = levels;
            cards->enviormantDataList[1].enviormentCards[3].Unlocked = true; // the drone's rain
            // With the flag still set by an earlier case, the handler would read the stored cards
            // and miss the rain unlocked just above.
            SaveData::Instance->IsFirstEnviormentLoading = false;             // this scene's list
            set = &cards->gameObject();
        }
        set->setActive(true);
        EXPECT_EQ(GameManager::Instance().CurrentEnvironment, c.expected);
        if (c.expected != c.chosen) {
            EXPECT_EQ(levels->EnvironmentLabel->text, "WORLD: CITY");
        }
        // Removed at once, so the next case activates its own set with no earlier one still
        // running.
        world.destroyImmediate(set);
    }
}

} // namespace
} // namespace game::test
