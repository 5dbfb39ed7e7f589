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

} // namespace
