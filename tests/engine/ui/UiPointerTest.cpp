/*
 * Drives the UI system with simulated pointers and checks which widget answers. A press finds the
 * topmost raycast target, goes to the widget that handles it there or further up the tree, and is
 * remembered per pointer id until the release decides whether it was a click. Most tests build
 * widgets with the fixture's helpers; the last two load a scene document instead, so that wiring a
 * click list and refusing bad content are covered too. Positions pass through at(), where (960,
 * 540) is the screen centre.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace eng;
using uitest::UiFixture;

namespace {

// Under spans 810 to 1110 across and Over 960 to 1060, so x = 1010 hits both and 860 only Under.
// Over wins the shared point as the later sibling.
TEST_F(UiFixture, TheTopMostWidgetTakesTheClick) {
    int under = 0, over = 0;
    makeButton("Under", canvas, {0, 0}, {300, 300}, &under);
    makeButton("Over", canvas, {50, 0}, {100, 100}, &over);
    ui().pointerDown(0, at(1010, 540));
    ui().pointerUp(0, at(1010, 540));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Where only the lower one is, it gets the click.
    ui().pointerDown(0, at(860, 540));
    ui().pointerUp(0, at(860, 540));
    EXPECT_EQ(under, 1);
}

TEST_F(UiFixture, AHigherSortOrderCanvasIsOnTopWhateverTheHierarchy) {
    GameObject* front = makeCanvas("Front", 10);
    GameObject* back = makeCanvas("Back", -1); // created last, still behind
    int fromFront = 0, fromBack = 0;
    makeButton("F", front, {0, 0}, {200, 200}, &fromFront);
    makeButton("B", back, {0, 0}, {200, 200}, &fromBack);
    EXPECT_EQ(ui().handlerAt(at(960, 540))->name(), "F");
    front->setActive(false);
    EXPECT_EQ(ui().handlerAt(at(960, 540))->name(), "B");
}

struct BlockCase {
    const char* what;
    // A plain function pointer, so the cases can use only lambdas that capture nothing. It is
    // called with the panel that holds the covering button, which is why two cases fetch the
    // button as child 0.
    void (*cover)(GameObject& cover); // changes the covering button's object
    bool coverClicked;
    bool underClicked;
};

class UiBlockingTest : public UiFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(UiBlockingTest, WhatACoverLetsThrough) {
    const BlockCase& c = GetParam();
    int under = 0, over = 0;
    makeButton("Under", canvas, {0, 0}, {300, 300}, &under);
    GameObject* panel = makeRect("Panel", canvas, {0, 0}, {600, 600});
    makeButton("Cover", panel, {0, 0}, {300, 300}, &over);
    c.cover(*panel);
    ui().pointerDown(3, at(960, 540));
    ui().pointerUp(3, at(960, 540));
    EXPECT_EQ(over, c.coverClicked ? 1 : 0) << c.what;
    EXPECT_EQ(under, c.underClicked ? 1 : 0) << c.what;
}

// A cover that is not interactable swallows the press, so neither button is clicked, whereas a
// group without blocksRaycasts, an inactive panel or a disabled image leaves it to Under. Alpha
// plays no part in touch: the invisible cover still gets its click.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiBlockingTest,
    ::testing::Values(
        BlockCase{"plain cover", [](GameObject&) {}, true, false},
        BlockCase{"group that lets touches through", [](GameObject& p) { p.addComponent<CanvasGroup>()->blocksRaycasts = false; }, false, true},
        BlockCase{"group that is not interactable still blocks",
                  [](GameObject& p) { p.addComponent<CanvasGroup>()->interactable = false; }, false, false},
        BlockCase{"invisible group still blocks", [](GameObject& p) { p.addComponent<CanvasGroup>()->alpha = 0.0f; }, true, false},
        BlockCase{"inactive cover", [](GameObject& p) { p.setActive(false); }, false, true},
        BlockCase{"disabled cover image", [](GameObject& p) {
            GameObject* cover = &p.transform().child(0)->gameObject();
            cover->getComponent<Image>()->setEnabled(false);
        }, false, true},
        BlockCase{"non-interactable button still blocks", [](GameObject& p) {
            p.transform().child(0)->gameObject().getComponent<Button>()->interactable = false;
        }, false, false}));

// The label is the topmost hit but handles no press, so the press goes up to its parent. hitTest
// therefore reports the label while the button is the one pressed, tinted and clicked.
TEST_F(UiFixture, ALabelOnAButtonPassesThePressToTheButton) {
    int clicks = 0;
    Button* b = makeButton("Play", canvas, {0, 0}, {300, 120}, &clicks);
    GameObject* label = GameObject::create("Label", &b->gameObject());
    label->addComponent<RectTransform>()->stretchToParent();
    label->addComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(ui().hitTest(at(960, 540)), label);
    ui().pointerDown(0, at(960, 540));
    EXPECT_TRUE(b->isPressed());
    EXPECT_NE(b->tint(), b->normalColor);
    ui().pointerUp(0, at(960, 540));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks, 1);
}

// A spans 460 to 660 and B 1260 to 1460. Finger 1 is lifted at 570, still on A, and clicks; finger
// 2 is lifted at 960, on neither, and does not.
TEST_F(UiFixture, ReleasingElsewhereIsNoClickAndPointersAreIndependent) {
    int a = 0, b = 0;
    makeButton("A", canvas, {-400, 0}, {200, 200}, &a);
    makeButton("B", canvas, {400, 0}, {200, 200}, &b);
    ui().pointerDown(1, at(560, 540));  // finger 1 on A
    ui().pointerDown(2, at(1360, 540)); // finger 2 on B
    EXPECT_EQ(ui().pressedBy(1)->name(), "A");
    EXPECT_EQ(ui().pressedBy(2)->name(), "B");
    ui().pointerMove(2, at(960, 540));
    ui().pointerUp(2, at(960, 540)); // slid off B
    ui().pointerUp(1, at(570, 540)); // lifted on A
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(ui().isPointerDown(1));
}

// The bar runs from 460 to 1460, so x = 960 gives 0.5 * 10 = 5 and x = 1220 gives 7.6, rounded to
// 8. A point past the end is held at 10. The release adds no fourth change because the value stays
// the same.
TEST_F(UiFixture, SliderFollowsTheDragAndStaysInRange) {
    GameObject* o = makeRect("Volume", canvas, {0, 0}, {1000, 60});
    o->addComponent<Image>();
    auto* s = o->addComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    int changes = 0;
    s->onValueChanged.addListener([&] { ++changes; });
    ui().pointerDown(0, at(960, 540)); // middle of the bar
    EXPECT_FLOAT_EQ(s->value(), 5.0f);
    ui().pointerMove(0, at(960 + 260, 540));
    EXPECT_FLOAT_EQ(s->value(), 8.0f); // 0.76 of the way, rounded
    ui().pointerMove(0, at(5000, 540));
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
    ui().pointerUp(0, at(5000, 540));
    EXPECT_EQ(changes, 3);
}

TEST_F(UiFixture, OnClickCanBeRewiredAtRunTime) {
    int first = 0, second = 0;
    Button* b = makeButton("B", canvas, {0, 0}, {200, 200}, &first);
    ASSERT_TRUE(ui().tap(b->gameObject()));
    b->onClick.removeAllListeners();
    b->onClick.addListener([&] { ++second; });
    ASSERT_TRUE(ui().tap(b->gameObject()));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // A button whose object is off screen cannot be tapped.
    b->gameObject().setActive(false);
    EXPECT_FALSE(ui().tap(b->gameObject()));
}

// The whole path from a document: the click list names its target by path and runs there.
TEST(UiDocumentTest, ClickFromAScenesEventListReachesItsTarget) {
    World world;
    const auto file = DataFolder::path() / "UiClickScene.json";
    ASSERT_TRUE(writeFileAtomically(file, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Pause", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]}, {"type": "Image"}], "children": [
          {"name": "Resume", "components": [
            {"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image", "color": "#30c050", "sprite": "Rounded"},
            {"type": "Button", "clickSound": "", "onClick": [
              {"target": "Canvas/Pause", "component": "GameObject", "method": "SetActive", "args": [false]}]}]}]}]}]})"));
    ASSERT_TRUE(SceneManager::loadSceneFile(file.string(), "UiClickScene", -1));
    GameObject* resume = GameObject::find("Canvas/Pause/Resume");
    ASSERT_NE(resume, nullptr);
    ASSERT_TRUE(UiSystem::get().tap(*resume));
    // find passes over inactive objects, while findByPath with true includes them; the pair shows
    // that the panel was hidden, not destroyed.
    EXPECT_EQ(GameObject::find("Canvas/Pause"), nullptr); // now inactive
    ASSERT_NE(GameObject::findByPath("Canvas/Pause", true), nullptr);
}

TEST(UiDocumentTest, BadWidgetContentIsOneClearError) {
    World world;
    const auto file = DataFolder::path() / "UiBadScene.json";
    ASSERT_TRUE(writeFileAtomically(file, R"({"objects": [{"name": "Bar", "components": [
      {"type": "Image", "fillMethod": "Sideways"}]}]})"));
    // The capture starts just before the load, so the count below covers the load alone: one bad
    // value, one error.
    LogCapture cap;
    EXPECT_FALSE(SceneManager::loadSceneFile(file.string(), "UiBadScene", -1));
    EXPECT_TRUE(cap.mentions(LogLevel::Error, "unknown value 'Sideways'"));
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
}

} // namespace
