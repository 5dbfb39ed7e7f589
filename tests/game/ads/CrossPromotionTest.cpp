/*
 * Checks the promotion tile, the banner strip with the layouts that make room for it, and the icon
 * ads. Links are not really opened: a launcher installed by the fixture records each address, and
 * the tests compare that record with what is on show. The strip's manager changes a shared
 * safe-area profile, which panels and the cutscene bars follow, so its effects are read after
 * another world step. Random numbers, saved progress, the profile and the launcher are global
 * state, which the fixture puts in a known state before each test.
 */
#include "game/ads/AdSafeAreaManager.h"
#include "game/ads/CrossPromotionAdHandler.h"
#include "game/ads/IconAdShow.h"
#include "game/ads/SafeAreaLayout.h"
#include "game/story/Letterbox.h"

#include "AdsTestSupport.h"
#include <set>

#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SaveData.h"

namespace game::test {
namespace {

class CrossPromotionTest : public AdsFolderTest {
protected:
    void SetUp() override {
        AdsFolderTest::SetUp();
        // A fixed seed makes the order of promotions the same on each run.
        eng::Random::init(11);
        SaveData::Instance.reset();
        SafeAreaLayout::Sim = SafeAreaProfile::None;
        // The launcher captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed; a later call would otherwise write to a dead vector.
        eng::UrlOpener::setLauncher([this](const std::string&, const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        eng::UrlOpener::setLauncher({});
        SaveData::Instance.reset();
        SafeAreaLayout::Sim = SafeAreaProfile::None;
        AdsFolderTest::TearDown();
    }
    // The banner strip's manager, woken with its placeholder strip set.
    static AdSafeAreaManager* makeStripManager(eng::GameObject*& strip) {
        auto* go = eng::GameObject::create("AdSafeArea");
        strip = eng::GameObject::create("Strip", go);
        // The object is inactive while the component is added and its strip assigned. Activating
        // it afterwards wakes the manager with adSpaceUI already set; adding it to an active
        // object could wake it too early.
        go->setActive(false);
        auto* manager = go->addComponent<AdSafeAreaManager>();
        manager->adSpaceUI = eng::Ref<eng::GameObject>(strip);
        go->setActive(true);
        return manager;
    }
    eng::World world;
    std::vector<std::string> opened;
};

TEST_F(CrossPromotionTest, TheTileChangesEverySixSecondsAndItsButtonOpensThePromotionOnShow) {
    auto* tile = eng::GameObject::create("Tile");
    auto* icon = eng::GameObject::create("Icon", tile)->addComponent<eng::Image>();
    auto* title = eng::GameObject::create("Title", tile)->addComponent<eng::Text>();
    auto* button = tile->addComponent<eng::Button>();
    auto* handler = tile->addComponent<CrossPromotionAdHandler>();
    handler->ads = {{"Robo Racer", "Arrow", {1, 0, 0, 1}, "https://store.example.com/a"},
                    {"Tank Brawl", "Diamond", {0, 1, 0, 1}, "https://store.example.com/b"},
                    {"Sky Pilot", "Triangle", {0, 0, 1, 1}, "https://store.example.com/c"}};
    handler->iconHolder = eng::Ref<eng::Image>(icon);
    handler->titleText = eng::Ref<eng::Text>(title);
    handler->urlOpenerBtn = eng::Ref<eng::Button>(button);
    world.step(1.0f / 60);
    EXPECT_TRUE(SaveData::Instance) << "the tile loads the progress when nothing did yet";
    EXPECT_EQ(title->text, "") << "the first promotion shows after 1 s";
    std::set<std::string> seen;
    for (int round = 0; round < 8; ++round) {
        // The first wait goes just past the 1 s start delay, and the later ones add 6 s each. The
        // samples therefore fall at about 1.1 s, 7.1 s and 13.1 s, shortly after each change
        // rather than on it.
        stepFor(world, round == 0 ? 1.1 : 6.0);
        const auto& shown = handler->ads[static_cast<size_t>(handler->adIndexToShow)];
        SCOPED_TRACE(round);
        ASSERT_EQ(title->text, shown.title);
        EXPECT_EQ(icon->sprite, shown.icon);
        button->Click();
        ASSERT_FALSE(opened.empty());
        // The last recorded address is compared, because the list grows by one with each click. A
        // listener left from an earlier promotion would open a stale address or raise the listener
        // count above 1.
        EXPECT_EQ(opened.back(), shown.url) << "the button opens the promotion on show, not an earlier one";
        EXPECT_EQ(button->onClick.listenerCount(), 1u) << "each promotion replaces the button's action";
        seen.insert(shown.title);
    }
    EXPECT_GT(seen.size(), 1u) << "the promotion changes";
}

TEST_F(CrossPromotionTest, TheTileStaysOutOfSightAndReachUntilItsFirstPromotionIsShown) {
    auto* tile = eng::GameObject::create("Tile");
    auto* title = eng::GameObject::create("Title", tile)->addComponent<eng::Text>();
    auto* button = tile->addComponent<eng::Button>();
    auto* group = tile->addComponent<eng::CanvasGroup>();
    auto* handler = tile->addComponent<CrossPromotionAdHandler>();
    handler->ads = {{"Robo Racer", "Arrow", {1, 0, 0, 1}, "https://store.example.com/a"}};
    handler->titleText = eng::Ref<eng::Text>(title);
    handler->urlOpenerBtn = eng::Ref<eng::Button>(button);
    handler->tileGroup = eng::Ref<eng::CanvasGroup>(group);
    world.step(1.0f / 60);
    // The first step and 0.8 s stay short of the 1 s start delay; the 0.3 s further down crosses
    // it.
    stepFor(world, 0.8);
    EXPECT_EQ(title->text, "");
    EXPECT_EQ(group->alpha, 0.0f) << "a tile without a name is not shown";
    EXPECT_FALSE(eng::CanvasGroup::allowsInteraction(*tile)) << "nor touched, having nothing to open";
    stepFor(world, 0.3);
    EXPECT_EQ(title->text, "Robo Racer");
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(eng::CanvasGroup::allowsInteraction(*tile));
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(CrossPromotionTest, TheBannerStripIsReservedOnlyWhileOnline) {
    auto* panel = eng::GameObject::create("Panel");
    panel->addComponent<eng::RectTransform>();
    auto* layout = panel->addComponent<SafeAreaLayout>();
    layout->adSpace = 150;

    // Set before the manager wakes, because it is the connection at its start that decides whether
    // the strip begins hidden.
    eng::Reachability::setForcedOffline(true);
    eng::GameObject* strip = nullptr;
    AdSafeAreaManager* manager = makeStripManager(strip);
    world.step(1.0f / 60);
    EXPECT_EQ(manager->SimIdx, 0);
    EXPECT_FALSE(strip->activeSelf()) << "starting offline hides the strip";
    EXPECT_EQ(panel->getComponent<eng::RectTransform>()->sizeDelta.y, 0.0f);

    eng::Reachability::setForcedOffline(false);
    manager->ShowBar(true);
    world.step(1.0f / 60);
    EXPECT_EQ(manager->SimIdx, 2);
    EXPECT_TRUE(strip->activeSelf());
    const auto* rt = panel->getComponent<eng::RectTransform>();
    // The panel loses the strip's full 150 units of height, and its position drops by half of
    // that. With a centred pivot, the shrinking pulls both edges in by 75 and the shift of -75
    // moves the bottom edge back, so the whole gap opens at the top.
    EXPECT_EQ(rt->sizeDelta.y, -150.0f) << "the panels give up the banner's height";
    EXPECT_EQ(rt->anchoredPosition.y, -75.0f) << "at the top";

    manager->ShowBar(false);
    world.step(1.0f / 60);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_EQ(SafeAreaLayout::Sim, SafeAreaProfile::AdSpace_Top) << "hiding the strip leaves the profile as it was";
    // The profile is still AdSpace_Top although the strip is hidden, so it takes this toggle to
    // give the panels their full height back.
    manager->ToggleSafeArea();
    world.step(1.0f / 60);
    EXPECT_EQ(SafeAreaLayout::Sim, SafeAreaProfile::None);
    EXPECT_EQ(rt->sizeDelta.y, 0.0f);
}

// A cutscene's top bar covers the banner's strip while the strip is reserved, so that no empty
// band shows under it; without the strip both bars keep their height.
TEST_F(CrossPromotionTest, TheCutscenesTopBarCoversTheBannerStripOnlyWhileItIsShown) {
    eng::GameObject* strip = nullptr;
    AdSafeAreaManager* manager = makeStripManager(strip);

    auto* bars = eng::GameObject::create("Letterbox");
    auto* top = eng::GameObject::create("Top", bars);
    auto* rt = top->addComponent<eng::RectTransform>();
    rt->sizeDelta = {4000, 110};
    // As with the strip's manager, the bars stay inactive until the letterbox has its fields, so
    // it wakes with both heights known.
    bars->setActive(false);
    auto* letterbox = bars->addComponent<game::Letterbox>();
    letterbox->top = eng::Ref<eng::GameObject>(top);
    letterbox->barHeight = 110;
    letterbox->stripHeight = 160;
    bars->setActive(true);
    world.step(1.0f / 60);
    ASSERT_TRUE(strip->activeSelf()) << "online, the strip is reserved";
    // The strip height replaces the bar height and is not added to it: 160, not 110 + 160.
    EXPECT_EQ(rt->sizeDelta.y, 160.0f);
    EXPECT_EQ(rt->sizeDelta.x, 4000.0f) << "only the height follows the strip";

    manager->ShowBar(false);
    world.step(1.0f / 60);
    EXPECT_EQ(rt->sizeDelta.y, 110.0f) << "with the strip gone the bar is back to the film look";
    manager->ShowBar(true);
    world.step(1.0f / 60);
    EXPECT_EQ(rt->sizeDelta.y, 160.0f) << "the strip reserved again mid-scene";
}

TEST_F(CrossPromotionTest, IconAdsOpenTheirLinkAndNothingButWebAddresses) {
    auto* icon = eng::GameObject::create("Icon")->addComponent<IconAdShow>();
    icon->Link = "https://store.example.com/mech-arena";
    icon->ShowNativAd();
    // A link with another scheme must not reach the launcher, so the record still holds one
    // address after the second call.
    icon->Link = "javascript:alert(1)";
    icon->ShowNativAd();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://store.example.com/mech-arena");
}

} // namespace
} // namespace game::test
