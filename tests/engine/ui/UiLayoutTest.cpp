/*
 * Checks how the UI system turns anchors, pivots, offsets and scales into screen rectangles, and
 * which objects it lists for drawing. The tests hang rects on the fixture's canvas, call
 * computeScreenRects for a screen size, and then read either the rect kept by a RectTransform or
 * the returned nodes with their order and alpha. The call has to come before the read, because the
 * rects are worked out there. The last group also presses pointers, to show that drawing and touch
 * agree on widgets scaled to nothing.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "UiFixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

// Offsets and sizes are in canvas units with y growing upwards, anchors and pivot are fractions of
// a rect, and the expected rect is in screen pixels from the top-left corner.
struct LayoutCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    glm::vec2 screen;
    ScreenRect expected;
};

class UiLayoutTest : public uitest::UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayoutTest, RectLandsWhereAnchorsAndPivotPutIt) {
    const LayoutCase& c = GetParam();
    GameObject* o = GameObject::create("W", canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchoredPosition;
    ui().computeScreenRects(c.screen);
    const ScreenRect& r = rt->screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.what;
    EXPECT_NEAR(r.w, c.expected.w, 0.01f) << c.what;
    EXPECT_NEAR(r.h, c.expected.h, 0.01f) << c.what;
}

// 1280x720 shows the 1920x1080 canvas at 2/3 scale; 2400x1080 a 2400-unit-wide canvas at 1;
// 1024x768 a 1920x1440 canvas at 1024/1920; a 1080x2400 phone held upright a 1920x4267 canvas
// at 1080/1920.
const float k = 2.0f / 3.0f;
const float tab = 1024.0f / 1920.0f;
const float portrait = 1080.0f / 1920.0f;
// Top-right at 1280x720: the right edge lies 20 units inside 1920, so the left edge is 1920 - 20 -
// 200 = 1700 units, or 1133.3 pixels at 2/3. Where the anchors are apart, sizeDelta is added to
// the span between them: the bar is 1920 - 100 = 1820 wide, starts at 50, and its top is 10 + 80 =
// 90 units above the bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiLayoutTest,
    ::testing::Values(
        LayoutCase{"top-right corner, 1280x720", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, {1280, 720},
                   {(1920 - 220) * k, 30 * k, 200 * k, 100 * k}},
        LayoutCase{"top-right corner, 2400x1080", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, {2400, 1080}, {2180, 30, 200, 100}},
        LayoutCase{"bottom bar stretched across, 1280x720", {0, 0}, {1, 0}, {0.5f, 0}, {-100, 80}, {0, 10}, {1280, 720},
                   {50 * k, (1080 - 90) * k, 1820 * k, 80 * k}},
        LayoutCase{"bottom bar stretched across, 2400x1080", {0, 0}, {1, 0}, {0.5f, 0}, {-100, 80}, {0, 10}, {2400, 1080},
                   {50, 990, 2300, 80}},
        LayoutCase{"centred with a pivot off centre, 2400x1080", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {300, 120}, {10, 0},
                   {2400, 1080}, {1210, 540, 300, 120}},
        LayoutCase{"full stretch with insets, 1280x720", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-200, -100}, {0, 0}, {1280, 720},
                   {100 * k, 50 * k, 1720 * k, 980 * k}},
        LayoutCase{"top-right corner, 4:3 tablet: the reference width, a taller canvas", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30},
                   {1024, 768}, {(1920 - 220) * tab, 30 * tab, 200 * tab, 100 * tab}},
        LayoutCase{"bottom-left corner, 4:3 tablet: as far from the bottom as at 16:9", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {20, 30},
                   {1024, 768}, {20 * tab, 768 - 130 * tab, 200 * tab, 100 * tab}},
        LayoutCase{"portrait phone: the reference width across it, a taller canvas", {0, 1}, {0, 1}, {0, 1}, {540, 100}, {0, 0},
                   {1080, 2400}, {0, 0, 540 * portrait, 100 * portrait}},
        LayoutCase{"portrait phone: the right edge of the reference stays on the screen", {1, 1}, {1, 1}, {1, 1}, {200, 100},
                   {-20, -30}, {1080, 2400}, {(1920 - 220) * portrait, 30 * portrait, 200 * portrait, 100 * portrait}}));

// The scale of 2 grows the 400x200 panel about its centre, so it spans 560 to 1360 across and 340
// to 740 down. The child inherits the scale: 100x50 becomes 200x100, and as it sits on the panel's
// lower edge, its top is at 740 - 100 = 640.
TEST_F(UiFixture, ChildrenLayOutInTheirParentAndScaleAboutItsPivot) {
    GameObject* panel = makeRect("Panel", canvas, {0, 0}, {400, 200});
    panel->transform().setLocalScale({2, 2, 1});
    GameObject* child = GameObject::create("Child", panel);
    auto* rt = child->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->sizeDelta = {100, 50};
    ui().computeScreenRects({1920, 1080});
    // The panel spans 800x400 about the screen centre; the child sits in its lower-left corner.
    const ScreenRect& p = panel->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(p.x, 960 - 400, 0.01f);
    EXPECT_NEAR(p.w, 800, 0.01f);
    const ScreenRect& c = rt->screenRect();
    EXPECT_NEAR(c.x, 960 - 400, 0.01f);
    EXPECT_NEAR(c.y, 540 + 200 - 100, 0.01f);
    EXPECT_NEAR(c.w, 200, 0.01f);
    EXPECT_NEAR(c.h, 100, 0.01f);
}

// Front is created before A and B yet listed after them, because its sort order of 5 is above the
// canvas's 0. A canvas comes before its own children, and an inactive object is left out.
TEST_F(UiFixture, DrawOrderFollowsSortOrderThenHierarchy) {
    GameObject* front = makeCanvas("Front", 5);
    GameObject* a = makeRect("A", canvas, {0, 0}, {10, 10});
    GameObject* b = makeRect("B", canvas, {0, 0}, {10, 10});
    GameObject* f = makeRect("F", front, {0, 0}, {10, 10});
    GameObject* hidden = makeRect("Hidden", canvas, {0, 0}, {10, 10});
    hidden->setActive(false);
    std::vector<GameObject*> order;
    for (const UiNode& n : ui().computeScreenRects({1920, 1080})) order.push_back(n.object);
    EXPECT_EQ(order, (std::vector<GameObject*>{canvas, a, b, front, f}));
}

TEST_F(UiFixture, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* panel = makeRect("Panel", canvas, {0, 0}, {100, 100});
    panel->addComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = makeRect("Inner", panel, {0, 0}, {50, 50});
    inner->addComponent<CanvasGroup>()->alpha = 0.5f;
    // Starts at a value that 0.5 * 0.5 cannot give, so the check also fails when Inner is not
    // listed at all.
    float innerAlpha = -1;
    for (const UiNode& n : ui().computeScreenRects({1920, 1080}))
        if (n.object == inner) innerAlpha = n.alpha;
    EXPECT_FLOAT_EQ(innerAlpha, 0.25f);
}

// A widget shrunk away on either axis, by its own scale or a parent's, is neither drawn (with
// everything under it) nor reached by a touch: the widget behind it takes the press.
struct ShrunkCase {
    const char* what;
    glm::vec3 ownScale, parentScale;
    bool onScreen;
};

class ShrunkWidget : public uitest::UiFixture, public ::testing::WithParamInterface<ShrunkCase> {};

// Both buttons cover the screen centre, so one press there must click exactly one: Front while it
// has size, otherwise Behind. At half size Front is still 100x100 around the centre. The label
// keeps a full scale of its own and must vanish with its button.
TEST_P(ShrunkWidget, IsDrawnAndTouchedOnlyWhileItHasSize) {
    const ShrunkCase& c = GetParam();
    int behind = 0, front = 0;
    makeButton("Behind", canvas, {0, 0}, {300, 300}, &behind);
    GameObject* holder = makeRect("Holder", canvas, {0, 0}, {200, 200});
    holder->transform().setLocalScale(c.parentScale);
    GameObject* button = &makeButton("Front", holder, {0, 0}, {200, 200}, &front)->gameObject();
    button->transform().setLocalScale(c.ownScale);
    GameObject* label = makeRect("Label", button, {0, 0}, {100, 40});

    bool buttonListed = false, labelListed = false;
    for (const UiNode& n : ui().computeScreenRects({1920, 1080})) {
        buttonListed = buttonListed || n.object == button;
        labelListed = labelListed || n.object == label;
    }
    EXPECT_EQ(buttonListed, c.onScreen) << c.what;
    EXPECT_EQ(labelListed, c.onScreen) << c.what;
    // The centre lies on the shrunk rect's line, so a point test alone would still find it.
    ui().pointerDown(0, at(960, 540));
    ui().pointerUp(0, at(960, 540));
    EXPECT_EQ(front, c.onScreen ? 1 : 0) << c.what;
    EXPECT_EQ(behind, c.onScreen ? 0 : 1) << c.what;
    // Comes after the counts are checked, because a tap that works is another click on Front.
    EXPECT_EQ(ui().tap(*button), c.onScreen) << c.what;
    // Its rect stays current for whoever grows it back.
    if (!c.onScreen) {
        const ScreenRect& r = button->getComponent<RectTransform>()->screenRect();
        // One side at zero is enough, as the flattened cases keep their size on the other axis.
        EXPECT_TRUE(r.w <= 0.0f || r.h <= 0.0f) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ui, ShrunkWidget,
    ::testing::Values(ShrunkCase{"shown at full size", {1, 1, 1}, {1, 1, 1}, true},
                      ShrunkCase{"shown at half size", {0.5f, 0.5f, 1}, {1, 1, 1}, true},
                      ShrunkCase{"shrunk to nothing", {0, 0, 0}, {1, 1, 1}, false},
                      ShrunkCase{"flattened across", {0, 1, 1}, {1, 1, 1}, false},
                      ShrunkCase{"flattened upright", {1, 0, 1}, {1, 1, 1}, false},
                      ShrunkCase{"under a parent shrunk to nothing", {1, 1, 1}, {0, 0, 0}, false}),
    [](const ::testing::TestParamInfo<ShrunkCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores and must differ within the
        // suite, so "shrunk to nothing" becomes shrunk_to_nothing. The cast matters because
        // isalnum is undefined for a negative char.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
