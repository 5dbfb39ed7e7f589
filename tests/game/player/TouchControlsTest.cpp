// The drag joystick and the hold buttons through the UI's pointer routing, as a finger (or
// the runner's script) drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SaveFolderFixture.h"
#include "game/player/JoystickMove.h"
#include "game/player/VirtualButton.h"
#include "game/player/VirtualInput.h"

namespace game::test {
namespace {

// These tests build a joystick and hold buttons in code, send pointer presses, moves and releases
// through the UI system, and check what comes out. A result can be read at three points: on the
// widget itself, through VirtualInput, and through the axes and buttons of eng::Input. The widget
// answers as soon as the pointer event arrives, while edges and the input layer follow on the next
// world step, so the order of frame() calls matters. Input state is shared between tests and is
// reset on both sides of each one. The last suite loads scenes from the project and presses the
// sticks found there.
class TouchControls : public ::testing::Test {
protected:
    eng::World world;
    eng::GameObject* canvas = nullptr;

    void SetUp() override {
        eng::Input::reset();
        canvas = eng::GameObject::create("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
    }
    void TearDown() override { eng::Input::reset(); }

    // The position and size are in canvas units, not pixels; a test that compares with pixels has
    // to multiply by the canvas scale factor.
    eng::GameObject* widget(const char* name, glm::vec2 pos, glm::vec2 size) {
        eng::GameObject* o = eng::GameObject::create(name, canvas);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->addComponent<eng::Image>();
        return o;
    }
    VirtualButton* button(const char* name, const std::string& input, glm::vec2 pos) {
        eng::GameObject* o = widget(name, pos, {120.0f, 120.0f});
        // The colour is set before the button component exists, and it is a distinctive one, so a
        // return to the button's own colour can be told from a return to some fixed grey or white.
        o->getComponent<eng::Image>()->color = {0.2f, 0.4f, 1.0f, 1.0f};
        // As a scene sets it up: the name is there before the button is activated.
        o->setActive(false);
        auto* b = o->addComponent<VirtualButton>();
        b->inputName = input;
        o->setActive(true);
        return b;
    }
    void frame() { world.step(1.0f / 60.0f); }
    eng::UiSystem& ui() { return eng::UiSystem::get(); }
    // Rectangles are worked out afresh here, because a move or a resize since the last frame would
    // leave the old ones in place. The result is in screen pixels with y down, ready to hand to
    // the pointer calls.
    glm::vec2 centreOf(eng::GameObject* o) {
        ui().computeScreenRects();
        return o->getComponent<eng::RectTransform>()->screenRect().center();
    }
};

// The knob offset and the outputs are separate columns because they have different limits: the
// knob stops at its radius, the outputs also at 100. With a radius of 180 the knob sits at 180
// while H reads 100.
struct DragCase {
    const char* name;
    float screenWidth, screenHeight;
    glm::vec2 pointerOffset; // from the knob's centre, screen pixels, y up
    glm::vec2 knobOffset;    // where the knob ends up, y up
    glm::vec2 outputs;       // H, V
    glm::vec2 axes;          // what the forms read: the whole travel (or 100 pixels) is all the way
};

// The expected offsets are the pointer's distance from the knob's centre less 2 pixels on both
// axes, then held to the radius: (50, 30) gives (48, 28), and (302, 2) gives (300, 0), pulled back
// to (90, 0). The axes divide by the radius or by 100, whichever is smaller, so 48 reads as 48/90
// at a radius of 90, but -2 reads as -0.02 at a radius of 180.
TEST_F(TouchControls, JoystickFollowsTheDragWithinItsRadiusAndClampsItsOutputs) {
    const DragCase cases[] = {
        {"reference width, inside the circle", 960, 540, {50, 30}, {48, 28}, {48, 28}, {48.0f / 90, 28.0f / 90}},
        {"reference width, pulled back onto 90", 960, 540, {302, 2}, {90, 0}, {90, 0}, {1, 0}},
        {"full-HD width travels 180, outputs stop at 100", 1920, 1080, {302, 2}, {180, 0}, {100, 0}, {1, 0}},
        {"full-HD, downwards", 1920, 1080, {2, -298}, {0, -180}, {0, -100}, {0, -1}},
        {"exactly over the centre", 1920, 1080, {0, 0}, {-2, -2}, {-2, -2}, {-0.02f, -0.02f}},
        {"an upright phone's 67.5 pixels of travel are all the way", 720, 1280, {302, 2}, {67.5f, 0}, {67.5f, 0}, {1, 0}},
        {"an upright phone, half way up", 720, 1280, {2, 35.75f}, {0, 33.75f}, {0, 33.75f}, {0, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().setScreenSize({c.screenWidth, c.screenHeight});
        eng::GameObject* knob = widget("Knob", {-600.0f, -300.0f}, {160.0f, 160.0f});
        auto* stick = knob->addComponent<JoystickMove>();
        frame();
        const glm::vec2 centre = centreOf(knob); // y down
        // anchoredPosition is in canvas units while the table holds pixels, so the knob's shift is
        // multiplied by this factor before it is compared.
        const float ppu = canvas->getComponent<eng::Canvas>()->scaleFactor(ui().screenSize());
        // The radius follows the screen's width alone: 720 wide gives 67.5 and 1920 gives 180,
        // whatever the height.
        EXPECT_FLOAT_EQ(stick->_r, 90.0f * c.screenWidth / 960.0f);
        // The table counts y upwards and the pointer calls count it downwards, hence the change of
        // sign.
        const glm::vec2 pointer = centre + glm::vec2(c.pointerOffset.x, -c.pointerOffset.y);
        // The press lands one pixel right of the centre on purpose. The expected values take no
        // account of that pixel, which shows that the drag is measured from the knob's centre and
        // not from where the finger came down.
        ui().pointerDown(1, centre + glm::vec2(1.0f, 0.0f));
        ui().pointerMove(1, pointer);
        EXPECT_NEAR(stick->H(), c.outputs.x, 1e-3f);
        EXPECT_NEAR(stick->V(), c.outputs.y, 1e-3f);
        const glm::vec2 anchored = knob->getComponent<eng::RectTransform>()->anchoredPosition;
        EXPECT_NEAR((anchored.x + 600.0f) * ppu, c.knobOffset.x, 1e-2f);
        EXPECT_NEAR((anchored.y + 300.0f) * ppu, c.knobOffset.y, 1e-2f);
        // H and V change with the pointer event itself, but the axes are read only after a step
        // has carried them to the input layer. The same holds for the release further down.
        frame();
        EXPECT_NEAR(eng::Input::getAxis("Joystick Move X"), c.axes.x, 1e-4f);
        EXPECT_NEAR(eng::Input::getAxis("Joystick Move Y"), c.axes.y, 1e-4f);
        ui().pointerUp(1, pointer);
        EXPECT_EQ(stick->H(), 0.0f);
        EXPECT_EQ(stick->V(), 0.0f);
        EXPECT_EQ(knob->getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(-600.0f, -300.0f));
        frame();
        EXPECT_EQ(eng::Input::getAxis("Joystick Move Y"), 0.0f);
        // The next case puts its knob in the same place, so this one has to be gone first or two
        // sticks would lie under the same press.
        eng::destroy(knob);
        frame();
    }
}

// At 1280 wide the radius is 120 and at 1920 it is 180, so a radius kept from the first frame
// would fail here. The drag of 52 right and 32 up gives 50 and 30 after the 2 pixels are taken
// off, and 50 of 100 reads as 0.5 on the axis.
TEST_F(TouchControls, AfterTheWindowIsResizedTheJoystickAnswersFromWhereItIsDrawn) {
    // Turned to full screen: the knob is drawn elsewhere and travels further.
    ui().setScreenSize({1280.0f, 720.0f});
    eng::GameObject* knob = widget("Knob", {-600.0f, -300.0f}, {160.0f, 160.0f});
    auto* stick = knob->addComponent<JoystickMove>();
    frame();
    ui().setScreenSize({1920.0f, 1080.0f});
    frame();
    const glm::vec2 centre = centreOf(knob);
    ui().pointerDown(1, centre);
    ui().pointerMove(1, centre + glm::vec2(52.0f, -32.0f));
    EXPECT_FLOAT_EQ(stick->_r, 180.0f);
    EXPECT_NEAR(stick->H(), 50.0f, 1e-3f);
    EXPECT_NEAR(stick->V(), 30.0f, 1e-3f);
    frame();
    EXPECT_NEAR(eng::Input::getAxis("Joystick Move X"), 0.5f, 1e-4f);
    ui().pointerUp(1, centre);
    EXPECT_EQ(knob->getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(-600.0f, -300.0f));
}

// The shared instance goes to whichever stick was activated last. When that one is switched off
// the instance becomes null, even though A is still active; A has to go off and on again to claim
// it.
TEST_F(TouchControls, JoystickInstanceIsTheLastActivatedAndClearedOnDeactivation) {
    eng::GameObject* a = widget("A", {-600.0f, -300.0f}, {100.0f, 100.0f});
    a->addComponent<JoystickMove>();
    eng::GameObject* b = widget("B", {600.0f, -300.0f}, {100.0f, 100.0f});
    b->addComponent<JoystickMove>();
    EXPECT_EQ(JoystickMove::instance.get(), b->getComponent<JoystickMove>());
    b->setActive(false);
    EXPECT_EQ(JoystickMove::instance.get(), nullptr);
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(JoystickMove::instance.get(), a->getComponent<JoystickMove>());
}

// Being held and the colour follow the pointer at once, while the down and up edges are worked out
// in the button's update. An edge therefore shows after the first step following the press or
// release, and is gone after the second.
TEST_F(TouchControls, HoldButtonEdgesLastExactlyOneFrame) {
    VirtualButton* laser = button("Laser", "Laser", {600.0f, -300.0f});
    frame();
    const glm::vec2 at = centreOf(&laser->gameObject());
    ui().pointerDown(1, at);
    EXPECT_TRUE(VirtualInput::GetKey("Laser"));
    EXPECT_FALSE(VirtualInput::GetKeyDown("Laser")); // worked out in the button's next update
    EXPECT_EQ(laser->button->color, laser->pressColor);
    frame();
    EXPECT_TRUE(VirtualInput::GetKeyDown("Laser"));
    frame();
    EXPECT_FALSE(VirtualInput::GetKeyDown("Laser"));
    EXPECT_TRUE(VirtualInput::GetKey("Laser"));
    // Two steps have passed with the button held, and the count goes back to 0 after the release.
    EXPECT_EQ(laser->frames, 2);
    ui().pointerUp(1, at);
    EXPECT_EQ(laser->button->color, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
    frame();
    EXPECT_TRUE(VirtualInput::GetKeyUp("Laser"));
    EXPECT_FALSE(VirtualInput::GetKey("Laser"));
    frame();
    EXPECT_FALSE(VirtualInput::GetKeyUp("Laser"));
    EXPECT_EQ(laser->frames, 0);
}

// The press and the release both arrive before the button's next update, so that update finds
// nothing held and has no change to report.
TEST_F(TouchControls, ATapBetweenTwoUpdatesGivesNoEdge) {
    VirtualButton* gun = button("Gun", "Gun", {600.0f, -300.0f});
    frame();
    EXPECT_TRUE(ui().tap(gun->gameObject()));
    // Several frames are checked so that an edge arriving an update late would be caught as well.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(VirtualInput::GetKeyDown("Gun"));
        EXPECT_FALSE(VirtualInput::GetKeyUp("Gun"));
    }
}

TEST_F(TouchControls, RegistryAnswersForTheButtonActivatedLast) {
    VirtualButton* first = button("First", "Rocket", {300.0f, -300.0f});
    VirtualButton* second = button("Second", "Rocket", {600.0f, -300.0f});
    frame();
    // The field is set directly, without a pointer. The name still answers for the second button,
    // which was activated later, so the first one's state does not show.
    first->pressed = true;
    EXPECT_FALSE(VirtualInput::GetKey("Rocket"));
    // Going off and on again makes the first button the latest activated, and the name now answers
    // for it.
    first->gameObject().setActive(false);
    first->gameObject().setActive(true);
    first->pressed = true;
    EXPECT_TRUE(VirtualInput::GetKey("Rocket"));
    EXPECT_EQ(VirtualInput::find("Rocket"), first);
    // Deactivation lets go; unknown and destroyed names answer false.
    first->gameObject().setActive(false);
    EXPECT_FALSE(first->pressed);
    EXPECT_FALSE(VirtualInput::GetKey("Rocket"));
    EXPECT_FALSE(VirtualInput::GetKeyDown("Nothing"));
    eng::destroy(&first->gameObject());
    frame();
    // The second button is still alive and active under the same name, yet the lookup gives null:
    // a name is not handed back to an earlier holder when its latest one goes.
    EXPECT_EQ(VirtualInput::find("Rocket"), nullptr);
    (void)second;
}

// Two fingers with their own pointer ids hold two buttons at once. One is let go by lifting the
// finger and the other by hiding the button, and both have to reach the input layer on the next
// step.
TEST_F(TouchControls, HoldButtonsFeedTheInputLayerUnderTheirName) {
    VirtualButton* jump = button("Jump", "Jump", {600.0f, -300.0f});
    VirtualButton* sprint = button("Sprint", "Sprint", {300.0f, -300.0f});
    frame();
    ui().pointerDown(1, centreOf(&jump->gameObject()));
    ui().pointerDown(2, centreOf(&sprint->gameObject()));
    frame();
    EXPECT_TRUE(eng::Input::getButtonDown("Jump"));
    EXPECT_TRUE(eng::Input::getButton("Sprint"));
    ui().pointerUp(1, centreOf(&jump->gameObject()));
    sprint->gameObject().setActive(false); // a hidden panel lets go of what it held
    frame();
    EXPECT_TRUE(eng::Input::getButtonUp("Jump"));
    EXPECT_FALSE(eng::Input::getButton("Sprint"));
}

TEST_F(TouchControls, AButtonHiddenUnderTheFingerComesBackInItsOwnColour) {
    // The water forms' UP hides at the top of the band while it is held, and shows again
    // once the form sinks below it.
    VirtualButton* up = button("Up", "Rise", {600.0f, -300.0f});
    frame();
    ui().pointerDown(1, centreOf(&up->gameObject()));
    frame();
    // The rest of the test means something only if the press colour is showing at the moment the
    // button is hidden.
    ASSERT_EQ(up->button->color, up->pressColor);
    up->gameObject().setActive(false);
    frame();
    up->gameObject().setActive(true);
    frame();
    EXPECT_FALSE(up->pressed);
    EXPECT_EQ(up->button->color, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
    EXPECT_EQ(up->releaseColor, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f)) << "and a later release does not grey it either";
}

// A stick in a layer drawn larger (the controls on a phone held upright) keeps its knob under
// the finger: the knob moves as far on the screen as the finger does.
TEST_F(TouchControls, InALayerDrawnLargerTheKnobStaysUnderTheFinger) {
    // At this width the stick's travel is 180 pixels, so the drag below, about 72 pixels long,
    // stays well clear of the limit at both scales.
    ui().setScreenSize({1920.0f, 1080.0f});
    for (float layerScale : {1.0f, 1.75f}) {
        SCOPED_TRACE(layerScale);
        eng::GameObject* layer = eng::GameObject::create("Layer", canvas);
        layer->addComponent<eng::RectTransform>()->stretchToParent();
        layer->transform().setLocalScale({layerScale, layerScale, 1.0f});
        eng::GameObject* knob = widget("Knob", {-300.0f, -200.0f}, {160.0f, 160.0f});
        // The knob is made under the canvas and then moved into the layer with its local values
        // kept, so the layer's scale really applies to it.
        knob->transform().setParent(&layer->transform(), false);
        knob->addComponent<JoystickMove>();
        frame();
        const glm::vec2 centre = centreOf(knob);
        ui().pointerDown(1, centre);
        ui().pointerMove(1, centre + glm::vec2(62.0f, -42.0f));
        // The knob's shift on the screen is the finger's less the stick's 2 pixels: 62 becomes 60
        // and -42 becomes -40, for both layer scales.
        const glm::vec2 moved = centreOf(knob) - centre;
        EXPECT_NEAR(moved.x, 60.0f, 0.05f);
        EXPECT_NEAR(moved.y, -40.0f, 0.05f);
        ui().pointerUp(1, centre);
        eng::destroy(layer);
        frame();
    }
}

// Every stick of the shipped scenes, shown alone on its canvas, takes a finger pressed
// anywhere on its ring and drags: the knob's picture is no touch target, so a stick whose ring
// kept the press (it has no handler of its own) would never move a form.
class ShippedSticks : public SaveFolderTest {};

TEST_F(ShippedSticks, AFingerOnTheRingOfEveryStickDragsIt) {
    eng::Project::load();
    for (const char* scene : {"GamePlayDolphin", "GameplaySpaceship", "GameplaySpaceshipCutscene"}) {
        // A world for each scene keeps one scene's sticks and canvases out of the next one's
        // search.
        eng::World world;
        eng::Input::reset();
        ASSERT_TRUE(eng::SceneManager::loadSceneFile(eng::Project::sceneFile(scene).string(), scene, eng::Project::buildIndexOf(scene)));
        eng::UiSystem& ui = eng::UiSystem::get();
        ui.setScreenSize({1280.0f, 720.0f});
        // Inactive objects are included, because a stick may sit in a panel that is hidden when
        // the scene loads.
        const std::vector<JoystickMove*> sticks = eng::GameObject::findObjectsOfType<JoystickMove>(true);
        ASSERT_FALSE(sticks.empty()) << scene;
        for (JoystickMove* stick : sticks) {
            eng::GameObject& knob = stick->gameObject();
            SCOPED_TRACE(std::string(scene) + ": " + knob.path());
            // Only the stick's own line of objects stays on: every sibling along the way off
            // (the briefing, the other forms' panels, the other canvases).
            std::vector<eng::GameObject*> line;
            // The line runs from the knob up to its root, so its last entry is the root object,
            // which the canvas loop below relies on.
            for (eng::Transform* t = &knob.transform(); t; t = t->parent()) line.push_back(&t->gameObject());
            for (eng::GameObject* o : line) {
                eng::Transform* parent = o->transform().parent();
                const std::vector<eng::GameObject*> siblings = parent ? parent->children() : std::vector<eng::GameObject*>{};
                for (eng::GameObject* sibling : siblings)
                    if (sibling != o) sibling->setActive(false);
                // An earlier stick's turn may have switched this object off as a sibling, so each
                // object on the line is switched on again, the root included.
                o->setActive(true);
            }
            // A root has no parent to list its siblings, so the loop above cannot reach the other
            // root canvases; they are switched off here.
            for (eng::Canvas* c : eng::GameObject::findObjectsOfType<eng::Canvas>())
                if (!c->transform().parent() && &c->gameObject() != line.back()) c->gameObject().setActive(false);
            world.step(1.0f / 60.0f);
            ui.computeScreenRects();
            const eng::ScreenRect ring = knob.transform().parent()->gameObject().getComponent<eng::RectTransform>()->screenRect();
            // Near the ring's rim, well outside the knob's picture.
            const glm::vec2 press(ring.x + ring.w * 0.5f, ring.y + ring.h * 0.12f);
            // The press lies outside the knob's picture, yet the knob must be the one to handle
            // it.
            EXPECT_EQ(ui.handlerAt(press), &knob);
            ui.pointerDown(1, press);
            ui.pointerMove(1, press + glm::vec2(0.0f, -60.0f));
            EXPECT_GT(stick->V(), 0.0f) << "dragged up";
            ui.pointerUp(1, press + glm::vec2(0.0f, -60.0f));
            EXPECT_EQ(stick->V(), 0.0f);
        }
    }
}

} // namespace
} // namespace game::test
