// A key bound to an on-screen button presses it like a touch: once per key press, and only
// while the button is shown, interactable and not covered.
#include "engine/input/Input.h"
#include "engine/ui/ButtonShortcut.h"
#include "UiFixture.h"

namespace {

using uitest::UiFixture;

class ButtonShortcutTest : public UiFixture {
protected:
    int clicks = 0;
    eng::Button* button = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        button = makeButton("Kick", canvas, {0, 0}, {100, 100}, &clicks);
        button->gameObject().addComponent<eng::ButtonShortcut>()->input = "Kick";
        world.step(1.0f / 60);
    }
    void frame(bool held) {
        eng::Input::setButton("Kick", held, "test");
        world.step(1.0f / 60);
    }
};

TEST_F(ButtonShortcutTest, AHeldKeyClicksOnce) {
    frame(true);
    frame(true);
    frame(true);
    EXPECT_EQ(clicks, 1);
    frame(false);
    frame(true);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonShortcutTest, ALockedOrHiddenButtonIgnoresTheKey) {
    button->interactable = false;
    frame(true);
    frame(false);
    EXPECT_EQ(clicks, 0);
    button->interactable = true;
    button->gameObject().setActive(false);
    frame(true);
    frame(false);
    EXPECT_EQ(clicks, 0);
    button->gameObject().setActive(true);
    frame(true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonShortcutTest, APanelOverTheButtonTakesTheKey) {
    eng::GameObject* panel = makeRect("Panel", canvas, {0, 0}, {600, 600});
    panel->addComponent<eng::Image>();
    frame(true);
    frame(false);
    EXPECT_EQ(clicks, 0);
    panel->setActive(false);
    frame(true);
    EXPECT_EQ(clicks, 1);
}

// Esc on the pause button opens the pause panel with its resume button under the same key:
// the one press pauses, the next resumes, whichever of the two buttons updates first.
TEST_F(ButtonShortcutTest, OnePressClicksOneButton) {
    int resumes = 0;
    eng::GameObject* panel = makeRect("Panel", canvas, {0, 0}, {600, 600});
    panel->addComponent<eng::Image>();
    eng::Button* resume = makeButton("Resume", panel, {0, 0}, {200, 100}, &resumes);
    resume->gameObject().addComponent<eng::ButtonShortcut>()->input = "Kick";
    panel->setActive(false);
    button->onClick.addListener([panel] { panel->setActive(true); });
    resume->onClick.addListener([panel] { panel->setActive(false); });
    world.step(1.0f / 60);
    frame(true);
    frame(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(resumes, 0);
    EXPECT_TRUE(panel->activeSelf());
    frame(true);
    frame(false);
    EXPECT_EQ(clicks, 1) << "the press that resumed did not pause again";
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(panel->activeSelf());
}

} // namespace
