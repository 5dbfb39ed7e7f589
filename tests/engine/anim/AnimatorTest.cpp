/*
 * Steps a small world frame by frame and checks what an Animator does with a controller parsed
 * from JSON: the state it is in, the events and state callbacks it calls, its parameters and the
 * root motion it applies. Most tests build a Rig, change parameters or play a state, run for some
 * seconds and then read the state name and what the ear recorded. State callbacks write to one
 * journal that outlives a single test, so a test that reads it has to clear it first. The later
 * tests feed in wrong names and documents, expecting logged errors and unchanged state or a null
 * controller, and load a controller by name from the fixture folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace anim_test {

// Hears animation events.
class EventEar : public Behaviour {
    RS_COMPONENT(EventEar, Behaviour)
public:
    // Controller events name their methods as text, so these strings must match the "method"
    // values in the JSON; "args": [3] arrives as Hit's int.
    static void reflect(Reflector<EventEar>& r) { r.method("Footstep", &EventEar::Footstep).method("Hit", &EventEar::Hit); }
    // World time at each call, so a test can check when an event came and not just how often.
    std::vector<double> steps;
    std::vector<int> hits;
    void Footstep() { steps.push_back(Time::time()); }
    void Hit(int amount) { hits.push_back(amount); }
};
RS_REGISTER_COMPONENT(EventEar)

std::vector<std::string>& journal() {
    // One list for the whole process: entries from an earlier test that entered Attack stay until
    // someone clears them.
    static std::vector<std::string> j;
    return j;
}

// Attached to the Attack state through the registered name "TestAttack", which the controller
// lists under "behaviours"; the class name plays no part in that JSON.
class AttackBehaviour : public StateMachineBehaviour {
public:
    void onStateEnter(Animator&, const AnimatorStateInfo& s) override { journal().push_back("enter " + s.name); }
    void onStateUpdate(Animator&, const AnimatorStateInfo&) override { ++updates; }
    void onStateExit(Animator&, const AnimatorStateInfo& s) override {
        journal().push_back("exit " + s.name + " after " + std::to_string(updates) + " updates");
    }
    // Not set back to 0 on entry, so the number in the exit line is the total for this instance.
    int updates = 0;
};
RS_REGISTER_STATE_BEHAVIOUR(AttackBehaviour, "TestAttack")

const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"},
                 {"name": "Grounded", "type": "bool", "default": true}, {"name": "Mode", "type": "int"}],
  "layers": [{"name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1, "events": [{"time": 0.5, "method": "Footstep"}]},
      {"name": "Attack", "length": 0.5, "loop": false, "behaviours": ["TestAttack"],
       "events": [{"time": 0.0, "method": "Hit", "args": [3]}, {"time": 0.6, "method": "Footstep"}]},
      {"name": "Run", "length": 0.5, "speed": 2, "rootMotion": {"velocity": [0, 0, 4], "scaleBy": ["Speed"]}}],
    "transitions": [
      {"from": "Idle", "to": "Attack", "exitTime": 0.9, "conditions": [{"parameter": "Attack"}, {"parameter": "Grounded"}]},
      {"from": "Attack", "to": "Idle", "exitTime": 1.0},
      {"from": "Any", "to": "Run", "conditions": [{"parameter": "Mode", "mode": "equals", "threshold": 2}]}]}]})";

// Members initialise in declaration order, which matters here: the world exists before the object,
// and the object before its components. The pointers are plain ones that Rig does not delete.
struct Rig {
    World w;
    GameObject* go = GameObject::create("Robot");
    Animator* anim = go->addComponent<Animator>();
    EventEar* ear = go->addComponent<EventEar>();
    Rig() { anim->setController(AnimatorController::fromJson(json::parse(kController), "Test")); }
    void run(double seconds, float dt = 0.05f) {
        // Rounded, not cut off: 0.05f is slightly more than 0.05, so 0.85 / dt comes to just under
        // 17 and a plain cast would run 16 frames.
        int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) w.step(dt);
    }
};

} // namespace anim_test

using namespace anim_test;

TEST(AnimEvents, FireOncePerLoopAtTheirTime) {
    Rig rig;
    rig.run(3.0, 0.0625f); // frames of 1/16 s land exactly on the event times
    ASSERT_EQ(rig.ear->steps.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(rig.ear->steps[i], 0.5 + static_cast<double>(i), 1e-6);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    // The normalized time keeps counting whole loops: three loops of the 1 s state read 3, not 0.
    EXPECT_NEAR(rig.anim->normalizedTime(), 3.0f, 1e-3f);
    // A big frame that crosses the event time twice calls it twice: once per loop.
    rig.ear->steps.clear();
    rig.w.step(0.3f); // to 3.3 (maximum frame is 1/3 s)
    // Called on the animator directly, since one world step could not cover 1.9 s under the frame
    // limit.
    rig.anim->advance(1.9f); // 3.3 -> 5.2: loops at 3.5 and 4.5
    EXPECT_EQ(rig.ear->steps.size(), 2u);
}

TEST(AnimEvents, NonLoopingStateFiresOnceAndEntryEventsAtOnce) {
    Rig rig;
    rig.run(0.5);
    // play() needs neither the trigger nor the exit time of the Idle to Attack transition, and the
    // entry event is called before it returns, with no frame in between.
    rig.anim->play("Attack");
    EXPECT_EQ(rig.ear->hits, std::vector<int>{3}) << "an event at time 0 fires on entry, with its argument";
    EXPECT_EQ(rig.anim->currentStateName(), "Attack");
    rig.anim->speed = 0.5f; // 0.5 s state at half speed: one second long
    // Taken after the switch, so a footstep from the half second in Idle is not counted as
    // Attack's.
    size_t before = rig.ear->steps.size();
    rig.run(0.5);
    EXPECT_EQ(rig.ear->steps.size(), before) << "0.6 not reached at 0.5";
    rig.run(0.3);
    EXPECT_EQ(rig.ear->steps.size(), before + 1);
    // Normalized time is now about 0.5 + 0.3 + 0.3 = 1.1, past the exit time of 1.0.
    rig.run(0.3);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle") << "exit time 1 reached";
    EXPECT_EQ(rig.ear->hits.size(), 1u);
}

TEST(AnimParameters, DampedFloatFollowsTheFormulaAndZeroDampSetsAtOnce) {
    Rig rig;
    float v = 0.0f;
    for (int i = 0; i < 5; ++i) {
        rig.anim->setFloat("Speed", 1.0f, 0.3f, 0.1f);
        // Each call covers dt / (damp + dt) = 0.1 / 0.4, a quarter of what is left: 0.25, 0.4375,
        // 0.578 and so on, nearing 1 without reaching it.
        v = v + (1.0f - v) * 0.1f / (0.3f + 0.1f);
        EXPECT_NEAR(rig.anim->getFloat("Speed"), v, 1e-6f);
    }
    EXPECT_LT(v, 1.0f);
    rig.anim->setFloat("Speed", -2.0f, 0.0f, 0.1f);
    EXPECT_EQ(rig.anim->getFloat("Speed"), -2.0f);
}

TEST(AnimParameters, TriggersStaySetUntilATransitionUsesThem) {
    Rig rig;
    journal().clear();
    rig.anim->setBool("Grounded", false);
    rig.anim->setTrigger("Attack");
    rig.run(2.0); // exit time passes twice, but not grounded
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    EXPECT_TRUE(rig.anim->getTrigger("Attack"));
    rig.anim->setBool("Grounded", true);
    // Both conditions hold from here, yet the change waits: the exit time is met once per loop, at
    // 0.9 of the cycle, and the third loop gets there at 2.9 s.
    rig.run(0.85); // 2.85: not yet at the exit time 2.9
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    rig.run(0.1);
    EXPECT_EQ(rig.anim->currentStateName(), "Attack");
    EXPECT_FALSE(rig.anim->getTrigger("Attack")) << "consumed";
    rig.run(1.0);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle") << "the trigger did not fire a second attack";
    rig.anim->setTrigger("Attack");
    rig.anim->resetTrigger("Attack");
    // Long enough for Idle to pass its exit time again, so a trigger still set would start a
    // second Attack and lengthen the journal.
    rig.run(1.0);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(journal()[0], "enter Attack");
    // 0.5 s of Attack in frames of 0.05 s makes 10 updates.
    EXPECT_EQ(journal()[1], "exit Attack after 10 updates");
}

TEST(AnimRootMotion, VelocityScaledByItsParameterMovesTheObjectOrItsBody) {
    for (bool withBody : {false, true}) {
        SCOPED_TRACE(withBody ? "rigid body" : "transform");
        Rig rig;
        // The Run velocity points along local +z, so the turn shows that root motion follows the
        // object's facing: x grows while z stays at 0.
        rig.go->transform().setEulerAngles({0, 90, 0}); // forward is +x
        Rigidbody* rb = nullptr;
        if (withBody) {
            rb = rig.go->addComponent<Rigidbody>();
            // Leaves root motion as what moves the body, so both rounds can expect the same path.
            rb->setUseGravity(false);
        }
        // The transition from Any has no exit time, so the single step below is enough to enter
        // Run.
        rig.anim->setInteger("Mode", 2);
        rig.anim->setFloat("Speed", 0.5f);
        rig.w.step(0.05f);
        EXPECT_EQ(rig.anim->currentStateName(), "Run");
        rig.run(1.0, 0.02f);
        // 4 m/s * Speed 0.5 * state speed 2 = 4 m/s along +x.
        EXPECT_NEAR(glm::length(rig.anim->rootVelocity()), 4.0f, 1e-4f);
        EXPECT_NEAR(rig.go->transform().position().x, 4.0f, 0.15f);
        EXPECT_NEAR(rig.go->transform().position().z, 0.0f, 1e-3f);
    }
}

TEST(AnimBadInput, UnknownNamesAreOneErrorAndNothingChanges) {
    Rig rig;
    LogCapture cap;
    for (int i = 0; i < 3; ++i) {
        rig.anim->setFloat("Sped", 1.0f);
        rig.anim->setBool("Speed", true); // a float, not a bool
    }
    rig.anim->play("Fly");
    // Six bad parameter calls and one bad play give three errors: one for Sped, one for Speed used
    // as a bool, one for Fly. Repeats of the same mistake are not logged again.
    EXPECT_EQ(cap.count(LogLevel::Error), 3);
    EXPECT_TRUE(cap.mentions("'Sped' does not exist"));
    EXPECT_TRUE(cap.mentions("'Fly' does not exist"));
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    EXPECT_EQ(rig.anim->getFloat("Speed"), 0.0f);

    // A second capture starts its own count, apart from the three errors above.
    LogCapture broken;
    EXPECT_EQ(AnimatorController::fromJson(json::parse(R"({"layers": [{"states": [{"name": "A"}],
        "transitions": [{"from": "A", "to": "B"}]}]})"), "Broken"), nullptr);
    EXPECT_EQ(broken.count(LogLevel::Error), 1);
    EXPECT_TRUE(broken.mentions("Animator controller Broken: transition A -> B names an unknown state"));
}

// Numbers a controller document turns into ints are refused, with the reason, when no int
// holds them (they overflowed the conversion before).
TEST(AnimDocument, NumbersBeyondAnIntAreRefused) {
    // Each document has one bad number; the reason is matched as part of the logged line, after
    // the controller's name.
    struct Case {
        const char* doc;
        const char* reason;
    } cases[] = {
        {R"({"parameters": [{"name": "P", "type": "int", "default": 1e300}], "layers": [{"states": [{"name": "A"}]}]})",
         "parameter 'P': default must be from -2147483647 to 2147483647"},
        {R"({"layers": [{"states": [{"name": "A", "clips": 1e20}]}]})", "state 'A': clips must be from 1 to 1000"},
        {R"({"layers": [{"states": [{"name": "A", "clips": 0}]}]})", "state 'A': clips must be from 1 to 1000"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(AnimatorController::fromJson(json::parse(c.doc), "Big"), nullptr) << c.doc;
        EXPECT_TRUE(log.mentions(std::string("Animator controller Big: ") + c.reason)) << c.doc;
    }
    // The counterpart with values inside the limits, a negative default among them, shows that the
    // checks do not refuse too much.
    const auto fine = AnimatorController::fromJson(
        json::parse(R"({"parameters": [{"name": "P", "type": "int", "default": -7}], "layers": [{"states": [{"name": "A", "clips": 3}]}]})"), "Fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->parameters[0].defaultInt, -7);
    EXPECT_EQ(fine->layers[0].states[0].clipCount, 3);
}

TEST(AnimDocument, ControllerNamedByTheComponentLoadsFromContent) {
    // The content folder is a global setting, so it is put back at the end for later tests. The
    // checks in between are EXPECTs, which do not return early and skip that.
    auto saved = Project::contentDir();
    Project::setContentDir(RS_TEST_FIXTURES);
    {
        // The inner block ends the world before the content folder changes back.
        World w;
        GameObject* go = GameObject::create("Walker");
        auto* a = go->addComponent<Animator>();
        a->controllerName = "Walker";
        // Set before the first step and without a setController call: the value must still count
        // once the named controller is in use, or the figure would not be walking below.
        a->setFloat("Speed", 1.0f);
        for (int i = 0; i < 50; ++i) w.step(0.02f);
        EXPECT_EQ(a->currentStateName(), "Walk");
        EXPECT_NEAR(go->transform().position().z, 2.0f, 0.1f);
        a->setTrigger("Jump");
        w.step(0.02f);
        EXPECT_EQ(a->currentStateName(), "Jump");
        for (int i = 0; i < 25; ++i) w.step(0.02f);
        EXPECT_EQ(a->currentStateName(), "Walk") << "back through Idle, still walking";
    }
    Project::setContentDir(saved);
}
