// Messages by name: who receives them, and how the payload picks one handler of a name.
#include "CoreTestSupport.h"

#include <sstream>

#include "engine/core/Log.h"

namespace coretest {

// A damage-pack-like record, and how an int amount becomes one.
struct TestMsgPack {
    float damage = 0;
    int source = -1;
};
// Has no PayloadFromInt specialization, which makes it the counterpart to TestMsgPack: an int
// payload must not reach a handler that takes this record.
struct TestMsgPlainRecord {
    int value = 0;
};

} // namespace coretest

// Lets an int payload reach a TestMsgPack handler: 5 arrives as damage 5 with source -1. It stands
// ahead of the receivers because a specialization must be declared before the first use that would
// instantiate the general template.
template <>
struct eng::PayloadFromInt<coretest::TestMsgPack> {
    static coretest::TestMsgPack make(int amount) { return coretest::TestMsgPack{static_cast<float>(amount), -1}; }
};

namespace coretest {
namespace {
// Default stream formatting drops trailing zeros, so 5 reads the same from an int or a float and
// only the kind tells which handler ran.
std::string formatted(const char* kind, double v) {
    std::ostringstream s;
    s << kind << " " << v;
    return s.str();
}
} // namespace

// One receiver class per set of "Hit" handlers; each writes "<kind> <value>" to the trace.
#define RS_TEST_MSG_RECEIVER(Name, ...)                                                    \
    class Name : public eng::Behaviour {                                                   \
        RS_COMPONENT(Name, eng::Behaviour)                                                 \
    public:                                                                                \
        static void reflect(eng::Reflector<Name>& r) { __VA_ARGS__; }                       \
        void HitNone() { trace("none"); }                                                  \
        void HitFloat(float v) { trace(formatted("float", v)); }                           \
        void HitInt(int v) { trace(formatted("int", v)); }                                 \
        void HitPack(TestMsgPack p) { trace(formatted("pack", p.damage)); }                \
        void HitPlain(TestMsgPlainRecord p) { trace(formatted("plain", p.value)); }       \
    };                                                                                     \
    RS_REGISTER_COMPONENT(Name)

// Every receiver class has all five methods, but sendMessage can find just those registered in
// reflect, so the argument list is what sets the classes apart. TestMsgAll leaves out HitPlain.
RS_TEST_MSG_RECEIVER(TestMsgAll, r.handler("Hit", &TestMsgAll::HitNone)
                                     .handler("Hit", &TestMsgAll::HitFloat)
                                     .handler("Hit", &TestMsgAll::HitInt)
                                     .handler("Hit", &TestMsgAll::HitPack))
RS_TEST_MSG_RECEIVER(TestMsgNoneOnly, r.handler("Hit", &TestMsgNoneOnly::HitNone))
RS_TEST_MSG_RECEIVER(TestMsgFloatOnly, r.handler("Hit", &TestMsgFloatOnly::HitFloat))
RS_TEST_MSG_RECEIVER(TestMsgIntOnly, r.handler("Hit", &TestMsgIntOnly::HitInt))
RS_TEST_MSG_RECEIVER(TestMsgPackOnly, r.handler("Hit", &TestMsgPackOnly::HitPack))
RS_TEST_MSG_RECEIVER(TestMsgFloatNone, r.handler("Hit", &TestMsgFloatNone::HitFloat).handler("Hit", &TestMsgFloatNone::HitNone))
RS_TEST_MSG_RECEIVER(TestMsgPackFloat, r.handler("Hit", &TestMsgPackFloat::HitPack).handler("Hit", &TestMsgPackFloat::HitFloat))
RS_TEST_MSG_RECEIVER(TestMsgPackNone, r.handler("Hit", &TestMsgPackNone::HitPack).handler("Hit", &TestMsgPackNone::HitNone))
RS_TEST_MSG_RECEIVER(TestMsgPlainOnly, r.handler("Hit", &TestMsgPlainOnly::HitPlain))

#undef RS_TEST_MSG_RECEIVER

// Handles no message at all.
class TestMsgSilent : public eng::Behaviour {
    RS_COMPONENT(TestMsgSilent, eng::Behaviour)
};
RS_REGISTER_COMPONENT(TestMsgSilent)

namespace {

using Strings = std::vector<std::string>;
using MessageTest = CoreTest;

// Stands for a payload in the parameter table. payloadOf turns it into the value to send and
// sentName into part of the test name, so a new entry needs a case in both.
enum class Sent { None, Float, Int, Pack, Plain };

// The numbers differ per kind, so a trace line shows which payload arrived. 2.5 also has a
// fraction, which a detour through int would lose.
eng::Payload payloadOf(Sent s) {
    switch (s) {
    case Sent::None: return {};
    case Sent::Float: return eng::Payload(2.5f);
    case Sent::Int: return eng::Payload(5);
    case Sent::Pack: return eng::Payload(TestMsgPack{7.0f, 2});
    case Sent::Plain: return eng::Payload(TestMsgPlainRecord{3});
    }
    return {};
}

// These words end up in test names, where gtest accepts only letters, digits and underscores.
const char* sentName(Sent s) {
    switch (s) {
    case Sent::None: return "Nothing";
    case Sent::Float: return "Float";
    case Sent::Int: return "Int";
    case Sent::Pack: return "Pack";
    case Sent::Plain: return "Plain";
    }
    return "";
}

struct PickCase {
    const char* receiver;
    Sent sent;
    Strings expected; // at most one handler runs
};

class MessagePickTest : public CoreTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(MessagePickTest, ThePayloadPicksOneHandler) {
    const PickCase& c = GetParam();
    // The table knows the receiver only by name, so its type is looked up in the registry that
    // RS_REGISTER_COMPONENT fills. The asserts stop the test before a null result is used.
    const eng::TypeInfo* type = eng::ComponentRegistry::find(c.receiver);
    ASSERT_NE(type, nullptr);
    eng::GameObject* o = eng::GameObject::create("R");
    ASSERT_NE(o->addComponent(*type), nullptr);
    // Capturing starts after the setup, so the emptiness check below speaks for sendMessage alone:
    // a payload that fits no handler is not an error.
    eng::LogCapture log;
    o->sendMessage("Hit", payloadOf(c.sent));
    EXPECT_EQ(traced(), c.expected);
    EXPECT_TRUE(log.lines().empty());
}

// Test names are built from receiver and payload, with the TestMsg prefix cut off by substr(7), as
// in All_GetsNothing. They must be unique, so a receiver and payload pair may appear once only.
INSTANTIATE_TEST_SUITE_P(
    Payloads, MessagePickTest,
    ::testing::Values(
        // The exact kind first.
        PickCase{"TestMsgAll", Sent::None, {"none"}}, PickCase{"TestMsgAll", Sent::Float, {"float 2.5"}},
        PickCase{"TestMsgAll", Sent::Int, {"int 5"}}, PickCase{"TestMsgAll", Sent::Pack, {"pack 7"}},
        PickCase{"TestMsgFloatNone", Sent::Float, {"float 2.5"}},
        // An int amount: a float handler, else a record handler that can take an int.
        PickCase{"TestMsgFloatOnly", Sent::Int, {"float 5"}}, PickCase{"TestMsgFloatNone", Sent::Int, {"float 5"}},
        PickCase{"TestMsgPackFloat", Sent::Int, {"float 5"}}, PickCase{"TestMsgPackOnly", Sent::Int, {"pack 5"}},
        PickCase{"TestMsgPackNone", Sent::Int, {"pack 5"}}, PickCase{"TestMsgPlainOnly", Sent::Int, {}},
        // A handler without a payload takes whatever no other handler of the name takes.
        PickCase{"TestMsgNoneOnly", Sent::None, {"none"}}, PickCase{"TestMsgNoneOnly", Sent::Float, {"none"}},
        PickCase{"TestMsgNoneOnly", Sent::Int, {"none"}}, PickCase{"TestMsgNoneOnly", Sent::Pack, {"none"}},
        PickCase{"TestMsgFloatNone", Sent::Pack, {"none"}}, PickCase{"TestMsgPackNone", Sent::Float, {"none"}},
        PickCase{"TestMsgPackNone", Sent::Plain, {"none"}},
        // Nothing fits: nothing runs.
        PickCase{"TestMsgIntOnly", Sent::Float, {}}, PickCase{"TestMsgFloatOnly", Sent::None, {}},
        PickCase{"TestMsgPackOnly", Sent::Float, {}}, PickCase{"TestMsgPackOnly", Sent::Plain, {}},
        PickCase{"TestMsgPlainOnly", Sent::Plain, {"plain 3"}}),
    [](const auto& info) { return std::string(info.param.receiver).substr(7) + "_Gets" + sentName(info.param.sent); });

TEST_F(MessageTest, ReachesEveryComponentWithAHandlerEnabledOrNot) {
    for (int count : {1, 3, 20}) {
        // Each round builds a fresh object in the same world, so the trace of the previous round
        // has to go first.
        traceLog().clear();
        eng::GameObject* o = eng::GameObject::create("R");
        // Comes first on the object, so delivery has to carry on past a component that has no
        // handler.
        o->addComponent<TestMsgSilent>();
        for (int i = 0; i < count; ++i) {
            auto* r = o->addComponent<TestMsgFloatOnly>();
            // Switches off every second receiver: with three, the middle one. All of them are
            // still expected in the trace.
            if (i % 2 == 1) r->setEnabled(false);
        }
        o->sendMessage("Hit", eng::Payload(1.0f));
        // Round brackets pick the constructor that makes count copies of the text.
        EXPECT_EQ(traced(), Strings(static_cast<size_t>(count), "float 1")) << count << " receivers";
    }
}

TEST_F(MessageTest, AnInactiveObjectReceivesNothing) {
    eng::GameObject* parent = eng::GameObject::create("Parent");
    eng::GameObject* self = eng::GameObject::create("Self", parent);
    self->addComponent<TestMsgNoneOnly>();
    // Tries both ways of being inactive, first the object's own switch and then the parent's; one
    // check after both sends covers them.
    self->setActive(false);
    self->sendMessage("Hit");
    self->setActive(true);
    parent->setActive(false);
    self->sendMessage("Hit");
    EXPECT_TRUE(traced().empty());
    parent->setActive(true);
    // The single "none" proves that the handler does work and that the two earlier messages were
    // dropped, not kept for later.
    self->sendMessage("Hit");
    EXPECT_EQ(traced(), Strings{"none"});
}

TEST_F(MessageTest, NoHandlerMeansNothingHappensAndNothingIsLogged) {
    eng::GameObject* o = eng::GameObject::create("R");
    // This receiver has handlers, but none under the name sent, while the silent one has none
    // whatever the name.
    o->addComponent<TestMsgAll>();
    o->addComponent<TestMsgSilent>();
    eng::LogCapture log;
    o->sendMessage("NoSuchMessage", eng::Payload(3));
    // Covers an object to which no component has been added.
    eng::GameObject::create("Empty")->sendMessage("Hit", eng::Payload(3));
    EXPECT_TRUE(traced().empty());
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace coretest
