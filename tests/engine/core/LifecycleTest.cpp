// When the lifecycle callbacks run: init and enable at activation, start before the first
// update, the phases of one frame, activation down the hierarchy and deferred destruction.
#include "CoreTestSupport.h"

#include <functional>

#include "engine/core/Document.h"
#include "engine/core/SceneManager.h"

namespace coretest {

// Writes every callback into the trace as "<object>.<hook>"; tests hang actions on the
// update hooks to change the world in a given phase.
class TestLifeProbe : public eng::Behaviour {
    RS_COMPONENT(TestLifeProbe, eng::Behaviour)
public:
    // invoke() finds its target by name, so Call has to be listed here for the invoke in the phase
    // test to be scheduled.
    static void reflect(eng::Reflector<TestLifeProbe>& r) { r.method("Call", &TestLifeProbe::Call); }

    // Empty unless a test fills them. The hooks write their trace entry before running the action,
    // so whatever the action causes appears after the hook's own name.
    std::function<void()> doFixed, doUpdate, doLate;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        note("fixedUpdate");
        if (doFixed) doFixed();
    }
    void update() override {
        note("update");
        if (doUpdate) doUpdate();
    }
    void lateUpdate() override {
        note("lateUpdate");
        if (doLate) doLate();
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void Call() { note("invoke"); }

    // The label is taken by value because the coroutine goes on after the call that made it: a
    // reference to the caller's temporary string would dangle by the time note() runs.
    eng::Routine AwaitThen(eng::WaitAwaiter wait, std::string label) {
        co_await wait;
        note(label);
    }

private:
    void note(const std::string& hook) { trace(gameObject().name() + "." + hook); }
};
RS_REGISTER_COMPONENT(TestLifeProbe)

namespace {

using Strings = std::vector<std::string>;

// The object is active when the probe is added, so awake and onEnable are already in the trace on
// return. Tests that need a clean trace clear it afterwards.
eng::GameObject* probed(const char* name, eng::GameObject* parent = nullptr) {
    eng::GameObject* o = eng::GameObject::create(name, parent);
    o->addComponent<TestLifeProbe>();
    return o;
}

TestLifeProbe* probeOf(eng::GameObject* o) { return o->getComponent<TestLifeProbe>(); }

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, AwakeRunsForADisabledComponentAndEnableWaitsForTheFlag) {
    eng::GameObject* o = eng::GameObject::create("P");
    // The object goes inactive before the probe is added, and the probe is disabled before the
    // object is activated, so that the activation shows awake alone.
    o->setActive(false);
    auto* p = o->addComponent<TestLifeProbe>();
    p->setEnabled(false);
    EXPECT_TRUE(traced().empty()) << "nothing wakes up on an inactive object";

    o->setActive(true);
    EXPECT_EQ(traced(), (Strings{"P.awake"}));
    steps(3);
    EXPECT_EQ(traced(), (Strings{"P.awake"})) << "a disabled component neither starts nor updates";

    p->setEnabled(true);
    EXPECT_EQ(traced(), (Strings{"P.awake", "P.onEnable"})) << "enable runs inside setEnabled";
    // Three frames have passed, so this is frame 4. The start held back by the flag now comes
    // ahead of that frame's fixed step.
    steps(1);
    EXPECT_EQ(tracedIn(4), (Strings{"P.start", "P.fixedUpdate", "P.update", "P.lateUpdate"}));
}

TEST_F(LifecycleTest, EachComponentEnablesRightAfterItsOwnAwake) {
    eng::GameObject* o = eng::GameObject::create("P");
    o->setActive(false);
    o->addComponent<TestLifeProbe>();
    o->addComponent<TestLifeProbe>();
    // Both probes wait for this one call, so the trace shows the order within it: the first is
    // enabled before the second wakes, not two awakes followed by two enables.
    o->setActive(true);
    EXPECT_EQ(traced(), (Strings{"P.awake", "P.onEnable", "P.awake", "P.onEnable"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstFixedUpdateAndUpdate) {
    probed("P");
    // 0.05 s asks for two fixed steps in the first frame.
    w.step(0.05f);
    w.step(0.05f);
    EXPECT_EQ(tracedIn(1), (Strings{"P.start", "P.fixedUpdate", "P.fixedUpdate", "P.update", "P.lateUpdate"}));
    // Time left over from the first frame carries into the second: the same 0.05 s gives two fixed
    // steps, then three. Start is missing here because it ran in frame 1.
    EXPECT_EQ(tracedIn(2), (Strings{"P.fixedUpdate", "P.fixedUpdate", "P.fixedUpdate", "P.update", "P.lateUpdate"}));
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInOrder) {
    eng::GameObject* o = probed("P");
    TestLifeProbe* p = probeOf(o);
    w.addPhaseHook(eng::FramePhase::Input, [] { trace("hook.input"); });
    w.addPhaseHook(eng::FramePhase::PhysicsStep, [] { trace("hook.physics"); });
    w.addPhaseHook(eng::FramePhase::Animation, [] { trace("hook.animation"); });
    w.addPhaseHook(eng::FramePhase::Draw, [] { trace("hook.draw"); });
    w.addPhaseHook(eng::FramePhase::EndOfFrame, [] { trace("hook.endOfFrame"); });
    // The routines and the invoke are set up before the frame, with waits short enough to end
    // inside it: 0.01 s is less than the 0.025 s step. Their labels then mark where in the frame
    // each kind of wait resumes.
    p->startRoutine(p->AwaitThen(eng::fixedStep(), "fixedStepRoutine"));
    p->startRoutine(p->AwaitThen(eng::nextFrame(), "nextFrameRoutine"));
    p->startRoutine(p->AwaitThen(eng::wait(0.01), "waitRoutine"));
    p->startRoutine(p->AwaitThen(eng::endOfFrame(), "endOfFrameRoutine"));
    p->invoke("Call", 0.0);
    // Destroying the object this early shows that destruction is deferred: lateUpdate and the
    // end-of-frame routine still run, and onDisable and onDestroy come after the last phase hook.
    p->doUpdate = [o] { eng::destroy(o); };

    w.step(0.025f); // one fixed step
    EXPECT_EQ(traced(), (Strings{"P.awake", "P.onEnable", "hook.input", "P.start", "P.fixedUpdate", "hook.physics",
                                 "P.fixedStepRoutine", "P.update", "P.nextFrameRoutine", "P.waitRoutine", "P.invoke",
                                 "hook.animation", "P.lateUpdate", "hook.draw", "P.endOfFrameRoutine",
                                 "hook.endOfFrame", "P.onDisable", "P.onDestroy"}));
}

// A component with no frame hooks of its own, between two that have them.
class TestQuietPart : public eng::Behaviour {
    RS_COMPONENT(TestQuietPart, eng::Behaviour)
public:
    void awake() override { trace(gameObject().name() + ".quiet"); }
};
RS_REGISTER_COMPONENT(TestQuietPart)

// Derived without a reflection declaration of its own: it reads as its base's type, which has no
// update, but its own update must run.
class TestUnlistedProbe : public TestQuietPart {
public:
    // Overrides a hook that the reflected base type lacks. If the world chose hooks by the
    // reflected type, this update would be skipped.
    void update() override { trace(gameObject().name() + ".ownUpdate"); }
};

// The world calls each frame hook only on components whose class has it, in the order the
// components came, whatever their types.
TEST_F(LifecycleTest, EachFrameHookReachesEveryComponentThatHasItInTheOrderTheyCame) {
    eng::GameObject* a = eng::GameObject::create("A");
    a->addComponent<TestQuietPart>();
    eng::GameObject* b = eng::GameObject::create("B");
    b->addComponent<TestUnlistedProbe>();
    probed("C");
    eng::GameObject* d = eng::GameObject::create("D");
    d->addComponent<TestQuietPart>();
    // A first frame of zero length gets the starts out of the way, and the trace is cleared after
    // it. It adds no time, so the next frame still has just one fixed step.
    w.step(0.0f);
    traceLog().clear();
    w.step(0.025f); // one fixed step
    EXPECT_EQ(traced(), (Strings{"C.fixedUpdate", "B.ownUpdate", "C.update", "C.lateUpdate"}));
}

TEST_F(LifecycleTest, ALoadedSceneWakesAndEnablesEverythingBeforeAnyStart) {
    ASSERT_TRUE(eng::SceneManager::loadSceneFile(fixtureScene("TestLifeScene").string(), "TestLifeScene", -1));
    EXPECT_EQ(traced().size(), 8u) << "four objects woke and enabled inside the load";
    w.step(kFrame);
    Strings all = traced();
    // Both defaults lie outside the trace, so with no matching entries the comparison below would
    // pass by itself. The separate count of four starts keeps the test from passing that way.
    long lastWake = -1;
    long firstStart = static_cast<long>(all.size());
    for (long i = 0; i < static_cast<long>(all.size()); ++i) {
        const std::string& e = all[static_cast<size_t>(i)];
        if (e.ends_with(".awake") || e.ends_with(".onEnable")) lastWake = i;
        if (e.ends_with(".start")) firstStart = std::min(firstStart, i);
    }
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& e) { return e.ends_with(".start"); }), 4);
    EXPECT_LT(lastWake, firstStart);
    // The inactive child woke with nothing: it was never active.
    EXPECT_EQ(tracedFor("Sleeper."), Strings{});
}

// Where in its frame an object is made or switched on does not matter: it starts and gets
// its first update in the next frame, and no fixed step of the same frame reaches it.
struct SpawnCase {
    const char* phase;
    bool activateExisting;
};

class LifecycleSpawnTest : public CoreTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(LifecycleSpawnTest, ObjectsMadeOrActivatedDuringAFrameStartInTheNext) {
    const SpawnCase& c = GetParam();
    eng::GameObject* dormant = nullptr;
    if (c.activateExisting) {
        dormant = eng::GameObject::create("New");
        dormant->setActive(false);
        // Added while the object is off, so the probe has not woken yet. Its first activation then
        // gives the same awake and onEnable as a newly created object, and both kinds of case can
        // share the expectations below.
        dormant->addComponent<TestLifeProbe>();
    }
    TestLifeProbe* spawner = probeOf(probed("Spawner"));
    bool done = false;
    auto act = [&] {
        // In the fixedUpdate cases this runs three times in frame 2, and the done flag keeps it
        // from making three objects. Acting in the first of those steps leaves two more that must
        // not reach the new object.
        if (done || eng::Time::frameCount() != 2) return;
        done = true;
        if (dormant) dormant->setActive(true);
        else probed("New");
    };
    std::string phase = c.phase;
    if (phase == "fixedUpdate") spawner->doFixed = act;
    if (phase == "update") spawner->doUpdate = act;
    if (phase == "lateUpdate") spawner->doLate = act;

    w.step(0.05f);
    w.step(0.05f); // frame 2: three fixed steps; the object appears in the first when asked
    w.step(0.05f);
    ASSERT_TRUE(done);
    Strings inFrame2;
    for (const auto& e : tracedIn(2))
        if (e.rfind("New.", 0) == 0) inFrame2.push_back(e);
    EXPECT_EQ(inFrame2, (Strings{"New.awake", "New.onEnable"}));
    Strings inFrame3;
    for (const auto& e : tracedIn(3))
        if (e.rfind("New.", 0) == 0) inFrame3.push_back(e);
    EXPECT_EQ(inFrame3, (Strings{"New.start", "New.fixedUpdate", "New.fixedUpdate", "New.update", "New.lateUpdate"}));
}

INSTANTIATE_TEST_SUITE_P(Phases, LifecycleSpawnTest,
                         ::testing::Values(SpawnCase{"fixedUpdate", false}, SpawnCase{"update", false},
                                           SpawnCase{"lateUpdate", false}, SpawnCase{"fixedUpdate", true},
                                           SpawnCase{"update", true}, SpawnCase{"lateUpdate", true}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them to be unique; kind and phase together give, for
                             // example, CreatedIn_update.
                             return std::string(info.param.activateExisting ? "Activated" : "Created") + "In_" +
                                    info.param.phase;
                         });

// Root -> Mid -> Leaf, and Root -> Off which is switched off by its own flag.
struct Tree {
    eng::GameObject* root;
    eng::GameObject* mid;
    eng::GameObject* leaf;
    eng::GameObject* off;
};

Tree makeTree() {
    Tree t;
    t.root = probed("Root");
    t.mid = probed("Mid", t.root);
    t.leaf = probed("Leaf", t.mid);
    t.off = probed("Off", t.root);
    // Switched off after it has woken, so a later activation gives onEnable without a second
    // awake.
    t.off->setActive(false);
    return t;
}

// For checks where only the set of callbacks matters, not the order in which the subtree is
// visited.
Strings sorted(Strings s) {
    std::sort(s.begin(), s.end());
    return s;
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAtOnceAndLeavesTheOwnFlags) {
    Tree t = makeTree();
    steps(1);
    traceLog().clear();

    t.root->setActive(false);
    EXPECT_EQ(sorted(traced()), (Strings{"Leaf.onDisable", "Mid.onDisable", "Root.onDisable"}))
        << "synchronously, and nothing for the child that was already off";
    EXPECT_TRUE(t.mid->activeSelf());
    EXPECT_TRUE(t.leaf->activeSelf());
    EXPECT_FALSE(t.off->activeSelf());
    EXPECT_FALSE(t.leaf->activeInHierarchy());
    steps(2);
    EXPECT_EQ(traced().size(), 3u) << "no updates while inactive";

    traceLog().clear();
    t.root->setActive(true);
    EXPECT_EQ(sorted(traced()), (Strings{"Leaf.onEnable", "Mid.onEnable", "Root.onEnable"}));
    EXPECT_FALSE(t.off->activeInHierarchy()) << "its own flag still keeps it off";
    t.off->setActive(true);
    EXPECT_EQ(tracedFor("Off."), (Strings{"Off.onEnable"})) << "it woke when it was first active, not again";
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectIsAChangeOfEffectiveState) {
    eng::GameObject* box = eng::GameObject::create("Box");
    box->setActive(false);
    eng::GameObject* item = probed("Item");
    steps(1);
    traceLog().clear();

    // Only the parent changes; the item's own flag stays on. Its effective state also depends on
    // its ancestors, so this move disables it and the move back to the root enables it, both
    // inside setParent.
    item->transform().setParent(&box->transform());
    EXPECT_EQ(traced(), (Strings{"Item.onDisable"}));
    EXPECT_TRUE(item->activeSelf());
    item->transform().setParent(nullptr);
    EXPECT_EQ(traced(), (Strings{"Item.onDisable", "Item.onEnable"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameThenDisablesUpAndDestroysDown) {
    Tree t = makeTree();
    t.off->setActive(true);
    t.off->setActive(false); // awake once, then off: it is destroyed without a disable
    eng::GameObject* root = t.root;
    eng::Ref<eng::GameObject> rootRef(root), leafRef(t.leaf);
    eng::Ref<TestLifeProbe> leafProbe(probeOf(t.leaf));
    bool aliveAtEndOfFrame = false;
    // Runs in both frames and overwrites the flag, so the value checked is that of frame 2. It
    // still has to see the objects, since the removal comes after this phase.
    w.addPhaseHook(eng::FramePhase::EndOfFrame, [&] {
        aliveAtEndOfFrame = rootRef && leafRef && eng::GameObject::find("Root/Mid/Leaf") != nullptr;
    });
    probeOf(root)->doUpdate = [root] {
        if (eng::Time::frameCount() == 2) eng::destroy(root);
    };
    steps(1);
    traceLog().clear();
    steps(1);

    EXPECT_TRUE(aliveAtEndOfFrame);
    Strings all = traced();
    EXPECT_LT(indexOf(all, "Leaf.lateUpdate"), indexOf(all, "Leaf.onDisable")) << "the frame ran to its end first";
    Strings disables, destroys;
    for (const auto& e : all) {
        if (e.ends_with(".onDisable")) disables.push_back(e);
        if (e.ends_with(".onDestroy")) destroys.push_back(e);
    }
    // Disabling goes from the leaf up, destroying from the root down, with Mid's branch finished
    // before Off. Off is in the second list only, being inactive already.
    EXPECT_EQ(disables, (Strings{"Leaf.onDisable", "Mid.onDisable", "Root.onDisable"}));
    EXPECT_EQ(destroys, (Strings{"Root.onDestroy", "Mid.onDestroy", "Leaf.onDestroy", "Off.onDestroy"}));

    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(leafRef);
    EXPECT_FALSE(leafProbe);
    EXPECT_EQ(leafRef.get(), nullptr);
    EXPECT_EQ(eng::GameObject::find("Root"), nullptr);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    eng::GameObject* o = probed("P");
    // A second probe on the same object, so both write the same prefix. Seeing one onDisable and
    // one onDestroy at the end therefore shows that the other probe was left alone.
    auto* extra = o->addComponent<TestLifeProbe>();
    eng::Ref<TestLifeProbe> extraRef(extra);
    steps(1);
    traceLog().clear();
    eng::destroy(extra);
    EXPECT_TRUE(extraRef) << "deferred to the end of the frame";
    steps(1);
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(o->getComponents<TestLifeProbe>().size(), 1u);
    EXPECT_EQ(tracedFor("P.on"), (Strings{"P.onDisable", "P.onDestroy"}));
}

// destroy(object, t) removes it at the end of the first frame at which t scaled seconds have
// passed since the call.
struct DelayCase {
    double delay;
    float scale;
    int lastAliveFrame;   // gone after the next one
};

class LifecycleDelayedDestroyTest : public CoreTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(LifecycleDelayedDestroyTest, GoneAfterTheDelayInScaledTime) {
    const DelayCase& c = GetParam();
    eng::Time::setTimeScale(c.scale);
    eng::Ref<eng::GameObject> ref(eng::GameObject::create("Doomed"));
    eng::destroy(ref.get(), c.delay);
    steps(c.lastAliveFrame);
    EXPECT_TRUE(ref) << "still there after frame " << c.lastAliveFrame;
    steps(1);
    EXPECT_FALSE(ref) << "gone after frame " << c.lastAliveFrame + 1;
}

// Frames last 1/60 s, so 0.5 s takes 30 frames at scale 1, 60 at half speed and 15 at double; the
// last frame alive is one less. A delay of zero or below is due at once, so the object goes at the
// end of frame 1.
INSTANTIATE_TEST_SUITE_P(Delays, LifecycleDelayedDestroyTest,
                         ::testing::Values(DelayCase{0.0, 1.0f, 0}, DelayCase{-1.0, 1.0f, 0}, DelayCase{0.5, 1.0f, 29},
                                           DelayCase{0.5, 0.5f, 59}, DelayCase{0.5, 2.0f, 14}));

TEST_F(LifecycleTest, DelayedDestroyNeverHappensWhileTimeStands) {
    eng::Time::setTimeScale(0.0f);
    eng::Ref<eng::GameObject> ref(eng::GameObject::create("Doomed"));
    eng::destroy(ref.get(), 0.1);
    // At scale zero these 120 frames add nothing to the delay. Once the scale is back, 0.1 s takes
    // six frames: five leave the object in place, the sixth removes it.
    steps(120);
    EXPECT_TRUE(ref);
    eng::Time::setTimeScale(1.0f);
    steps(5);
    EXPECT_TRUE(ref);
    steps(1);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace coretest
