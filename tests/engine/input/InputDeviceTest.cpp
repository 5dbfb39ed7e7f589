/*
 * Feeds hand-made key, mouse and gamepad events into DeviceInput, steps a World and reads the
 * resulting axes and buttons back from Input. An event only counts as seen after the next step, so
 * the tests follow the order event, step, check; mouse motion also needs flushFrame before the
 * step. The InputBindings tests work on the bindings that sit between event and action: the ones
 * that load the file first put it into the state they need, and the last one swaps the active set.
 * KeyCapture sits in front of all this and can take a press away from the game.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCapture.h"
#include "engine/services/AtomicFile.h"

using namespace eng;

namespace {

// The world is declared before devices, so it is constructed first and destroyed last.
class InputDeviceTest : public ::testing::Test {
protected:
    World world;
    DeviceInput devices;
    // One step of a 60th of a second. Events sent between two calls land in the same frame, and a
    // button's down or up edge is only there to read until the next call.
    void frame() { world.step(1.0f / 60); }
};

TEST_F(InputDeviceTest, MovementKeysFeedBothMoveAxisPairs) {
    // The first key of a case doubles as its label in failure messages. Opposite keys add up: W
    // gives +1 and S gives -1, so holding both reads 0.
    struct Case {
        std::vector<const char*> keys;
        float horizontal, vertical;
    } cases[] = {
        {{"W"}, 0, 1}, {{"Up"}, 0, 1}, {{"S"}, 0, -1}, {{"A"}, -1, 0}, {{"Right"}, 1, 0},
        {{"W", "D"}, 1, 1}, {{"W", "S"}, 0, 0}, {{"w"}, 0, 1}, // names match whatever the letter case
    };
    for (const Case& c : cases) {
        for (const char* k : c.keys) devices.key(k, true);
        frame();
        EXPECT_EQ(Input::getAxis("Horizontal"), c.horizontal) << c.keys[0];
        EXPECT_EQ(Input::getAxis("Vertical"), c.vertical) << c.keys[0];
        EXPECT_EQ(Input::getAxis("Joystick Move X"), c.horizontal) << c.keys[0];
        EXPECT_EQ(Input::getAxis("Joystick Move Y"), c.vertical) << c.keys[0];
        // Every key of the case must go up again, or it would leak into the sums of the next case.
        for (const char* k : c.keys) devices.key(k, false);
        frame();
        EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    }
}

TEST_F(InputDeviceTest, ButtonsHaveEdgesAndSourcesAreIndependent) {
    devices.key("Space", true);
    frame();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    // No event comes before this second step, so the button stays held while its down edge is
    // gone.
    frame();
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    // The third argument names the source of the press. Jump counts as held while at least one
    // source holds it, so the key's release below does not end it, and the up edge comes only when
    // the widget lets go as well.
    Input::setButton("Jump", true, "widget"); // an on-screen button held too
    devices.key("Space", false);
    frame();
    EXPECT_TRUE(Input::getButton("Jump"));
    Input::setButton("Jump", false, "widget");
    frame();
    EXPECT_TRUE(Input::getButtonUp("Jump"));

    devices.key("Left Shift", true);
    devices.key("Right Shift", true);
    devices.key("Left Shift", false); // the other shift still holds Sprint
    frame();
    EXPECT_TRUE(Input::getButton("Sprint"));
    // Digit keys 1 to 8 map to Attack1 to Attack8. Each is released before the next press, and
    // that release is seen in the next turn's step.
    for (int i = 1; i <= 8; ++i) {
        devices.key(std::to_string(i), true);
        frame();
        EXPECT_TRUE(Input::getButtonDown("Attack" + std::to_string(i))) << i;
        devices.key(std::to_string(i), false);
    }
}

TEST_F(InputDeviceTest, MouseMotionIsPerFrameAndButtonsFire) {
    // Motions sent before a flush are summed: 10 + 10 = 20 px across and -4 + 0 = -4 px down the
    // screen, which becomes +0.4 because the vertical sign is flipped.
    devices.mouseMotion(10, -4);
    devices.mouseMotion(10, 0);
    devices.flushFrame();
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);  // 20 px at 0.1 per px
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 0.4f);  // moving up is positive
    // This flush has no motion behind it, so the axis drops to 0. Motion is a per-frame amount and
    // must not linger like a held stick.
    devices.flushFrame();
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
    devices.mouseButton("left", true);
    frame();
    EXPECT_TRUE(Input::getButtonDown("Fire"));
}

TEST_F(InputDeviceTest, GamepadSticksHaveADeadZoneAndUpIsPositive) {
    // 0.1 lies inside the dead zone and reads as exactly 0. Outside it the value passes through
    // unscaled, with only the sign of the vertical axis turned: -0.9 becomes 0.9.
    devices.padAxis("leftx", 0.1f);
    devices.padAxis("lefty", -0.9f);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.9f);
    // The trigger arrives as an axis but drives a button, and 0.8 is far enough to count as
    // pressed.
    devices.padAxis("righttrigger", 0.8f);
    devices.padButton("a", true);
    frame();
    EXPECT_TRUE(Input::getButton("Fire"));
    EXPECT_TRUE(Input::getButton("Jump"));
    // Lets go of the stick, the trigger and the button in one call, without a release event for
    // each of them.
    devices.releaseGamepad();
    frame();
    EXPECT_FALSE(Input::getButton("Fire"));
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(InputDeviceTest, LosingFocusReleasesEverythingHeld) {
    devices.key("W", true);
    devices.mouseButton("left", true);
    frame();
    devices.releaseAll();
    frame();
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    // The forced release still produces a normal up edge, so game code waiting for the button to
    // come up is not left hanging.
    EXPECT_TRUE(Input::getButtonUp("Fire"));
    devices.key("D", true); // keys held before the loss do not come back
    frame();
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
}

TEST(InputBindingsTest, TheFileIsCreatedWithDefaultsAndRebindingsApply) {
    World world;
    // With no file on disk, load has to take the path that writes the defaults.
    std::filesystem::remove(InputBindings::file());
    InputBindings first = InputBindings::load();
    ASSERT_TRUE(std::filesystem::exists(InputBindings::file()));
    EXPECT_EQ(first.buttons.at("Jump").keys, std::vector<std::string>{"Space"});

    // Starts from the complete document and changes a single entry, so whatever differs afterwards
    // comes from the Jump binding alone.
    auto doc = first.toJson();
    doc["buttons"]["Jump"]["keys"] = {"J"};
    ASSERT_TRUE(writeFileAtomically(InputBindings::file(), doc.dump()));
    DeviceInput devices(InputBindings::load());
    devices.key("Space", true);
    world.step(1.0f / 60);
    EXPECT_FALSE(Input::getButton("Jump"));
    devices.key("J", true);
    world.step(1.0f / 60);
    EXPECT_TRUE(Input::getButton("Jump"));
}

TEST(InputBindingsTest, AnOlderFileKeepsItsKeysAndGainsTheNewActions) {
    World world;
    // Jump and Kick are the only entries. An empty key list is a choice and is kept, whereas a
    // missing entry such as Punch, or the whole missing axes section, is filled from the defaults.
    ASSERT_TRUE(writeFileAtomically(InputBindings::file(),
                                    R"({"buttons": {"Jump": {"keys": ["J"]}, "Kick": {"keys": []}}})"));
    InputBindings b = InputBindings::load();
    EXPECT_EQ(b.buttons.at("Jump").keys, std::vector<std::string>{"J"});
    EXPECT_TRUE(b.buttons.at("Kick").keys.empty()) << "an action the player unbound stays unbound";
    EXPECT_EQ(b.buttons.at("Punch").keys, std::vector<std::string>{"F"});
    EXPECT_EQ(b.axes.at("Horizontal").positive, (std::vector<std::string>{"D", "Right"}));
    std::filesystem::remove(InputBindings::file());
}

TEST(InputBindingsTest, ABrokenFileGivesOneErrorAndTheDefaultsAndIsKept) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']'); // overflows a recursive reader
    // Four ways to be broken: text that is not JSON, a string where a list of keys belongs, a dead
    // zone out of range, and nesting 100000 levels deep.
    const std::string broken[] = {"{not json", R"({"buttons": {"Jump": {"keys": "Space"}}})", R"({"deadZone": 2})", deep};
    for (const std::string& text : broken) {
        ASSERT_TRUE(writeFileAtomically(InputBindings::file(), text));
        // Created anew for each text and before the load, so the count covers that one load only.
        LogCapture cap;
        InputBindings b = InputBindings::load();
        EXPECT_EQ(cap.count(LogLevel::Error), 1) << text.substr(0, 60);
        EXPECT_EQ(b.buttons.at("Jump").keys, std::vector<std::string>{"Space"}) << text.substr(0, 60);
        // The file must come back character for character. Writing the defaults over it would cost
        // the player every binding because of one typing mistake.
        EXPECT_EQ(*readWholeFile(InputBindings::file()), text);
    }
    std::filesystem::remove(InputBindings::file());
}

// "Press a key": the press a capture waits for goes to it and to nothing else; other devices'
// presses go on as before; the release of the captured key is harmless.
TEST_F(InputDeviceTest, ACaptureTakesTheNextPressOfItsDeviceOnly) {
    KeyCapture::begin(KeyCapture::Device::Keyboard);
    devices.padButton("a", true); // the gamepad still jumps
    frame();
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_TRUE(KeyCapture::waiting());
    // The pad has to let go of Jump, otherwise it would still hold the button during the checks on
    // the captured key.
    devices.padButton("a", false);
    devices.key("Space", true);
    frame();
    EXPECT_FALSE(Input::getButtonDown("Jump")) << "the key being bound must not also jump";
    EXPECT_FALSE(KeyCapture::waiting());
    EXPECT_EQ(KeyCapture::take(), std::optional<std::string>("Space"));
    EXPECT_EQ(KeyCapture::take(), std::nullopt) << "taken once";
    devices.key("Space", false);
    frame();
    EXPECT_FALSE(Input::getButton("Jump"));
    devices.key("Space", true); // the next press is the game's again
    frame();
    EXPECT_TRUE(Input::getButtonDown("Jump"));

    KeyCapture::begin(KeyCapture::Device::Gamepad);
    // A deflection of 0.3 is too small to be taken, while -0.9 is. The answer is the bare axis
    // name without a direction, and it is ready at once, with no step in between.
    devices.padAxis("leftx", 0.3f); // a resting stick is no answer
    EXPECT_TRUE(KeyCapture::waiting());
    devices.padAxis("leftx", -0.9f);
    EXPECT_EQ(KeyCapture::take(), std::optional<std::string>("leftx"));
}

// The front-ends' devices follow the run's bindings: a change made while the game runs
// applies to the next press.
TEST(InputBindingsTest, DevicesFollowingTheRunPickUpANewBinding) {
    World world;
    InputBindings::setActive(InputBindings::defaults());
    DeviceInput devices = DeviceInput::followingTheRun();
    // Edits a copy, so the running bindings change only when setActive is called. The devices were
    // built before that, which is what shows that they look the bindings up later.
    InputBindings b = InputBindings::active();
    b.buttons["Jump"].keys = {"H"};
    InputBindings::setActive(b);
    devices.key("Space", true);
    world.step(1.0f / 60);
    EXPECT_FALSE(Input::getButton("Jump"));
    devices.key("H", true);
    world.step(1.0f / 60);
    EXPECT_TRUE(Input::getButton("Jump"));
    // The active bindings are shared by the whole process and outlive this test, so the defaults
    // go back in.
    InputBindings::setActive(InputBindings::defaults());
}

} // namespace
