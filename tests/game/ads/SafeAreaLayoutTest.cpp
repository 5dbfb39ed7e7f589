// A layer laid out at the shorter side's scale on a screen held upright: drawn larger about its
// centre, it still fills the safe area, and what it holds is as large on the screen as at the
// reference size; sideways, and without the flag, nothing changes. Its children take their
// upright places there and go back to the scene's when the screen turns sideways again.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UprightPlacement.h"
#include "game/ads/SafeAreaLayout.h"

namespace game::test {
namespace {

class UprightLayer : public ::testing::Test {
protected:
    eng::World world;
    eng::GameObject* layer = nullptr;
    eng::GameObject* button = nullptr; // 120 x 120 units, in the layer's top-right corner
    SafeAreaLayout* safe = nullptr;

    void SetUp() override {
        SafeAreaLayout::Sim = SafeAreaProfile::None;
        build();
    }
    void build() {
        if (layer) world.destroyImmediate(&layer->transform().parent()->gameObject());
        eng::GameObject* canvas = eng::GameObject::create("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        layer = eng::GameObject::create("Layer", canvas);
        layer->addComponent<eng::RectTransform>()->stretchToParent();
        safe = layer->addComponent<SafeAreaLayout>();
        button = eng::GameObject::create("Button", layer);
        auto* rt = button->addComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {1.0f, 1.0f};
        rt->sizeDelta = {120.0f, 120.0f};
        button->addComponent<eng::Image>();
    }
    void TearDown() override { SafeAreaLayout::Sim = SafeAreaProfile::None; }

    eng::ScreenRect at(glm::vec2 screen, eng::GameObject* o) {
        eng::UiSystem::get().setScreenSize(screen);
        safe->Apply();
        for (auto* p : eng::GameObject::findObjectsOfType<eng::UprightPlacement>(true)) p->Apply();
        eng::UiSystem::get().computeScreenRects();
        return o->getComponent<eng::RectTransform>()->screenRect();
    }
};

void expectRect(const eng::ScreenRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.05f);
    EXPECT_NEAR(r.y, y, 0.05f);
    EXPECT_NEAR(r.w, w, 0.05f);
    EXPECT_NEAR(r.h, h, 0.05f);
}

TEST_F(UprightLayer, FillsTheSafeAreaAndDrawsItsButtonsAtTheShorterSidesScale) {
    const struct {
        const char* name;
        glm::vec2 screen;
        bool upright;
        float buttonPixels; // the 120-unit button on the screen
    } cases[] = {
        {"sideways at the reference size", {1920, 1080}, true, 120},
        {"sideways at 1280 x 720", {1280, 720}, true, 80},
        {"a 20:9 phone held upright", {1080, 2400}, true, 120},
        {"a 16:9 phone held upright", {720, 1280}, true, 80},
        {"held upright, a layer without the flag", {1080, 2400}, false, 1080.0f / 1920 * 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        safe->upright = c.upright;
        const glm::vec2 s = c.screen;
        // The margins: of the width at the sides, of the shorter side at the top and bottom.
        const float mx = 0.03f * s.x, my = 0.03f * std::min(s.x, s.y);
        expectRect(at(s, layer), mx, my, s.x - 2 * mx, s.y - 2 * my);
        expectRect(at(s, button), s.x - mx - c.buttonPixels, my, c.buttonPixels, c.buttonPixels);
    }
}

TEST_F(UprightLayer, KeepsClearOfTheBannersStripAtItsOwnScale) {
    safe->upright = true;
    safe->adSpace = 160.0f; // canvas units
    SafeAreaLayout::Sim = SafeAreaProfile::AdSpace_Top;
    const glm::vec2 s{1080, 2400};
    const float perUnit = 1080.0f / 1920.0f; // the canvas's pixels per unit upright
    const float mx = 0.03f * s.x, my = 0.03f * s.x, strip = 160.0f * perUnit;
    expectRect(at(s, layer), mx, my + strip, s.x - 2 * mx, s.y - 2 * my - strip);
    expectRect(at(s, button), s.x - mx - 120, my + strip, 120, 120);
}

TEST_F(UprightLayer, AChildTakesItsUprightPlaceAndGoesBackWhenTheScreenTurns) {
    safe->upright = true;
    auto* place = button->addComponent<eng::UprightPlacement>();
    place->anchorMin = place->anchorMax = place->pivot = {0.0f, 0.0f};
    place->sizeDelta = {200.0f, 130.0f};
    place->anchoredPosition = {40.0f, 20.0f};
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        // Sideways: where the scene put it, the top-right corner.
        expectRect(at({1920, 1080}, button), 1920 - 57.6f - 120, 32.4f, 120, 120);
        // Upright: 40 and 20 units in from the bottom-left corner, at 1 pixel a unit.
        expectRect(at({1080, 2400}, button), 32.4f + 40, 2400 - 32.4f - 20 - 130, 200, 130);
    }
    const auto* rt = button->getComponent<eng::RectTransform>();
    at({1920, 1080}, button);
    EXPECT_EQ(rt->anchorMin, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(120.0f, 120.0f));
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(0.0f, 0.0f));
}

} // namespace
} // namespace game::test
