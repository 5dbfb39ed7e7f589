// The banner's strip that the menus put up stays on the screen in the level the player goes to
// from them: the level's HUD makes room under it while it is shown, and has its place at the
// top of the screen when the run is offline or the strip is taken down.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdSafeAreaManager.h"
#include "game/ads/SafeAreaLayout.h"
#include "game/core/SaveFolderFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Every screen keeps this much of its height clear at the top.
constexpr float kSafeMargin = 0.03f;

struct Route {
    const char* name;
    bool offline;
};

std::string routeName(const ::testing::TestParamInfo<Route>& info) { return info.param.name; }

class BannerStripInALevel : public game::test::SaveFolderTest, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        eng::Project::load();
    }
    void TearDown() override {
        eng::Reachability::setForcedOffline(false);
        game::SafeAreaLayout::Sim = game::SafeAreaProfile::None;
        SaveFolderTest::TearDown();
    }
};

// Where `target` is drawn on a screen of `size`, laid out on the canvas of `canvasObject`.
eng::ScreenRect drawnAt(eng::GameObject& canvasObject, const eng::GameObject& target, glm::vec2 size) {
    eng::Canvas* canvas = canvasObject.getComponent<eng::Canvas>();
    if (!canvas) {
        ADD_FAILURE() << canvasObject.path() << " has no canvas";
        return {};
    }
    for (const eng::UiNode& n : eng::UiSystem::get().layoutCanvasAs(*canvas, size, [](const eng::GameObject& o) { return o.activeSelf(); }))
        if (n.object == &target) return n.screen;
    ADD_FAILURE() << target.path() << " is not drawn on " << canvasObject.path();
    return {};
}

TEST_P(BannerStripInALevel, ThePauseButtonKeepsBelowTheStripOnlyWhileItIsShown) {
    const Route& route = GetParam();
    eng::Reachability::setForcedOffline(route.offline);
    eng::World world;
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("LevelSelection"));
    world.step(kFrame);
    game::AdSafeAreaManager* manager = game::AdSafeAreaManager::Instance();
    ASSERT_NE(manager, nullptr) << "the menus put the banner's strip up";
    ASSERT_TRUE(manager->adSpaceUI);
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("GamePlayDolphin"));
    world.step(kFrame);
    ASSERT_EQ(game::AdSafeAreaManager::Instance(), manager) << "the strip lives on into the level";

    eng::GameObject& strip = *manager->adSpaceUI;
    const eng::Transform* barAt = strip.transform().find("Bar");
    eng::GameObject* canvas = eng::GameObject::find("Canvas");
    const eng::GameObject* pause = eng::GameObject::find("Canvas/HUD/Pause");
    ASSERT_TRUE(barAt && canvas && pause);
    const eng::GameObject& bar = barAt->gameObject();
    EXPECT_EQ(strip.activeSelf(), !route.offline) << "the strip shows only online";

    for (const glm::vec2 size : {glm::vec2{1280, 720}, glm::vec2{1024, 768}, glm::vec2{2400, 1080}}) {
        const std::string at = std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
        const eng::ScreenRect button = drawnAt(*canvas, *pause, size);
        if (route.offline) {
            EXPECT_NEAR(button.y, size.y * kSafeMargin, 1.0f) << "at " << at << " the pause button has the top of the screen";
        } else {
            const eng::ScreenRect band = drawnAt(strip, bar, size);
            EXPECT_GT(band.h, 0.0f);
            EXPECT_GE(button.y, band.y + band.h - 1.0f) << "at " << at << " the pause button is under the strip: " << button.y << " < "
                                                        << band.y + band.h;
        }
    }
    if (route.offline) return;

    // The strip taken down and the safe area toggled back: the HUD moves up again.
    manager->ShowBar(false);
    manager->ToggleSafeArea();
    world.step(kFrame);
    EXPECT_FALSE(strip.activeSelf());
    EXPECT_NEAR(drawnAt(*canvas, *pause, {1280, 720}).y, 720 * kSafeMargin, 1.0f) << "the pause button goes back to the top";
}

INSTANTIATE_TEST_SUITE_P(FromTheMenus, BannerStripInALevel,
                         ::testing::Values(Route{"Online", false}, Route{"OfflineFromTheStart", true}), routeName);

} // namespace
