// The touch pad that turns and tilts the aiming robot: a drag feeds the input layer's "Mouse X"
// and "Mouse Y" with the drag of that frame, and nothing is left over once the frame is done.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/TouchPad.h"

namespace game::test {
namespace {

class AimTouchPad : public ::testing::Test {
protected:
    eng::World world;
    TouchPad* pad = nullptr;
    glm::vec2 centre{0.0f};

    void SetUp() override {
        eng::Input::reset();
        eng::GameObject* canvas = eng::GameObject::create("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        eng::GameObject* o = eng::GameObject::create("TouchPad", canvas);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->sizeDelta = {600.0f, 600.0f};
        o->addComponent<eng::Image>();
        pad = o->addComponent<TouchPad>();
        pad->sensitivity = 0.1f;
        frame();
        eng::UiSystem::get().computeScreenRects();
        centre = rt->screenRect().center();
    }
    void TearDown() override { eng::Input::reset(); }
    void frame() { world.step(1.0f / 60.0f); }
    eng::UiSystem& ui() { return eng::UiSystem::get(); }
};

TEST_F(AimTouchPad, ADragReadsAsThisFramesMotionAndUpIsPositive) {
    ui().pointerDown(1, centre);
    // Two moves before one frame: the frame reads both. Screen y grows downwards.
    ui().pointerMove(1, centre + glm::vec2(10.0f, -5.0f));
    ui().pointerMove(1, centre + glm::vec2(30.0f, -20.0f));
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Mouse Y"), 2.0f);
    frame();
    // A finger held still gives no motion in the next frame.
    EXPECT_EQ(eng::Input::getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(eng::Input::getAxis("Mouse Y"), 0.0f);
    ui().pointerMove(1, centre + glm::vec2(20.0f, -20.0f));
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Mouse X"), -1.0f);
    ui().pointerUp(1, centre + glm::vec2(20.0f, -20.0f));
    EXPECT_EQ(eng::Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(AimTouchPad, HiddenMidDragItLetsGoOfTheAxes) {
    ui().pointerDown(1, centre);
    ui().pointerMove(1, centre + glm::vec2(40.0f, 0.0f));
    ASSERT_FLOAT_EQ(eng::Input::getAxis("Mouse X"), 4.0f);
    pad->gameObject().setActive(false);
    EXPECT_EQ(eng::Input::getAxis("Mouse X"), 0.0f);
    // Drags that still reach it while hidden move nothing.
    pad->onDrag(eng::PointerEvent{1, centre, {50.0f, 0.0f}, centre});
    EXPECT_EQ(eng::Input::getAxis("Mouse X"), 0.0f);
}

} // namespace
} // namespace game::test
