// The clock: fixed steps of 0.02 s that catch up with scaled time (capped per frame), time
// scale 0, the frame delta inside a fixed step, and game time held for the whole frame.
#include "CoreTestSupport.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Log.h"

namespace coretest {

// Counts and samples the clock in every phase it takes part in.
class TestTimeProbe : public eng::Behaviour {
    RS_COMPONENT(TestTimeProbe, eng::Behaviour)
public:
    // Makes the method callable by name, which invoke("Sample", ...) in the phase test relies on.
    static void reflect(eng::Reflector<TestTimeProbe>& r) { r.method("Sample", &TestTimeProbe::Sample); }

    int fixedUpdates = 0;
    int updates = 0;
    int lateUpdates = 0;
    // Filled from two places, fixedUpdate and a routine waiting on fixed steps, so with such a
    // routine running each step adds two entries.
    std::vector<float> fixedDeltas;
    std::vector<float> updateDeltas;
    std::vector<double> timesThisFrame; // Time::time() read in every phase of the last frame

    void fixedUpdate() override {
        ++fixedUpdates;
        fixedDeltas.push_back(eng::Time::deltaTime());
        sampleTime();
    }
    void update() override {
        ++updates;
        updateDeltas.push_back(eng::Time::deltaTime());
        sampleTime();
    }
    void lateUpdate() override {
        ++lateUpdates;
        sampleTime();
    }
    void Sample() { sampleTime(); }
    void sampleTime() { timesThisFrame.push_back(eng::Time::time()); }

    // Waits first and samples after, and never ends by itself. The awaiter is taken by value so
    // that it lives in the coroutine's own frame and can be awaited again on every turn.
    eng::Routine SampleEvery(eng::WaitAwaiter wait) {
        for (;;) {
            co_await wait;
            sampleTime();
            // Routines waiting on other phases resume outside the fixed step, where the delta is
            // the frame's, and would spoil the list.
            if (wait.kind == eng::WaitKind::FixedStep) fixedDeltas.push_back(eng::Time::deltaTime());
        }
    }
};
RS_REGISTER_COMPONENT(TestTimeProbe)

namespace {

using TimeTest = CoreTest;

// Fixed steps per frame for a frame time and a time scale: the fixed clock advances in steps
// of 0.02 scaled seconds while it is behind, and no frame feeds it more than 1/3 s.
struct FixedCase {
    const char* name;
    float dt;
    float scale;
    // Its length also decides how many frames the test runs.
    std::vector<int> stepsPerFrame;
};

class TimeFixedStepTest : public CoreTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(TimeFixedStepTest, FixedStepsCatchUpWithScaledTime) {
    const FixedCase& c = GetParam();
    eng::Time::setTimeScale(c.scale);
    auto* p = eng::GameObject::create("Clock")->addComponent<TestTimeProbe>();
    std::vector<int> got;
    for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
        // The probe's counter runs on over the whole test, so the steps of a single frame are the
        // difference across it.
        int before = p->fixedUpdates;
        w.step(c.dt);
        got.push_back(p->fixedUpdates - before);
    }
    EXPECT_EQ(got, c.stepsPerFrame);
    EXPECT_EQ(p->updates, static_cast<int>(c.stepsPerFrame.size())) << "every frame updates once, whatever the scale";
    for (float d : p->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
}

// The running total is the number of whole 0.02 s steps in the scaled time so far. At 0.05 s a
// frame, the times 0.05, 0.10, 0.15 and 0.20 give totals of 2, 5, 7 and 10, hence 2, 3, 2, 3. The
// remainder carries over between frames. A frame of 0.25 s at double speed asks for 0.5 s and is
// cut to 1/3 s, which gives 16 steps, then 17 once the remainders add up.
INSTANTIATE_TEST_SUITE_P(
    Frames, TimeFixedStepTest,
    ::testing::Values(FixedCase{"Sixtieth", 1.0f / 60, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1}},
                      FixedCase{"TwoAndAHalfPerFrame", 0.05f, 1.0f, {2, 3, 2, 3}},
                      FixedCase{"HalfSpeed", 0.05f, 0.5f, {1, 1, 1, 2}},
                      FixedCase{"DoubleSpeed", 1.0f / 60, 2.0f, {1, 2, 2, 1, 2, 2}},
                      FixedCase{"LongFrameIsCappedAtAThird", 1.0f, 1.0f, {16, 17, 17}},
                      FixedCase{"CapAppliesToScaledTime", 0.25f, 2.0f, {16, 17, 17}},
                      FixedCase{"Stopped", 0.05f, 0.0f, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cap touches only game time. The unscaled clock takes the full second, while game time goes
// from 0 to 1/3 and then to about 0.433 after the short frame.
TEST_F(TimeTest, ALongFrameDropsWhatIsBeyondTheCap) {
    w.step(1.0f);
    EXPECT_NEAR(eng::Time::time(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(eng::Time::deltaTime(), 1.0f / 3, 1e-6f);
    EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 1.0f);
    EXPECT_NEAR(eng::Time::unscaledTime(), 1.0, 1e-9);
    w.step(0.1f);
    EXPECT_NEAR(eng::Time::time(), 1.0 / 3 + 0.1, 1e-6) << "nothing of the long frame is made up later";
}

TEST_F(TimeTest, AtScaleZeroFramesGoOnWithoutGameTime) {
    auto* p = eng::GameObject::create("Clock")->addComponent<TestTimeProbe>();
    steps(3);
    double before = eng::Time::time();
    eng::Time::setTimeScale(0.0f);
    int fixedBefore = p->fixedUpdates;
    steps(30);
    EXPECT_EQ(p->fixedUpdates, fixedBefore);
    EXPECT_EQ(p->updates, 33);
    EXPECT_EQ(p->lateUpdates, 33);
    // Exact comparison is right here, as a stopped clock must not drift by even a rounding error
    // over the thirty frames.
    EXPECT_EQ(eng::Time::time(), before);
    EXPECT_EQ(eng::Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), kFrame);
    EXPECT_NEAR(eng::Time::unscaledTime(), 33 * kFrame, 1e-5);
    EXPECT_EQ(p->updateDeltas.back(), 0.0f);
}

TEST_F(TimeTest, InsideAFixedStepTheFrameDeltaIsTheFixedDelta) {
    eng::Time::setTimeScale(0.5f);
    auto* p = eng::GameObject::create("Clock")->addComponent<TestTimeProbe>();
    std::vector<float> hookDeltas;
    // The hook runs once per fixed step, not once per frame, and so sees the delta that code in
    // the physics phase would read.
    w.addPhaseHook(eng::FramePhase::PhysicsStep, [&] { hookDeltas.push_back(eng::Time::deltaTime()); });
    p->startRoutine(p->SampleEvery(eng::fixedStep()));
    // Four frames of 0.05 s at half speed make 0.1 s of game time, which is five fixed steps,
    // while each update sees 0.025 s.
    steps(4, 0.05f);
    ASSERT_EQ(p->fixedDeltas.size(), 10u) << "five fixed updates and five fixed-step routine resumes";
    for (float d : p->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    ASSERT_EQ(hookDeltas.size(), 5u);
    for (float d : hookDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    for (float d : p->updateDeltas) EXPECT_FLOAT_EQ(d, 0.025f);
    EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.025f) << "outside the step it reads the frame's delta again";
}

TEST_F(TimeTest, GameTimeIsTheSameInEveryPhaseOfAFrame) {
    auto* p = eng::GameObject::create("Clock")->addComponent<TestTimeProbe>();
    p->startRoutine(p->SampleEvery(eng::nextFrame()));
    p->startRoutine(p->SampleEvery(eng::fixedStep()));
    p->startRoutine(p->SampleEvery(eng::endOfFrame()));
    w.addPhaseHook(eng::FramePhase::Animation, [p] { p->sampleTime(); });
    w.addPhaseHook(eng::FramePhase::EndOfFrame, [p] { p->sampleTime(); });
    double previous = 0.0;
    for (int frame = 1; frame <= 5; ++frame) {
        // Cleared before each step, so that the samples compared below all belong to one frame.
        p->timesThisFrame.clear();
        // Queued anew for each frame. The call must run inside the step, because a sample taken
        // right here would still read the previous frame's time.
        p->invoke("Sample", 0.0);
        w.step(0.05f); // two or three fixed steps: the fixed clock moves, game time does not
        // Guards the comparison below, which would prove little with few samples. Two fixed steps
        // can give eleven: two each from fixedUpdate and the fixed-step routine, and one each from
        // the seven other sources.
        ASSERT_GE(p->timesThisFrame.size(), 9u);
        // A set of exact doubles, so even the smallest difference between two phases makes a
        // second entry.
        std::set<double> distinct(p->timesThisFrame.begin(), p->timesThisFrame.end());
        EXPECT_EQ(distinct.size(), 1u) << "frame " << frame;
        EXPECT_GT(*distinct.begin(), previous);
        EXPECT_EQ(*distinct.begin(), eng::Time::time()) << "the time read after the frame is the frame's time";
        previous = *distinct.begin();
    }
    EXPECT_NEAR(previous, 0.25, 1e-6);
}

TEST_F(TimeTest, ATimeScaleBelowZeroOrNotANumberIsRefused) {
    // A value other than the normal speed of 1, so that keeping the old scale can be told apart
    // from falling back to 1.
    eng::Time::setTimeScale(0.5f);
    // NaN compares false with everything, so a plain test for values below zero would let it
    // through, and infinity passes such a test as well.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        eng::LogCapture log;
        eng::Time::setTimeScale(bad);
        EXPECT_EQ(log.count(eng::LogLevel::Error), 1) << bad;
        EXPECT_EQ(eng::Time::timeScale(), 0.5f) << bad;
    }
}

} // namespace
} // namespace coretest
