// The runner's script: malformed scripts are refused before a run with one message naming the
// action; actions drive the input layer, buttons and methods at their times.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "runner/Script.h"

namespace {

using json = nlohmann::ordered_json;

// Feeds JSON scripts to runner::Script and checks both what parse refuses and what an accepted
// script does. Refusals are table driven: a script text is paired with a piece of the message it
// must give. Accepted scripts are driven by hand through runDue with a time; the input tests then
// step the world and read the buttons, while a script held by awaitLog moves on through pollWait.
// ScriptClickTarget stands at the receiving end of clicks, calls and messages and counts what
// reaches it.
struct BadScript {
    const char* text;
    // Looked for anywhere in the error, so it may leave out the file name and action number that
    // come before it.
    const char* message;
};

TEST(RunnerScript, MalformedScriptsAreRefusedWithTheActionNamed) {
    // Each text is valid JSON, because json::parse throws on bad syntax before the script is
    // looked at. Limits also apply to sums: two waits of 900000 s are each below 1000000, but
    // together they reach 1800000 and are refused.
    const BadScript cases[] = {
        {R"({"action": "press"})", "a script is a JSON array of actions"},
        {R"([{"button": "Jump"}])", "action 1: needs an \"action\" name"},
        {R"([{"action": "fly"}])", "action 1: unknown action 'fly'"},
        {R"([{"action": "press"}])", "action 1 (press): missing \"button\""},
        {R"([{"action": "wait", "seconds": 1}, {"action": "hold", "button": "Jump"}])", "action 2 (hold): missing \"for\""},
        {R"([{"action": "press", "button": "Jump", "at": -1}])", "\"at\" must be a number from 0 to 1000000"},
        {R"([{"action": "press", "button": "Jump", "at": 1e300}])", "\"at\" must be a number from 0 to 1000000"},
        {R"([{"action": "wait", "seconds": 900000}, {"action": "wait", "seconds": 900000}])", "would run past 1000000 s"},
        {R"([{"action": "press", "button": 3}])", "\"button\" must be a string"},
        {R"([{"action": "axis", "axis": "Horizontal", "value": "left"}])", "\"value\" must be a number"},
        {R"([{"action": "offline", "value": 1}])", "\"value\" must be true or false"},
        {R"([{"action": "press", "button": "Jump", "extra": 1}])", "unknown member \"extra\""},
        {R"([{"action": "call", "path": "A", "component": "B", "method": "C", "args": 5}])", "\"args\" must be an array"},
        {R"([{"action": "setSession", "field": "Coins", "value": 5}])", "\"field\" must be one of CurrentLevel, CurrentPlayer"},
        {R"([{"action": "setSession", "field": "CurrentLevel", "value": 0}])", "CurrentLevel must be a whole number from 1"},
        {R"([{"action": "setSession", "field": "TransformMode", "value": 14}])", "TransformMode must be a whole number from 0 to 13"},
        {R"([{"action": "setSession", "field": "CurrentMode", "value": 1.5}])", "CurrentMode must be a whole number"},
        {R"([{"action": "sendMessage", "path": "Handler", "message": "TakeDamage", "value": "lots"}])", "\"value\" must be a number"},
        {R"([{"action": "key", "key": "Spcae"}])", "unknown key 'Spcae'"},
        {R"([{"action": "pad", "control": "triangle"}])", "unknown gamepad control 'triangle'"},
        {R"([{"action": "pad", "control": "leftx", "value": 3}])", "\"value\" must be a number from -1 to 1"},
        // A recorded script's header.
        {R"({"actions": {}})", "a script is a JSON array of actions"},
        {R"({"actions": [], "seed": -1})", "\"seed\" must be a whole number from 1 on"},
        {R"({"actions": [], "frames": 0})", "\"frames\" must be a whole number from 1 on"},
        {R"({"actions": [], "frameTime": 5})", "\"frameTime\" must be a number from 0.0001 to 1"},
        {R"({"actions": [], "screen": [1920]})", "\"screen\" must be [width, height]"},
        {R"({"actions": [], "scene": ""})", "\"scene\" must be a scene name"},
        {R"({"actions": [], "player": "me"})", "unknown member \"player\""},
    };
    for (const auto& c : cases) {
        runner::Script script;
        std::string error;
        EXPECT_FALSE(script.parse(json::parse(c.text), "s.json", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        // rfind with position 0 can match only at the very start, so this demands that the message
        // opens with the name handed to parse. Errors in a script's header concern no action, so
        // no action number is required here.
        EXPECT_EQ(error.rfind("s.json", 0), 0u) << error;
    }
}

class ScriptClickTarget : public eng::Behaviour, public eng::Clickable {
    RS_COMPONENT(ScriptClickTarget, eng::Behaviour)
public:
    // Registration decides what a script can reach: "clicks" for expectField, "Add" for call, and
    // the three handlers for sendMessage. The other counters are not registered, so tests read
    // them through the component pointer.
    static void reflect(eng::Reflector<ScriptClickTarget>& r) {
        r.field("clicks", &ScriptClickTarget::clicks).method("Add", &ScriptClickTarget::Add);
        r.handler("Hit", &ScriptClickTarget::Hit).handler("Heal", &ScriptClickTarget::Heal).handler("Ping", &ScriptClickTarget::Ping);
    }
    // Hit takes an int and Heal a float, so one test can show that a whole amount and a fractional
    // one both arrive in the parameter type of their handler.
    void Hit(int amount) { hits += amount; }
    void Heal(float amount) { healed += amount; }
    void Ping() { ++pings; }
    int hits = 0;
    float healed = 0.0f;
    int pings = 0;
    // A click adds 1 and Add adds its argument to the same counter, so a single total shows that
    // both arrived.
    void onPointerClick() override { ++clicks; }
    void Add(int n) { clicks += n; }
    int clicks = 0;
};
// Makes the class known by name. parse resolves component, method and field names through this
// even when no world or object exists, as the tests of misspelt names do.
RS_REGISTER_COMPONENT(ScriptClickTarget)

TEST(RunnerScript, ActionsRunAtTheirTimesThroughTheInputLayer) {
    eng::World world;
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    eng::GameObject* button = eng::GameObject::create("Resume", canvas);
    auto* target = button->addComponent<ScriptClickTarget>();

    runner::Script script;
    std::string error;
    // The 0.1, 0.5 and 0.2 s add up to 0.8 s at most, so the 60 frames below, one second in all,
    // reach the end of the list. The closing expectField runs after the click and the call and
    // needs both: 1 + 10 = 11.
    ASSERT_TRUE(script.parse(json::parse(R"([
        {"at": 0.1, "action": "press", "button": "Jump"},
        {"action": "hold", "button": "Sprint", "for": 0.5},
        {"action": "wait", "seconds": 0.2},
        {"action": "click", "path": "Canvas/Resume"},
        {"action": "call", "path": "Canvas/Resume", "component": "ScriptClickTarget", "method": "Add", "args": [10]},
        {"action": "expectField", "path": "Canvas/Resume", "component": "ScriptClickTarget", "field": "clicks", "value": 11}
    ])"), "s.json", error)) << error;

    const float dt = 1.0f / 60.0f;
    int jumpDownFrames = 0, jumpHeldFrames = 0, sprintFrames = 0;
    for (int i = 0; i < 60; ++i) {
        // Actions that are due must run before the step, and the buttons are read after it, so
        // that a press is counted in the frame it belongs to. A failed expectField would make
        // runDue return false and stop the test here.
        ASSERT_TRUE(script.runDue(world.clock().unscaledTime, error)) << error;
        world.step(dt);
        // The bool adds 0 or 1, so each total is a number of frames, not of presses.
        jumpDownFrames += eng::Input::getButtonDown("Jump");
        jumpHeldFrames += eng::Input::getButton("Jump");
        sprintFrames += eng::Input::getButton("Sprint");
    }
    EXPECT_EQ(jumpDownFrames, 1);
    EXPECT_EQ(jumpHeldFrames, 1) << "a press lasts one frame";
    EXPECT_EQ(sprintFrames, 30) << "held for 0.5 s at 60 frames per second";
    EXPECT_EQ(target->clicks, 11);
    EXPECT_TRUE(script.finished());
}

// The desktop's record: the run it came from in the header, and a key tapped between two
// frames, which the game read as down and up in one frame.
TEST(RunnerScript, ARecordedScriptCarriesItsRunAndATapShorterThanAFrameIsDownAndUpInOneFrame) {
    eng::World world;
    runner::Script script;
    std::string error;
    // The object form puts the run's settings beside "actions". They are only read back here: the
    // loop below keeps its own 1/60 s step and 30 frames, which is 0.5 s and so passes the hold at
    // 0.1 s. A hold "for" 0 is valid and must not vanish.
    ASSERT_TRUE(script.parse(json::parse(R"({"scene": "GamePlayDolphin", "seed": 42, "frameTime": 0.02, "frames": 90,
        "screen": [1280, 720], "actions": [{"at": 0.1, "action": "hold", "button": "Jump", "for": 0}]})"), "r.json", error)) << error;
    EXPECT_EQ(script.header().scene, std::optional<std::string>("GamePlayDolphin"));
    EXPECT_EQ(script.header().seed, std::optional<uint64_t>(42));
    EXPECT_EQ(script.header().frameTime, std::optional<double>(0.02));
    EXPECT_EQ(script.header().frames, std::optional<long>(90));
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside angle brackets and braces.
    EXPECT_EQ(script.header().screen, (std::optional<std::pair<int, int>>({1280, 720})));
    int down = 0, up = 0, held = 0, sameFrame = 0;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(script.runDue(world.clock().unscaledTime, error)) << error;
        world.step(1.0f / 60.0f);
        down += eng::Input::getButtonDown("Jump");
        up += eng::Input::getButtonUp("Jump");
        held += eng::Input::getButton("Jump");
        // One down and one up could still fall in different frames; only this count shows that
        // they share one.
        sameFrame += eng::Input::getButtonDown("Jump") && eng::Input::getButtonUp("Jump");
    }
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(sameFrame, 1);

    // The same Script is parsed again on purpose: the scene left by the recorded script must be
    // gone afterwards, not carried over into a list without a header.
    ASSERT_TRUE(script.parse(json::parse(R"([{"action": "press", "button": "Jump"}])"), "plain.json", error));
    EXPECT_FALSE(script.header().scene.has_value()) << "a plain list says nothing of its run";
}

TEST(RunnerScript, SendMessageDeliversTheAmountByItsKind) {
    eng::World world;
    eng::GameObject* player = eng::GameObject::create("Player");
    auto* target = player->addComponent<ScriptClickTarget>();
    runner::Script script;
    std::string error;
    // No action gives a time, so one runDue at 0.0 reaches all four. The missing object comes
    // last, and the three deliveries before it must still have taken effect.
    ASSERT_TRUE(script.parse(json::parse(R"([
        {"action": "sendMessage", "path": "Player", "message": "Hit", "value": 25},
        {"action": "sendMessage", "path": "Player", "message": "Heal", "value": 2.5},
        {"action": "sendMessage", "path": "Player", "message": "Ping"},
        {"action": "sendMessage", "path": "Nobody", "message": "Ping"}
    ])"), "s.json", error)) << error;
    eng::LogCapture log;
    EXPECT_FALSE(script.runDue(0.0, error));
    EXPECT_NE(error.find("action 4 (sendMessage): no object at 'Nobody'"), std::string::npos) << error;
    EXPECT_EQ(target->hits, 25);
    EXPECT_FLOAT_EQ(target->healed, 2.5f);
    EXPECT_EQ(target->pings, 1);
}

// A typo in a name would otherwise run, touch nothing and pass: each is refused before the
// run with the action and the names it was probably meant to be.
TEST(RunnerScript, UnknownNamesAreRefusedWithTheClosestNames) {
    // Names match exactly, including case and blanks: "add" is not "Add", and "sprint " with its
    // trailing blank is refused. The Throttle entry ends at the name, so it does not check whether
    // suggestions follow.
    const BadScript cases[] = {
        {R"([{"action": "press", "button": "Jmup"}])", "action 1 (press): unknown button 'Jmup'; closest: 'Jump'"},
        {R"([{"action": "hold", "button": "sprint ", "for": 1}])", "unknown button 'sprint '; closest: 'Sprint'"},
        {R"([{"action": "wait", "seconds": 1}, {"action": "axis", "axis": "Joystick Move Z", "value": 1}])",
         "action 2 (axis): unknown axis 'Joystick Move Z'; closest: 'Joystick Move X', 'Joystick Move Y'"},
        {R"([{"action": "axis", "axis": "Throttle", "value": 1}])", "unknown axis 'Throttle'"},
        {R"([{"action": "call", "path": "A", "component": "ScriptClickTargt", "method": "Add", "args": [1]}])",
         "unknown component 'ScriptClickTargt'; closest: 'ScriptClickTarget'"},
        {R"([{"action": "call", "path": "A", "component": "ScriptClickTarget", "method": "add", "args": [1]}])",
         "unknown ScriptClickTarget method 'add'; closest: 'Add'"},
        {R"([{"action": "call", "path": "A", "component": "ScriptClickTarget", "method": "Add", "args": ["one"]}])",
         "ScriptClickTarget.Add takes (int), not [\"one\"]"},
        {R"([{"action": "expectField", "path": "A", "component": "ScriptClickTarget", "field": "click", "value": 1}])",
         "unknown ScriptClickTarget field 'click'; closest: 'clicks'"},
    };
    for (const auto& c : cases) {
        runner::Script script;
        std::string error;
        EXPECT_FALSE(script.parse(json::parse(c.text), "s.json", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        // Stricter than the check for malformed scripts, since every mistake in this table sits
        // inside an action.
        EXPECT_EQ(error.rfind("s.json: action", 0), 0u) << error;
    }
    // The counterpart: correct names must pass. "enabled" is not among the fields
    // ScriptClickTarget registers itself, so the check has to look beyond the class's own list. No
    // object "A" exists, which parse does not mind.
    runner::Script fine;
    std::string error;
    EXPECT_TRUE(fine.parse(json::parse(R"([{"action": "hold", "button": "Sprint", "for": 1},
        {"action": "axis", "axis": "Mouse X", "value": 1},
        {"action": "expectField", "path": "A", "component": "ScriptClickTarget", "field": "enabled", "value": true}])"),
                           "s.json", error))
        << error;
}

// Objects come and go while a game runs, so a path is checked when its action runs; the
// refusal names the paths that exist and are close.
TEST(RunnerScript, AMissingObjectNamesTheClosestPaths) {
    eng::World world;
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    // The inner call runs first and makes Pause under Canvas; Resume then goes under Pause, giving
    // the path Canvas/Pause/Resume.
    eng::GameObject::create("Resume", eng::GameObject::create("Pause", canvas));
    runner::Script script;
    std::string error;
    ASSERT_TRUE(script.parse(json::parse(R"([{"action": "click", "path": "Canvas/Pause/Resme"}])"), "s.json", error)) << error;
    eng::LogCapture log;
    EXPECT_FALSE(script.runDue(0.0, error));
    EXPECT_NE(error.find("no object at 'Canvas/Pause/Resme'; closest: 'Canvas/Pause/Resume'"), std::string::npos) << error;
}

TEST(RunnerScript, FailedExpectationsAndMissingTargetsAreReported) {
    eng::World world;
    // Inactive on purpose: this breaks the expectation in action 1 and also makes the click in
    // action 3 fail.
    eng::GameObject::create("Panel")->setActive(false);
    runner::Script script;
    std::string error;
    ASSERT_TRUE(script.parse(json::parse(R"([
        {"action": "expectActive", "path": "Panel", "value": true},
        {"action": "click", "path": "Nowhere"},
        {"action": "click", "path": "Panel"},
        {"action": "expectLog", "text": "never written"}
    ])"), "s.json", error));
    // Must be in place before runDue, because the failures of actions 2 to 4 are looked up in the
    // log while the error text is checked for action 1.
    eng::LogCapture log;
    EXPECT_FALSE(script.runDue(0.0, error));
    EXPECT_NE(error.find("action 1 (expectActive): 'Panel' is inactive"), std::string::npos) << error;
    // Four failures from one call show that a failed action does not stop the ones after it.
    EXPECT_EQ(script.failures(), 4u);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "action 2 (click): no object at 'Nowhere'"));
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "action 3 (click): 'Panel' is inactive and cannot be clicked"));
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "action 4 (expectLog): no log line \"never written\""));
}

TEST(RunnerScript, SetSessionChangesTheMenuChoicesAtItsTime) {
    eng::World world;
    // The GameManager is one shared instance, so choices made by another test would still be
    // there. The reset gives the level 1 expected below, and the one at the end keeps level 4 from
    // leaking out.
    game::GameManager::ResetForTests();
    runner::Script script;
    std::string error;
    ASSERT_TRUE(script.parse(json::parse(R"([
        {"at": 0.5, "action": "setSession", "field": "CurrentLevel", "value": 4},
        {"action": "setSession", "field": "CurrentMode", "value": 1},
        {"action": "setSession", "field": "TransformMode", "value": 4},
        {"action": "setSession", "field": "CurrentPlayer", "value": 2}
    ])"), "s.json", error)) << error;
    ASSERT_TRUE(script.runDue(0.25, error)) << error;
    game::GameManager& g = game::GameManager::Instance();
    EXPECT_EQ(g.CurrentLevel, 1) << "not before its time";
    // The script keeps its place between calls, and an action is due as soon as the time equals
    // its "at": 0.25 ran nothing, 0.5 runs the change of level.
    ASSERT_TRUE(script.runDue(0.5, error)) << error;
    EXPECT_EQ(g.CurrentLevel, 4);
    EXPECT_EQ(g.CurrentMode, game::ModeType::WarMode);
    EXPECT_EQ(g.TransformMode, game::ModeType::CarMode);
    EXPECT_EQ(g.CurrentPlayer, 2);
    EXPECT_EQ(g.CurrentEnvironment, 1) << "fields not named keep their values";
    game::GameManager::ResetForTests();
}

} // namespace

namespace {

TEST(RunnerScript, AwaitLogHoldsTheScriptUntilTheLineIsWrittenOrTheTimeRunsOut) {
    eng::World world;
    runner::Script script;
    std::string error;
    ASSERT_TRUE(script.parse(json::parse(R"([
        {"action": "awaitLog", "text": "answer arrived", "timeout": 30},
        {"action": "expectLog", "text": "answer arrived"},
        {"action": "awaitLog", "text": "never written", "timeout": 0}
    ])"), "s.json", error)) << error;
    // Reaching the wait is no failure, so runDue returns true and stops there. Had it gone on,
    // expectLog would have failed, since its line is not yet written.
    ASSERT_TRUE(script.runDue(0.0, error)) << error;
    EXPECT_TRUE(script.waiting());
    // The result of pollWait says only whether something failed. It is true both while the line is
    // awaited and once it has come, so waiting() is needed to tell the two apart.
    EXPECT_TRUE(script.pollWait(error));
    EXPECT_TRUE(script.waiting()) << "nothing written yet";
    eng::Log::info("answer arrived");
    EXPECT_TRUE(script.pollWait(error));
    EXPECT_FALSE(script.waiting());
    // The time is still 0.0: the wait alone held the script back. This call passes expectLog and
    // stops at the second awaitLog.
    ASSERT_TRUE(script.runDue(0.0, error)) << "the actions after the wait run once it is over: " << error;
    EXPECT_TRUE(script.waiting());
    // With a timeout of 0 the first poll already fails. The failed wait still counts as done, so
    // the script is finished afterwards and does not hang.
    EXPECT_FALSE(script.pollWait(error));
    EXPECT_NE(error.find("action 3 (awaitLog): no log line \"never written\" in time"), std::string::npos) << error;
    EXPECT_TRUE(script.finished());
}

} // namespace
