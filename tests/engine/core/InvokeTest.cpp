// Delayed calls by name: when they fire, what time they follow, what keeps or drops them.
#include "CoreTestSupport.h"

#include "engine/core/Invoker.h"
#include "engine/core/Log.h"

namespace coretest {

// Notes the frame of every call it receives by name.
class TestInvTarget : public eng::Behaviour {
    RS_COMPONENT(TestInvTarget, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TestInvTarget>& r) {
        r.method("Ping", &TestInvTarget::Ping).method("Pong", &TestInvTarget::Pong).method("Take", &TestInvTarget::Take);
    }
    std::vector<unsigned long long> pings, pongs;
    // An invoke to make from the first update, to see calls made inside a frame.
    double delayFromUpdate = -100.0;

    void Ping() { pings.push_back(eng::Time::frameCount()); }
    void Pong() { pongs.push_back(eng::Time::frameCount()); }
    void Take(int) {}
    void update() override {
        if (delayFromUpdate > -100.0) invoke("Ping", delayFromUpdate);
        delayFromUpdate = -100.0;
    }
};
RS_REGISTER_COMPONENT(TestInvTarget)

namespace {

using Frames = std::vector<unsigned long long>;
using InvokeTest = CoreTest;

TestInvTarget* target(const char* name = "T", eng::GameObject* parent = nullptr) {
    return eng::GameObject::create(name, parent)->addComponent<TestInvTarget>();
}

// A call made in frame 1's update at game time 1/60 fires in the first later frame whose
// time has reached the due time; a delay of zero or less means the next frame.
struct DelayCase {
    double delay;
    unsigned long long frame;
};

class InvokeDelayTest : public CoreTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelayTest, FiresInTheFirstFrameThatReachesTheDueTime) {
    auto* t = target();
    t->delayFromUpdate = GetParam().delay;
    steps(40);
    EXPECT_EQ(t->pings, Frames{GetParam().frame});
}

INSTANTIATE_TEST_SUITE_P(Delays, InvokeDelayTest,
                         ::testing::Values(DelayCase{0.0, 2}, DelayCase{-3.0, 2}, DelayCase{1.0 / 60, 2},
                                           DelayCase{0.1, 7}, DelayCase{0.5, 31}));

TEST_F(InvokeTest, ACallMadeBetweenFramesWithNoDelayFiresInTheNextFrame) {
    auto* t = target();
    t->invoke("Ping", 0.0);
    steps(1);
    EXPECT_EQ(t->pings, Frames{1});
    t->invoke("Ping", -1.0);
    steps(2);
    EXPECT_EQ(t->pings, (Frames{1, 2}));
}

TEST_F(InvokeTest, RepeatedCallsFireAfterTheDelayThenEveryInterval) {
    auto* t = target();
    t->invokeRepeating("Ping", 0.5, 0.25);
    steps(100);
    EXPECT_EQ(t->pings, (Frames{30, 45, 60, 75, 90}));
    EXPECT_TRUE(t->isInvoking("Ping"));
}

TEST_F(InvokeTest, NoCallFiresWhileTheTimeScaleIsZero) {
    auto* t = target();
    steps(1);
    eng::Time::setTimeScale(0.0f);
    t->invoke("Ping", 0.0);
    t->invoke("Ping", 0.1);
    t->invokeRepeating("Pong", 0.0, 0.05);
    steps(120);
    EXPECT_TRUE(t->pings.empty());
    EXPECT_TRUE(t->pongs.empty());
    EXPECT_TRUE(t->isInvoking());

    eng::Time::setTimeScale(1.0f);
    steps(6);
    // Back at scale 1 from frame 122: the zero delays fire at once, the 0.1 s one 0.1 s on.
    EXPECT_EQ(t->pings, (Frames{122, 127}));
    EXPECT_EQ(t->pongs.front(), 122u);
}

// Calls survive a disabled component and an inactive object; they are dropped with the
// component, whether it goes alone or with its object.
enum class Change { DisableComponent, DeactivateObject, DeactivateParent, DestroyComponent, DestroyObject, DestroyParent };

struct KeepCase {
    const char* name;
    Change change;
    bool keepsFiring;
};

class InvokeKeepTest : public CoreTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(InvokeKeepTest, CallsFollowTheComponentNotItsActivity) {
    const KeepCase& c = GetParam();
    eng::GameObject* parent = eng::GameObject::create("Parent");
    TestInvTarget* t = target("T", parent);
    eng::Ref<TestInvTarget> ref(t);
    t->invokeRepeating("Ping", 0.1, 0.1);
    t->invoke("Pong", 0.5);
    steps(1);
    switch (c.change) {
    case Change::DisableComponent: t->setEnabled(false); break;
    case Change::DeactivateObject: t->gameObject().setActive(false); break;
    case Change::DeactivateParent: parent->setActive(false); break;
    case Change::DestroyComponent: eng::destroy(t); break;
    case Change::DestroyObject: eng::destroy(&t->gameObject()); break;
    case Change::DestroyParent: eng::destroy(parent); break;
    }
    steps(60);
    if (c.keepsFiring) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->pings, (Frames{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
        EXPECT_EQ(ref->pongs, Frames{30});
        EXPECT_TRUE(ref->isInvoking("Ping"));
    } else {
        EXPECT_FALSE(ref);
        EXPECT_EQ(eng::World::current().invoker().size(), 0u) << "nothing pending is left for a component that is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, InvokeKeepTest,
                         ::testing::Values(KeepCase{"DisableComponent", Change::DisableComponent, true},
                                           KeepCase{"DeactivateObject", Change::DeactivateObject, true},
                                           KeepCase{"DeactivateParent", Change::DeactivateParent, true},
                                           KeepCase{"DestroyComponent", Change::DestroyComponent, false},
                                           KeepCase{"DestroyObject", Change::DestroyObject, false},
                                           KeepCase{"DestroyParent", Change::DestroyParent, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvokeTest, CancellingTouchesOnlyThatComponentAndThatName) {
    eng::GameObject* o = eng::GameObject::create("Both");
    auto* a = o->addComponent<TestInvTarget>();
    auto* b = o->addComponent<TestInvTarget>(); // same type, same object: still its own calls
    for (TestInvTarget* t : {a, b}) {
        t->invoke("Ping", 0.1);
        t->invoke("Pong", 0.1);
    }
    a->cancelInvoke("Ping");
    EXPECT_FALSE(a->isInvoking("Ping"));
    EXPECT_TRUE(a->isInvoking("Pong"));
    EXPECT_TRUE(b->isInvoking("Ping"));
    steps(10);
    EXPECT_TRUE(a->pings.empty());
    EXPECT_EQ(a->pongs.size(), 1u);
    EXPECT_EQ(b->pings.size(), 1u);
    EXPECT_EQ(b->pongs.size(), 1u);

    for (TestInvTarget* t : {a, b}) {
        t->invokeRepeating("Ping", 0.1, 0.1);
        t->invoke("Pong", 0.1);
    }
    a->cancelInvoke();
    EXPECT_FALSE(a->isInvoking());
    EXPECT_TRUE(b->isInvoking());
    steps(10);
    EXPECT_TRUE(a->pings.empty());
    EXPECT_EQ(a->pongs.size(), 1u);
    EXPECT_EQ(b->pings.size(), 2u);
    EXPECT_EQ(b->pongs.size(), 2u);
}

TEST_F(InvokeTest, AnUnknownMethodOrOneWithArgumentsSchedulesNothing) {
    auto* t = target();
    for (const char* name : {"Missing", "Take"}) {
        eng::LogCapture log;
        t->invoke(name, 0.0);
        t->invokeRepeating(name, 0.0, 1.0);
        EXPECT_EQ(log.count(eng::LogLevel::Error), 2) << name;
    }
    EXPECT_FALSE(t->isInvoking());
}

} // namespace
} // namespace coretest
