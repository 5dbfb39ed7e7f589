// The settings screen as the game ships it (its prefab), driven by its buttons and the devices.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Document.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/input/KeyCapture.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsTestSupport.h"
#include "game/core/GameManager.h"
#include "game/menus/PlayerSettings.h"
#include "game/menus/SettingsMenu.h"

namespace {

using namespace game;
using Strings = std::vector<std::string>;

// Drives the settings prefab in a stepped world: clicks go through the screen's own buttons, key
// and pad presses through the device layer, and the outcome is read from label texts, the active
// bindings, the settings store, the mixer and the bindings file. A press is looked at only after a
// frame() has run. The active bindings live outside the fixture, so set-up and tear-down both put
// the defaults back.
class SettingsScreen : public test::AdsFolderTest {
protected:
    void SetUp() override {
        AdsFolderTest::SetUp();
        // What is on disk and what is in memory are cleared separately: either one left over would
        // show an earlier test's rebinding as the player's own.
        std::filesystem::remove(eng::InputBindings::file());
        eng::InputBindings::setActive(eng::InputBindings::defaults());
        GameManager::ResetForTests();
        screen = eng::instantiate(eng::Prefab("prefabs/SettingsScreen"));
        ASSERT_NE(screen, nullptr);
        menu = screen->getComponent<SettingsMenu>();
        screen->setActive(true);
        frame();
    }
    void TearDown() override {
        eng::InputBindings::setActive(eng::InputBindings::defaults());
        std::filesystem::remove(eng::InputBindings::file());
        AdsFolderTest::TearDown();
    }
    void frame() { world.step(1.0f / 60); }
    eng::GameObject& at(const std::string& path) {
        eng::Transform* t = screen->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // Click() is called on the component directly, so the check for an active hierarchy stands in
    // for being visible: a button on a closed tab or another page fails here instead of working
    // unseen.
    void click(const std::string& path) {
        eng::Button* b = at(path).getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(at(path).activeInHierarchy()) << path << " cannot be clicked";
        b->Click();
    }
    std::string textOf(const std::string& path) { return at(path).getComponent<eng::Text>()->text; }
    // The controls tab at the page holding the action, and the row it is on.
    std::string rowOf(const std::string& caption) {
        click("Card/ControlsTab");
        const auto& all = SettingsMenu::actions();
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& a) { return caption == a.caption; });
        EXPECT_NE(it, all.end()) << caption;
        // Five rows make a page: the action at index 7 is on page 1 (7 / 5) in Row3 (7 % 5 + 1).
        // The loop below only clicks Next, so an earlier page is reached only if the tab click or
        // Next itself leads back to the start.
        const int index = static_cast<int>(it - all.begin());
        while (menu->page() != index / 5) click("Card/Controls/Next");
        return "Card/Controls/Row" + std::to_string(index % 5 + 1);
    }

    // Declared before the devices, so it is built first and destroyed last. The two pointers below
    // refer to objects in this world and own nothing.
    eng::World world;
    eng::GameObject* screen = nullptr;
    SettingsMenu* menu = nullptr;
    eng::DeviceInput devices = eng::DeviceInput::followingTheRun();
};

// One rebinding followed all the way: the click opens the prompt, the next key closes it and
// changes the label, then the file and the live input are checked separately.
TEST_F(SettingsScreen, ARebindingIsWrittenReadBackAndUsedByTheInputLayer) {
    const std::string row = rowOf("JUMP");
    EXPECT_EQ(textOf(row + "/Name"), "JUMP");
    EXPECT_EQ(textOf(row + "/Key/Label"), "Space");
    click(row + "/Key");
    EXPECT_TRUE(at("Prompt").activeInHierarchy());
    EXPECT_EQ(textOf("Prompt/Card/Text"), "Press a key for JUMP");
    devices.key("H", true);
    frame();
    // Looked at in the very frame that took H, when the new binding could already apply: the
    // prompt has to keep that press from the game.
    EXPECT_FALSE(eng::Input::getButton("Jump")) << "the key being bound does not jump as well";
    EXPECT_FALSE(at("Prompt").activeInHierarchy());
    EXPECT_EQ(textOf(row + "/Key/Label"), "H");
    // H must be up before it is pressed again below, since getButtonDown reports only the change
    // from up to down.
    devices.key("H", false);
    frame();

    // On disk, as the next start reads it.
    const eng::InputBindings read = eng::InputBindings::load();
    EXPECT_EQ(read.buttons.at("Jump").keys, Strings{"H"});
    // Only the column that was clicked changes; the pad button of the same action stays.
    EXPECT_EQ(read.buttons.at("Jump").gamepad, Strings{"a"});
    // And in play now.
    devices.key("Space", true);
    // Space stays held from here on, so the button going down further below can come from H alone.
    frame();
    EXPECT_FALSE(eng::Input::getButton("Jump"));
    devices.key("H", true);
    frame();
    EXPECT_TRUE(eng::Input::getButtonDown("Jump"));
}

// Each kind of row, and the answers that are no binding.
TEST_F(SettingsScreen, EachKindOfRowBindsWhatItShowsAndLeavingKeysCancel) {
    struct Answer {
        bool pad;
        std::string control;
    };
    // The answers are given in order to a single prompt, and expect looks at the bindings after
    // the last of them.
    struct Case {
        const char* what;
        const char* caption;
        bool pad;
        std::vector<Answer> answers;
        std::function<void(const eng::InputBindings&)> expect;
    } cases[] = {
        {"a move key feeds both move axes", "TURN LEFT", false, {{false, "J"}}, [](const eng::InputBindings& b) {
             // One row writes the negative side of two axes, so both are checked: a change to only
             // one would leave them disagreeing about the key.
             EXPECT_EQ(b.axes.at("Horizontal").negative, Strings{"J"});
             EXPECT_EQ(b.axes.at("Joystick Move X").negative, Strings{"J"});
             EXPECT_EQ(b.axes.at("Horizontal").positive, (Strings{"D", "Right"})) << "the other direction stays";
         }},
        {"a stick row waits for a stick", "TURN LEFT", true, {{true, "dpleft"}, {true, "rightx"}}, [](const eng::InputBindings& b) {
             // The d-pad press comes first and must be passed over with the prompt still waiting;
             // only the stick that follows ends it.
             EXPECT_EQ(b.axes.at("Horizontal").gamepad, Strings{"rightx"});
             EXPECT_EQ(b.axes.at("Joystick Move X").gamepad, Strings{"rightx"});
         }},
        {"a pad button", "KICK", true, {{true, "y"}}, [](const eng::InputBindings& b) {
             EXPECT_EQ(b.buttons.at("Kick").gamepad, Strings{"y"});
             EXPECT_EQ(b.buttons.at("Kick").keys, Strings{"G"});
         }},
        {"Esc cancels", "PUNCH", false, {{false, "Escape"}}, [](const eng::InputBindings& b) {
             EXPECT_EQ(b.buttons.at("Punch").keys, Strings{"F"});
         }},
        {"start cancels on the pad", "PUNCH", true, {{true, "start"}}, [](const eng::InputBindings& b) {
             EXPECT_EQ(b.buttons.at("Punch").gamepad, Strings{"x"});
         }},
        {"a key while the pad is asked is the game's", "SPRINT", true, {{false, "K"}, {true, "b"}}, [](const eng::InputBindings& b) {
             // K arrives while a pad control is awaited, so it must neither be bound nor close the
             // prompt; the b after it does both.
             EXPECT_EQ(b.buttons.at("Sprint").gamepad, Strings{"b"});
             EXPECT_EQ(b.buttons.at("Sprint").keys, (Strings{"Left Shift", "Right Shift"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without fresh defaults an earlier case would show through in the untouched keys and
        // buttons that later cases expect.
        eng::InputBindings::setActive(eng::InputBindings::defaults());
        const std::string row = rowOf(c.caption);
        click(row + (c.pad ? "/Pad" : "/Key"));
        for (const Answer& a : c.answers) {
            // Press and release both come before the one frame below, so a tap that is already
            // over when the frame runs must still count.
            if (!a.pad) devices.key(a.control, true), devices.key(a.control, false);
            else if (a.control.find('x') != std::string::npos && a.control.size() > 1) devices.padAxis(a.control, 1.0f), devices.padAxis(a.control, 0.0f);
            else devices.padButton(a.control, true), devices.padButton(a.control, false);
            frame();
        }
        EXPECT_FALSE(at("Prompt").activeInHierarchy());
        // Holds for bound and cancelled answers alike: a prompt left waiting would swallow the
        // first press of the next case.
        EXPECT_FALSE(eng::KeyCapture::waiting());
        c.expect(eng::InputBindings::active());
    }
}

// A key that other actions keep is named under the page: sharing is allowed (only one form is
// active at a time), a surprise is not.
TEST_F(SettingsScreen, AKeyOtherActionsStillUseIsNamedUnderThePage) {
    struct Case {
        const char* caption;
        bool pad;
        const char* control;
        // The whole text is compared, so the order of the captions counts too; an empty note means
        // that nothing else uses the control.
        const char* note;
    } cases[] = {
        {"FIRE", false, "Space", "Space is also JUMP, BRAKE / SLOWER"},
        {"FIRE", false, "H", ""},
        {"KICK", true, "a", "A is also JUMP, BOOST / FASTER"},
        {"TURN LEFT", false, "j", "j is also LOOK LEFT"},
        {"MOVE FORWARD", true, "lefty", ""}, // its own stick, both directions
    };
    for (const Case& c : cases) {
        eng::InputBindings::setActive(eng::InputBindings::defaults());
        const std::string row = rowOf(c.caption);
        click(row + (c.pad ? "/Pad" : "/Key"));
        if (c.pad) {
            if (std::string(c.control) == "lefty") devices.padAxis(c.control, 1.0f), devices.padAxis(c.control, 0.0f);
            else devices.padButton(c.control, true), devices.padButton(c.control, false);
        } else {
            devices.key(c.control, true), devices.key(c.control, false);
        }
        frame();
        EXPECT_EQ(textOf("Card/Controls/Note"), c.note) << c.caption << " " << c.control;
    }
}

TEST_F(SettingsScreen, BackClosesTheScreenAndDropsAPressAKey) {
    click(rowOf("FIRE") + "/Key");
    // Without this the later check that nothing is waiting would pass even if the prompt had never
    // opened.
    ASSERT_TRUE(eng::KeyCapture::waiting());
    click("Card/Back");
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(eng::KeyCapture::waiting());
    // X is Fire's default key, so this press shows both outcomes: the game receives it, and the
    // check below finds the binding as it was.
    devices.key("X", true);
    frame();
    EXPECT_TRUE(eng::Input::getButton("Fire")) << "the key is the game's again";
    EXPECT_EQ(eng::InputBindings::active().buttons.at("Fire").keys, Strings{"X"});
}

// What the GENERAL tab changes is in the settings store at once, and a restart (the store read
// again from disk, a new world) brings all of it back: the volumes to the sound.
TEST_F(SettingsScreen, GeneralSettingsAreAppliedAtOnceAndSurviveARestart) {
    // A click moves the volume by 10%, so three take the music from 100% to 70%. The effects get
    // two clicks more than the ten that reach 0, and one step up must then give 10%, not make up
    // for the surplus first.
    for (int i = 0; i < 3; ++i) click("Card/General/Music/Down");
    for (int i = 0; i < 12; ++i) click("Card/General/Effects/Down"); // stops at 0
    click("Card/General/Effects/Up");
    click("Card/General/Scale/Down");
    click("Card/General/Shadows/Switch");
    click("Card/General/Fullscreen/Switch");
    EXPECT_EQ(textOf("Card/General/Music/Value"), "70%");
    EXPECT_EQ(textOf("Card/General/Effects/Value"), "10%");
    EXPECT_EQ(textOf("Card/General/Scale/Value"), "75%");
    EXPECT_EQ(textOf("Card/General/Shadows/Switch/Value"), "OFF");
    // No frame has run since the clicks, so the mixer must have been told by the clicks
    // themselves.
    EXPECT_NEAR(eng::AudioMixer::get().musicVolume(), 0.7f, 1e-6);
    EXPECT_NEAR(eng::AudioMixer::get().effectsVolume(), 0.1f, 1e-6);

    // Reading the store from disk again drops whatever was changed in memory but never written.
    eng::SettingsStore::load();
    eng::World restarted;
    EXPECT_NEAR(eng::AudioMixer::get().musicVolume(), 0.7f, 1e-6);
    EXPECT_NEAR(eng::AudioMixer::get().effectsVolume(), 0.1f, 1e-6);
    EXPECT_EQ(PlayerSettings::resolutionScale(), 0.75f);
    EXPECT_FALSE(PlayerSettings::shadows());
    EXPECT_TRUE(PlayerSettings::fullscreen());
}

// A hand-edited settings file: values out of their range read as the nearest allowed one.
TEST_F(SettingsScreen, StoredValuesOutOfRangeReadAsTheNearestAllowed) {
    // Each file holds one setting, so the other one must read as its default of 1.0.
    struct Case {
        const char* file;
        float music, scale;
    } cases[] = {
        {R"({"MusicVolume": {"type": "float", "value": 7}})", 1.0f, 1.0f},
        {R"({"MusicVolume": {"type": "float", "value": -2}})", 0.0f, 1.0f},
        {R"({"MusicVolume": {"type": "float", "value": 0.34}})", 0.3f, 1.0f},
        {R"({"ResolutionScale": {"type": "float", "value": 0.1}})", 1.0f, 0.5f},
        {R"({"ResolutionScale": {"type": "float", "value": 0.7}})", 1.0f, 0.75f},
        {R"({"ResolutionScale": {"type": "float", "value": 3}})", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(eng::writeFileAtomically(eng::SettingsStore::filePath(), c.file));
        eng::SettingsStore::load();
        EXPECT_NEAR(PlayerSettings::musicVolume(), c.music, 1e-6) << c.file;
        // Compared exactly because 0.5, 0.75 and 1.0 have exact float values, which tenths such as
        // 0.3 do not. A stored 0.7 goes to 0.75, being 0.05 from it and 0.2 from 0.5.
        EXPECT_EQ(PlayerSettings::resolutionScale(), c.scale) << c.file;
    }
}

// QUALITY beside the title goes round AUTO, LOW, MEDIUM, HIGH; the choice is kept, goes before
// the device's pick, and AUTO hands the level back to the device. A stored level out of range
// (a hand-edited file) reads as AUTO.
TEST_F(SettingsScreen, TheQualityButtonGoesRoundTheLevelsAndAutoHandsBackToTheDevice) {
    eng::QualitySettings::setQualityLevel(1); // the device's pick
    EXPECT_EQ(textOf("Card/Quality/Value"), "QUALITY AUTO");
    // For AUTO the stored -1 is no level to draw, so the device's 1 is expected; for the others
    // stored and drawn agree.
    const struct {
        const char* label;
        int stored, drawn;
    } steps[] = {{"QUALITY LOW", 0, 0}, {"QUALITY MEDIUM", 1, 1}, {"QUALITY HIGH", 2, 2}, {"QUALITY AUTO", -1, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        click("Card/Quality");
        EXPECT_EQ(textOf("Card/Quality/Value"), step.label);
        EXPECT_EQ(PlayerSettings::quality(), step.stored);
        // The device's pick is set after the player's choice on purpose: with LOW chosen, a later
        // pick of 1 must still leave the level at 0.
        eng::QualitySettings::setPlayerChoice(PlayerSettings::quality()); // as the front-end does every frame
        eng::QualitySettings::setQualityLevel(1);                         // the device's pick comes again
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), step.drawn);
    }
    // One value above the highest level, 2, and one below the -1 of AUTO.
    for (const char* file : {R"({"Quality": {"type": "int", "value": 7}})", R"({"Quality": {"type": "int", "value": -4}})"}) {
        ASSERT_TRUE(eng::writeFileAtomically(eng::SettingsStore::filePath(), file));
        eng::SettingsStore::load();
        EXPECT_EQ(PlayerSettings::quality(), PlayerSettings::kQualityAuto) << file;
    }
    // The level and the choice are static and outlive this world, so they are cleared for the
    // tests that follow.
    eng::QualitySettings::resetForTests();
}

} // namespace
