// Routines: the synchronous first stretch, each kind of wait, what stops a routine and what
// does not, and routines awaiting routines.
#include "CoreTestSupport.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace coretest {

// Host for the routines under test. Routines leave their marks in the trace, in ticks or in
// resumedAt, and all routines of one host share those counters.
class TestRoutineHost : public eng::Behaviour {
    RS_COMPONENT(TestRoutineHost, eng::Behaviour)
public:
    int ticks = 0;
    // The frame number of each resume in Once and Ticker; 0 means it went on before the first
    // frame was stepped.
    std::vector<unsigned long long> resumedAt;
    // Lets a test act from inside the update phase, which comes before waiting routines are
    // resumed. Empty by default, so update checks it before calling.
    std::function<void()> doUpdate;
    void update() override {
        trace("update");
        if (doUpdate) doUpdate();
    }
    void lateUpdate() override { trace("lateUpdate"); }

    // Marks the trace, waits once, marks it again.
    eng::Routine Once(eng::WaitAwaiter wait, std::string label) {
        // The label is a by-value parameter, so it is copied into the coroutine frame and outlives
        // the caller's temporary; a reference would dangle after the first wait.
        trace(label + ".before");
        co_await wait;
        resumedAt.push_back(eng::Time::frameCount());
        trace(label + ".after");
    }
    // Counts one tick per resume, for ever.
    eng::Routine Ticker(eng::WaitAwaiter wait) {
        // Has no end of its own, so it runs until it is stopped or its host ends it.
        for (;;) {
            co_await wait;
            ++ticks;
            resumedAt.push_back(eng::Time::frameCount());
        }
    }
    eng::Routine Inner(std::string label, int frames) {
        trace(label + ".begin");
        // Ends the given number of frames after it began; with 0 it would run through without
        // suspending.
        for (int i = 0; i < frames; ++i) co_await eng::nextFrame();
        trace(label + ".end");
    }
    eng::Routine Outer() {
        trace("outer.begin");
        // The awaited routine starts at once, and when it ends this one goes on in the same frame,
        // so nesting costs no extra frame.
        co_await Inner("inner", 2);
        trace("outer.middle");
        co_await Middle();
        trace("outer.end");
    }
    eng::Routine Middle() {
        trace("middle.begin");
        co_await Inner("deep", 1);
        trace("middle.end");
    }
    // Takes a pointer because the victim's handle is assigned only after this routine has started.
    // It is read after the wait, so the handle must live until then.
    eng::Routine Stopper(eng::RoutineHandle* victim) {
        co_await eng::wait(0.1);
        stopRoutine(*victim);
        trace("stopper");
    }
};
RS_REGISTER_COMPONENT(TestRoutineHost)

namespace {

using Strings = std::vector<std::string>;
using Frames = std::vector<unsigned long long>;
using RoutineTest = CoreTest;

TestRoutineHost* host(const char* name = "H", eng::GameObject* parent = nullptr) {
    return eng::GameObject::create(name, parent)->addComponent<TestRoutineHost>();
}

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWait) {
    auto* h = host();
    eng::RoutineHandle r = h->startRoutine(h->Once(eng::nextFrame(), "r"));
    // Nothing has been stepped yet, so this text can only come from inside startRoutine.
    EXPECT_EQ(traced(), Strings{"r.before"});
    EXPECT_TRUE(h->isRoutineRunning(r));
    steps(1);
    EXPECT_EQ(traced(), (Strings{"r.before", "update", "r.after", "lateUpdate"}));
    EXPECT_FALSE(h->isRoutineRunning(r));
}

// A wait resumes in the first frame at which its clock has moved by the wait since the wait
// began; zero means the next frame. Time scale moves only the scaled clock.
struct WaitCase {
    const char* name;
    eng::WaitKind kind;
    double seconds;
    float scale;
    bool fromUpdate;               // started inside frame 1's update, else before frame 1
    unsigned long long resumeFrame; // 0: not within 200 frames
};

// Runs each row of the wait table as a test of its own, in a world set up by CoreTest.
class RoutineWaitTest : public CoreTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheFirstFrameThatReachesTheWait) {
    const WaitCase& c = GetParam();
    eng::Time::setTimeScale(c.scale);
    auto* h = host();
    eng::WaitAwaiter wait{c.kind, c.seconds, {}};
    if (c.fromUpdate) {
        h->doUpdate = [h, wait] {
            // update runs every frame, so the frame test keeps the routine from being started
            // again. The wait is captured by value because the lambda is called later, from steps.
            if (eng::Time::frameCount() == 1) h->startRoutine(h->Once(wait, "w"));
        };
    } else {
        h->startRoutine(h->Once(wait, "w"));
    }
    steps(200);
    if (c.resumeFrame == 0) {
        EXPECT_TRUE(h->resumedAt.empty());
    } else {
        EXPECT_EQ(h->resumedAt, Frames{c.resumeFrame});
    }
}

using WK = eng::WaitKind;
// Frames here last 1/60 s, so 0.5 s is 30 frames: frame 30 when started beforehand, 1 + 30 = 31
// from frame 1's update. Half speed doubles that to 60 and double speed halves it to 15, while
// realtime waits ignore the scale. A zero or negative wait needs no clock movement, so it ends in
// the next frame even when time is stopped.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"Scaled", WK::Scaled, 0.5, 1.0f, false, 30},
                      WaitCase{"ScaledFromUpdate", WK::Scaled, 0.5, 1.0f, true, 31},
                      WaitCase{"ScaledOneFrameLong", WK::Scaled, 1.0 / 60, 1.0f, true, 2},
                      WaitCase{"ScaledZero", WK::Scaled, 0.0, 1.0f, false, 1},
                      WaitCase{"ScaledZeroFromUpdate", WK::Scaled, 0.0, 1.0f, true, 2},
                      WaitCase{"ScaledNegative", WK::Scaled, -1.0, 1.0f, true, 2},
                      WaitCase{"ScaledAtHalfSpeed", WK::Scaled, 0.5, 0.5f, false, 60},
                      WaitCase{"ScaledAtDoubleSpeed", WK::Scaled, 0.5, 2.0f, false, 15},
                      WaitCase{"ScaledWhileStopped", WK::Scaled, 0.5, 0.0f, false, 0},
                      WaitCase{"ScaledZeroWhileStopped", WK::Scaled, 0.0, 0.0f, true, 2},
                      WaitCase{"Realtime", WK::Realtime, 0.5, 1.0f, false, 30},
                      WaitCase{"RealtimeWhileStopped", WK::Realtime, 0.5, 0.0f, false, 30},
                      WaitCase{"RealtimeAtDoubleSpeed", WK::Realtime, 0.5, 2.0f, true, 31},
                      WaitCase{"NextFrame", WK::NextFrame, 0.0, 1.0f, true, 2},
                      WaitCase{"NextFrameWhileStopped", WK::NextFrame, 0.0, 0.0f, false, 1},
                      WaitCase{"EndOfFrameFromUpdate", WK::EndOfFrame, 0.0, 1.0f, true, 1},
                      WaitCase{"FixedStepWhileStopped", WK::FixedStep, 0.0, 0.0f, false, 0},
                      WaitCase{"FixedStepFromUpdate", WK::FixedStep, 0.0, 1.0f, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateAndDrawingOncePerFrame) {
    auto* h = host();
    w.addPhaseHook(eng::FramePhase::Draw, [] { trace("draw"); });
    w.addPhaseHook(eng::FramePhase::EndOfFrame, [] { trace("endOfFrameHook"); });
    // Waits again from within the end-of-frame pass. Three ticks in three frames show that a wait
    // begun during that pass is left for the next frame; otherwise this loop would resume without
    // end.
    h->startRoutine(h->Ticker(eng::endOfFrame()));
    h->doUpdate = [h] {
        if (eng::Time::frameCount() == 1) h->startRoutine(h->Once(eng::endOfFrame(), "e"));
    };
    steps(3);
    // Routines waiting for the end of the frame go on before the hooks of that phase run.
    EXPECT_EQ(tracedIn(1), (Strings{"update", "e.before", "lateUpdate", "draw", "e.after", "endOfFrameHook"}));
    EXPECT_EQ(h->ticks, 3) << "waiting again from the end of a frame means the end of the next one";
}

TEST_F(RoutineTest, FixedStepResumesOncePerFixedStepWithTheFixedDelta) {
    auto* h = host();
    std::vector<float> deltas;
    h->startRoutine(h->Ticker(eng::fixedStep()));
    w.addPhaseHook(eng::FramePhase::PhysicsStep, [&] { deltas.push_back(eng::Time::deltaTime()); });
    // Frames of 0.05 s hold two and a half fixed steps of 0.02 s. The remainder carries over, so
    // frames get 2, 3, 2 and 3 steps, ten in all.
    steps(4, 0.05f);
    EXPECT_EQ(h->ticks, 10);
    EXPECT_EQ(deltas.size(), 10u);
    EXPECT_EQ(h->resumedAt, (Frames{1, 1, 2, 2, 2, 3, 3, 4, 4, 4}));
}

TEST_F(RoutineTest, UntilGoesOnAtOnceWhenTrueElseInTheFrameItBecomesTrue) {
    auto* h = host();
    bool open = true;
    h->startRoutine(h->Once(eng::until([&] { return open; }), "already"));
    // A condition that already holds does not suspend the routine, so both marks are there before
    // any frame.
    EXPECT_EQ(traced(), (Strings{"already.before", "already.after"}));

    // Must be closed before the second routine starts, or that one would run straight through as
    // well.
    open = false;
    int checks = 0;
    h->startRoutine(h->Once(eng::until([&] {
                                ++checks;
                                return open;
                            }),
                            "later"));
    h->doUpdate = [&] {
        if (eng::Time::frameCount() == 5) open = true;
    };
    steps(8);
    EXPECT_EQ(h->resumedAt, (Frames{0, 5})) << "checked after the updates of frame 5, which opened it";
    // One check at the start plus one in each of frames 1 to 5 makes six; frames 6 to 8 add none.
    EXPECT_EQ(checks, 6) << "once when it was reached, then once per frame until true";
}

TEST_F(RoutineTest, ANestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    auto* h = host();
    eng::RoutineHandle r = h->startRoutine(h->Outer());
    EXPECT_EQ(traced(), (Strings{"outer.begin", "inner.begin"}));
    steps(4);
    Strings routineOnly;
    // The host also traces its own update and lateUpdate each frame, which would bury the order
    // being tested.
    for (const auto& e : traceLog())
        if (e.what != "update" && e.what != "lateUpdate")
            routineOnly.push_back('f' + std::to_string(e.frame) + " " + e.what);
    // Two waits in inner lead to frame 2, where middle and deep begin without delay; the one wait
    // in deep leads to frame 3, where all three remaining routines end together.
    EXPECT_EQ(routineOnly, (Strings{"f0 outer.begin", "f0 inner.begin", "f2 inner.end", "f2 outer.middle",
                                    "f2 middle.begin", "f2 deep.begin", "f3 deep.end", "f3 middle.end", "f3 outer.end"}));
    EXPECT_FALSE(h->isRoutineRunning(r));
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheOneItAwaits) {
    auto* h = host();
    eng::RoutineHandle r = h->startRoutine(h->Outer());
    // After one frame inner still has a wait to go, so the stop hits while the outer routine is
    // suspended on it.
    steps(1);
    h->stopRoutine(r);
    steps(5);
    EXPECT_EQ(tracedFor("inner.end"), Strings{});
    EXPECT_EQ(tracedFor("outer."), Strings{"outer.begin"});
}

// Switching the object off (itself or through a parent) ends its routines for good, and so
// does destroying the component; switching only the component off does not.
enum class Cut { DisableComponent, DeactivateObject, DeactivateParent, DestroyComponent };

struct CutCase {
    const char* name;
    Cut cut;
    bool survives;
};

class RoutineCutTest : public CoreTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RoutineCutTest, WhatEndsARoutine) {
    const CutCase& c = GetParam();
    eng::GameObject* parent = eng::GameObject::create("Parent");
    TestRoutineHost* h = host("H", parent);
    // Tells after the cut whether the component still exists, so that h is not used once it has
    // been destroyed.
    eng::Ref<TestRoutineHost> ref(h);
    eng::RoutineHandle r = h->startRoutine(h->Ticker(eng::nextFrame()));
    steps(3);
    ASSERT_EQ(h->ticks, 3);
    switch (c.cut) {
    case Cut::DisableComponent: h->setEnabled(false); break;
    case Cut::DeactivateObject: h->gameObject().setActive(false); break;
    case Cut::DeactivateParent: parent->setActive(false); break;
    case Cut::DestroyComponent: eng::destroy(h); break;
    }
    // Asked before any further frame, so the cut must take effect within the call itself. A
    // destroyed host is left out because h may no longer be used.
    if (c.cut != Cut::DestroyComponent) {
        EXPECT_EQ(h->isRoutineRunning(r), c.survives) << "decided inside the call";
    }
    steps(3);
    // Switch everything back on: a stopped routine stays stopped.
    if (ref) {
        ref->setEnabled(true);
        ref->gameObject().setActive(true);
        parent->setActive(true);
        steps(3);
        // A surviving routine ticks 3 times before the cut, 3 while its component is disabled and
        // 3 after, making 9; an ended one stays at 3.
        EXPECT_EQ(ref->ticks, c.survives ? 9 : 3);
        EXPECT_EQ(ref->isRoutineRunning(r), c.survives);
    } else {
        EXPECT_FALSE(c.survives);
        // Destroying the host must also clear its routine from the scheduler.
        EXPECT_EQ(w.routines().size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, RoutineCutTest,
                         ::testing::Values(CutCase{"DisableComponent", Cut::DisableComponent, true},
                                           CutCase{"DeactivateObject", Cut::DeactivateObject, false},
                                           CutCase{"DeactivateParent", Cut::DeactivateParent, false},
                                           CutCase{"DestroyComponent", Cut::DestroyComponent, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAnErrorAndRunsNothing) {
    eng::GameObject* parent = eng::GameObject::create("Parent");
    TestRoutineHost* h = host("H", parent);
    parent->setActive(false);
    eng::LogCapture log;
    eng::RoutineHandle r = h->startRoutine(h->Once(eng::nextFrame(), "r"));
    // A refused start returns an empty handle, and the error names the object.
    EXPECT_FALSE(r);
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "'H'"));
    // Switching the parent back on shows that the refused routine was dropped, not put off.
    parent->setActive(true);
    steps(2);
    EXPECT_EQ(tracedFor("r."), Strings{}) << "not even the part before the first wait";
    EXPECT_EQ(w.routines().size(), 0u);
}

TEST_F(RoutineTest, StoppingTakesEffectAtOnceEvenForARoutineDueInTheSameFrame) {
    auto* h = host();
    eng::RoutineHandle a = h->startRoutine(h->Ticker(eng::wait(0.5)));
    eng::RoutineHandle b = h->startRoutine(h->Ticker(eng::wait(0.5)));
    eng::RoutineHandle c = h->startRoutine(h->Ticker(eng::wait(0.5)));
    (void)c;
    // Frame 30 makes all three due; the update of that frame comes first and stops one.
    h->doUpdate = [&] {
        if (eng::Time::frameCount() == 30) h->stopRoutine(b);
    };
    steps(30);
    // ticks is shared by the three routines, so 2 means that a and c resumed and b did not.
    EXPECT_EQ(h->ticks, 2);
    EXPECT_FALSE(h->isRoutineRunning(b));
    EXPECT_TRUE(h->isRoutineRunning(a));

    h->doUpdate = [&] {
        // a and c began their second wait in frame 30, so they are due again in frame 60; the
        // update of that frame stops them first and ticks stays at 2.
        if (eng::Time::frameCount() == 60) h->stopAllRoutines();
    };
    steps(30);
    EXPECT_EQ(h->ticks, 2);
    EXPECT_EQ(w.routines().size(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopAnotherThatIsDueLaterInTheSamePass) {
    auto* h = host();
    eng::RoutineHandle victim;
    // Started before its victim so that it is resumed first when both waits of 0.1 s run out in
    // the same frame.
    h->startRoutine(h->Stopper(&victim));
    victim = h->startRoutine(h->Ticker(eng::wait(0.1)));
    steps(10);
    EXPECT_EQ(tracedFor("stopper"), Strings{"stopper"});
    // The victim was already due in that pass, so the pass must notice the stop before resuming
    // it.
    EXPECT_EQ(h->ticks, 0);
}

} // namespace
} // namespace coretest
