// Scene and prefab documents: every field type read from JSON, references by path, prefab
// instances with overrides, instantiation and clones, event lists, and broken content that
// fails with one clear error and leaves nothing behind.
#include "CoreTestSupport.h"

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Document.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"

namespace coretest {

// The values are spelled out because documents can give an enum as a number, and one that does not
// fit is refused (see ModeTooBig below).
enum class TestDocMode { Off = 0, Slow = 1, Fast = 2 };

// A plain struct nested in a component, used both singly and in a list. The member order matters,
// since the clone test fills it by position.
struct TestDocRecord {
    int a = 0;
    std::string b;
    eng::Ref<eng::GameObject> where;
    // The names given here are the JSON keys, and they reappear in error paths such as
    // 'TestDocAll.records[1].a'.
    static void reflect(eng::RecordReflector<TestDocRecord>& r) {
        r.field("a", &TestDocRecord::a).field("b", &TestDocRecord::b).field("where", &TestDocRecord::where);
    }
};

// The target of event calls: a method for each argument kind.
class TestDocOther : public eng::Behaviour {
    RS_COMPONENT(TestDocOther, eng::Behaviour)
public:
    // Registers methods and no fields: an event call finds its method by these names, and a name
    // not listed makes the document fail to load, as the EventMethod case shows.
    static void reflect(eng::Reflector<TestDocOther>& r) {
        r.method("Add", &TestDocOther::Add)
            .method("Say", &TestDocOther::Say)
            .method("Scale", &TestDocOther::Scale)
            .method("Flag", &TestDocOther::Flag)
            .method("Bump", &TestDocOther::Bump);
    }
    // What the calls leave behind for the tests to read. None of it is registered as a field.
    int total = 0;
    std::string said;
    float scaled = 0;
    bool flagged = false;
    int bumps = 0;
    // Adds instead of assigning, so a call made twice, or one that reached the wrong object, shows
    // in the sum.
    void Add(int n) { total += n; }
    void Say(std::string s) { said = std::move(s); }
    void Scale(float f) { scaled = f; }
    void Flag(bool b) { flagged = b; }
    void Bump() { ++bumps; }
    // Leaves a trace entry under the object's name, which lets a test prove that nothing woke
    // after a failed load.
    void awake() override { trace(gameObject().name() + ".awake"); }
};
RS_REGISTER_COMPONENT(TestDocOther)

// A field of every kind the loader reads.
class TestDocAll : public eng::Behaviour {
    RS_COMPONENT(TestDocAll, eng::Behaviour)
public:
    // Each name is the key the loader accepts for that member. A misspelled key is an error and is
    // not skipped, as the UnknownField case checks.
    static void reflect(eng::Reflector<TestDocAll>& r) {
        r.field("flag", &TestDocAll::flag)
            .field("count", &TestDocAll::count)
            .field("big", &TestDocAll::big)
            .field("speed", &TestDocAll::speed)
            .field("ratio", &TestDocAll::ratio)
            .field("mode", &TestDocAll::mode)
            .field("label", &TestDocAll::label)
            .field("size", &TestDocAll::size)
            .field("offset", &TestDocAll::offset)
            .field("tint", &TestDocAll::tint)
            .field("hexTint", &TestDocAll::hexTint)
            .field("turn", &TestDocAll::turn)
            .field("steps", &TestDocAll::steps)
            .field("records", &TestDocAll::records)
            .field("maybe", &TestDocAll::maybe)
            .field("absent", &TestDocAll::absent)
            .field("target", &TestDocAll::target)
            .field("other", &TestDocAll::other)
            .field("shot", &TestDocAll::shot)
            .field("rec", &TestDocAll::rec)
            .field("onDone", &TestDocAll::onDone);
    }
    // The defaults differ from the values the fixture scene is checked for, so a field the loader
    // passed over would fail its comparison.
    bool flag = false;
    int count = 0;
    // Needs 64 bits: the fixture's 5000000000 does not fit in 32.
    int64_t big = 0;
    float speed = 0;
    double ratio = 0;
    TestDocMode mode = TestDocMode::Off;
    std::string label;
    glm::vec2 size{0};
    glm::vec3 offset{0};
    glm::vec4 tint{0};
    glm::vec4 hexTint{0};
    // glm takes w first, so this is the rotation that turns nothing.
    glm::quat turn{1, 0, 0, 0};
    std::vector<int> steps;
    std::vector<TestDocRecord> records;
    std::optional<float> maybe;
    // Starts with a value, unlike maybe, so that ignoring a null in the document would leave a
    // visible 4.
    std::optional<int> absent = 4;
    eng::Ref<eng::GameObject> target;
    eng::Ref<TestDocOther> other;
    eng::Prefab shot;
    TestDocRecord rec;
    eng::EventList onDone;

    // Waking and enabling are traced separately, because a component that is loaded disabled gets
    // the first and not the second.
    void awake() override { trace(gameObject().name() + ".awake"); }
    void onEnable() override { trace(gameObject().name() + ".onEnable"); }
};
RS_REGISTER_COMPONENT(TestDocAll)

namespace {

using Strings = std::vector<std::string>;
using DocumentTest = ContentTest;

::testing::AssertionResult loadFixture(const std::string& name) {
    // Collects what the load logs so that a failure can show the reasons in the test output. A
    // capture held by the caller still receives the same lines, which the broken-document test
    // relies on to count errors.
    eng::LogCapture log;
    if (eng::SceneManager::loadSceneFile(fixtureScene(name).string(), name, -1)) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << name << " did not load:";
    for (const auto& line : log.lines()) failure << "\n  " << line.text;
    return failure;
}

// A missing object is recorded as a failure but the test goes on, since a fatal assertion cannot
// be used in a function that returns a value. The caller gets null and needs its own ASSERT if it
// must stop there.
eng::GameObject* at(const char* path) {
    eng::GameObject* o = eng::GameObject::findByPath(path, true);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

TEST_F(DocumentTest, EveryFieldKindIsReadFromTheDocument) {
    ASSERT_TRUE(loadFixture("TestDocScene"));
    eng::GameObject* holder = at("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->tag(), "TestCoreTag");
    EXPECT_EQ(holder->layer(), 9);
    EXPECT_EQ(holder->transform().localPosition(), glm::vec3(1, 2, 3));
    // Compared with a tolerance because the angle is worked out from a stored rotation.
    EXPECT_NEAR(holder->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(holder->transform().localScale(), glm::vec3(2));

    auto* c = holder->getComponent<TestDocAll>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    // Filtered by object name, because the other objects in the scene leave traces too.
    EXPECT_EQ(tracedFor("Holder."), Strings{"Holder.awake"}) << "a component loaded disabled wakes but does not enable";
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, -7);
    EXPECT_EQ(c->big, 5000000000LL);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_DOUBLE_EQ(c->ratio, 0.125);
    EXPECT_EQ(c->mode, TestDocMode::Fast);
    EXPECT_EQ(c->label, "hello");
    EXPECT_EQ(c->size, glm::vec2(1, 2));
    EXPECT_EQ(c->offset, glm::vec3(3, 4, 5));
    EXPECT_EQ(c->tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_NEAR(c->hexTint.r, 1.0f, 1e-6f);
    // Two hex digits make one channel: 128 of 255 is about 0.502. The alpha must come out as fully
    // opaque.
    EXPECT_NEAR(c->hexTint.g, 128.0f / 255, 1e-6f);
    EXPECT_NEAR(c->hexTint.b, 0.0f, 1e-6f);
    EXPECT_NEAR(c->hexTint.a, 1.0f, 1e-6f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of comparing the components.
    EXPECT_NEAR(std::abs(glm::dot(c->turn, eng::math::eulerToQuat({0, 90, 0}))), 1.0f, 1e-5f);
    EXPECT_EQ(c->steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(c->records.size(), 2u);
    EXPECT_EQ(c->records[0].a, 1);
    EXPECT_EQ(c->records[0].b, "x");
    EXPECT_EQ(c->records[0].where.get(), at("Targets/B")) << "a reference inside a record in a list";
    EXPECT_EQ(c->records[1].a, 2);
    EXPECT_FALSE(c->records[1].where);
    EXPECT_EQ(c->maybe, std::optional<float>(1.5f));
    EXPECT_EQ(c->absent, std::nullopt) << "null clears an optional that had a default";
    EXPECT_EQ(c->target.get(), at("Targets/A/Deep"));
    // A reference typed as a component resolves to the component on the object, not to the object
    // itself.
    EXPECT_EQ(c->other.get(), at("Targets/A")->getComponent<TestDocOther>());
    // The path is kept relative to the content folder and without a file extension.
    EXPECT_EQ(c->shot.path(), "prefabs/TestDocTurret");
    EXPECT_EQ(c->rec.a, 9);
    EXPECT_EQ(c->rec.b, "r");
    EXPECT_EQ(c->onDone.calls().size(), 6u);
}

TEST_F(DocumentTest, AnEventListCallsMethodsWithTheirArgumentsAndSetsObjectsActive) {
    ASSERT_TRUE(loadFixture("TestDocScene"));
    auto* c = at("Holder")->getComponent<TestDocAll>();
    auto* a = at("Targets/A")->getComponent<TestDocOther>();
    eng::GameObject* b = at("Targets/B");
    int listened = 0;
    // A listener added from code runs alongside the calls listed in the document.
    c->onDone.addListener([&] { ++listened; });
    // Opened after the load, so the final check covers only what invoke() logs.
    eng::LogCapture log;
    c->onDone.invoke();
    EXPECT_EQ(a->total, 7);
    EXPECT_EQ(a->said, "hi");
    EXPECT_FLOAT_EQ(a->scaled, 0.5f);
    EXPECT_TRUE(a->flagged);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(listened, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DocumentTest, PrefabInstancesTakeTheirOverridesAndKeepTheirReferencesToThemselves) {
    ASSERT_TRUE(loadFixture("TestDocScene"));
    // T1 carries overrides and T2 does not, yet inside both of them references must lead to that
    // instance's own parts, never to the other's.
    for (const char* name : {"T1", "T2"}) {
        SCOPED_TRACE(name);
        eng::GameObject* root = at(name);
        ASSERT_NE(root, nullptr);
        eng::GameObject* barrel = &root->transform().find("Barrel")->gameObject();
        auto* rootAll = root->getComponent<TestDocAll>();
        auto* barrelAll = barrel->getComponent<TestDocAll>();
        EXPECT_EQ(rootAll->target.get(), &root->transform().find("Barrel/Tip")->gameObject());
        EXPECT_EQ(rootAll->other.get(), root->getComponent<TestDocOther>());
        EXPECT_EQ(barrelAll->target.get(), root) << "\".\" is the instance's own root";
        EXPECT_EQ(barrelAll->other.get(), root->getComponent<TestDocOther>());
    }
    eng::GameObject* t1 = at("T1");
    eng::GameObject* t2 = at("T2");
    EXPECT_EQ(t1->tag(), "Enemy");
    EXPECT_EQ(t2->tag(), "Untagged");
    EXPECT_EQ(t1->transform().position(), glm::vec3(10, 0, 0));
    auto* b1 = t1->transform().find("Barrel")->gameObject().getComponent<TestDocAll>();
    auto* b2 = t2->transform().find("Barrel")->gameObject().getComponent<TestDocAll>();
    EXPECT_FLOAT_EQ(b1->speed, 3.0f);
    EXPECT_EQ(b1->label, "long");
    EXPECT_FALSE(b1->gameObject().activeSelf());
    // T2 serves as the control: its values are the prefab's own, which shows that T1's overrides
    // did not leak into the shared prefab.
    EXPECT_FLOAT_EQ(b2->speed, 1.0f);
    EXPECT_EQ(b2->label, "barrel");
    EXPECT_TRUE(b2->gameObject().activeSelf());
    EXPECT_EQ(b1->transform().localPosition(), glm::vec3(0, 1, 0)) << "what is not overridden comes from the prefab";
}

TEST_F(DocumentTest, InstantiatingAPrefabWakesItInsideTheCall) {
    eng::Prefab prefab("prefabs/TestDocTurret");
    eng::GameObject* parent = eng::GameObject::create("Parent");
    // Moves the parent off the origin so that world and local positions differ. The position
    // passed below is meant in world space, so the child's local z becomes 3 - 5 = -2. Read as
    // local, it would put the object at z = 8.
    parent->transform().setPosition({0, 0, 5});
    eng::GameObject* a = eng::instantiate(prefab, glm::vec3(1, 2, 3), eng::math::eulerToQuat({0, 90, 0}), parent);
    eng::GameObject* b = eng::instantiate(prefab);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The root has two components that trace waking but only TestDocAll traces enabling, so each
    // instance gives two wakes and then one enable. No world step has run, so the hooks must have
    // run inside instantiate().
    EXPECT_EQ(tracedFor("Turret."), (Strings{"Turret.awake", "Turret.awake", "Turret.onEnable", "Turret.awake",
                                             "Turret.awake", "Turret.onEnable"}));
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_NEAR(glm::length(a->transform().position() - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(a->getComponent<TestDocAll>()->target.get(), &a->transform().find("Barrel/Tip")->gameObject());
    EXPECT_EQ(b->getComponent<TestDocAll>()->target.get(), &b->transform().find("Barrel/Tip")->gameObject());
    EXPECT_EQ(a->transform().find("Barrel")->gameObject().getComponent<TestDocAll>()->other.get(),
              a->getComponent<TestDocOther>());
}

TEST_F(DocumentTest, ABrokenPrefabInstantiatesNothingAndSaysWhy) {
    // Counted before the attempt, so objects built and then abandoned would show as a difference
    // afterwards.
    size_t objects = w.objectCount();
    eng::LogCapture log;
    EXPECT_EQ(eng::instantiate(eng::Prefab("prefabs/TestDocBrokenRef")), nullptr);
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "TestDocBrokenRef.json"));
    // The message has to lead an author to the spot: the file, the path of the object inside the
    // prefab, and the component with its field.
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "'Broken/Part'"));
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "TestDocAll.target"));
    EXPECT_EQ(w.objectCount(), objects);
    // No hook may have run, so a bad reference has to be found before anything in the prefab
    // wakes.
    EXPECT_TRUE(traced().empty());
}

TEST_F(DocumentTest, ACloneRemapsReferencesInsideItAndKeepsThoseOutside) {
    eng::GameObject* outside = eng::GameObject::create("Outside");
    auto* outsideOther = outside->addComponent<TestDocOther>();
    eng::GameObject* orig = eng::GameObject::create("Orig");
    eng::GameObject* part = eng::GameObject::create("Part", orig);
    auto* partOther = part->addComponent<TestDocOther>();
    auto* all = orig->addComponent<TestDocAll>();
    all->speed = 4;
    all->target = part;
    all->other = outsideOther;
    // One record points at the cloned object itself and one outside it, so both rules are also
    // tried inside a list of records.
    all->records = {TestDocRecord{1, "self", orig}, TestDocRecord{2, "out", outside}};
    auto& calls = all->onDone.calls();
    // The amounts 1 and 10 differ so that the totals at the end tell which target received which
    // call.
    calls.push_back(eng::EventCall{part, "TestDocOther", "Add", eng::json::array({1})});
    calls.push_back(eng::EventCall{outside, "TestDocOther", "Add", eng::json::array({10})});
    (void)partOther;

    eng::LogCapture log;
    eng::GameObject* clone = eng::instantiate(*orig);
    ASSERT_NE(clone, nullptr) << (log.lines().empty() ? std::string() : log.lines().front().text);
    EXPECT_EQ(clone->name(), "Orig(Clone)");
    eng::GameObject* clonePart = &clone->transform().find("Part")->gameObject();
    // Without this check the later comparisons could pass on the original part.
    ASSERT_NE(clonePart, part);
    auto* c = clone->getComponent<TestDocAll>();
    EXPECT_FLOAT_EQ(c->speed, 4.0f);
    EXPECT_EQ(c->target.get(), clonePart);
    EXPECT_EQ(c->other.get(), outsideOther);
    ASSERT_EQ(c->records.size(), 2u);
    // A reference to the root being cloned becomes a reference to the clone's root.
    EXPECT_EQ(c->records[0].where.get(), clone);
    EXPECT_EQ(c->records[1].where.get(), outside);
    EXPECT_EQ(all->target.get(), part) << "the original is untouched";

    c->onDone.invoke();
    // Event targets follow the same rule as fields: the call aimed at the part now reaches the
    // clone's part, the original part stays at 0, and the outside object receives its 10.
    EXPECT_EQ(clonePart->getComponent<TestDocOther>()->total, 1);
    EXPECT_EQ(partOther->total, 0);
    EXPECT_EQ(outsideOther->total, 10);
}

// Each document has one fault. The load fails with one error that names the file, the object
// and the field; the current scene stays, nothing of the broken one is left and nothing in it
// woke up.
struct BrokenCase {
    // Completes the fixture's file name after "TestBroken" and also names the test, so it must be
    // unique and made only of letters, digits or underscores.
    const char* scene;
    // Pieces of text that must all be in the single error, in any order.
    Strings mentions;
};

// ContentTest supplies the world and the fixture folder, while the parameter interface adds only
// GetParam(), so the two bases do not both bring in a test class.
class DocumentBrokenTest : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(DocumentBrokenTest, FailsWithOneErrorAndLeavesNothingBehind) {
    const BrokenCase& c = GetParam();
    // Stands for the scene that is already running and must come through the failed load
    // untouched.
    eng::GameObject* keep = eng::GameObject::create("Keep");
    keep->addComponent<TestDocOther>();
    // The reference, unlike the raw pointer, can be tested later to learn whether the object is
    // still alive.
    eng::Ref<eng::GameObject> keepRef(keep);
    std::string sceneBefore = eng::SceneManager::activeSceneName();
    size_t objects = w.objectCount();
    size_t components = w.componentCount();
    // Counts live engine objects apart from the world's own totals, so an object that was created
    // but never joined the world is noticed as well.
    size_t live = eng::Object::liveCount();
    // Drops the trace left by Keep waking, so the later check for an empty trace speaks only of
    // the broken document.
    traceLog().clear();

    eng::LogCapture log;
    std::string name = std::string("TestBroken") + c.scene;
    EXPECT_FALSE(loadFixture(name));
    // Must stop the test on failure, because the next line reads the first captured line.
    ASSERT_EQ(log.count(eng::LogLevel::Error), 1);
    const std::string& error = log.lines().front().text;
    EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' in: " << error;

    EXPECT_TRUE(keepRef);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), sceneBefore);
    EXPECT_EQ(w.objectCount(), objects);
    EXPECT_EQ(w.componentCount(), components);
    EXPECT_EQ(eng::Object::liveCount(), live);
    EXPECT_EQ(eng::GameObject::findByPath("Before", true), nullptr);
    EXPECT_TRUE(traced().empty());
    // Runs two frames so that anything the failed load had put off, such as a scene change, would
    // happen now and take Keep with it.
    steps(2);
    EXPECT_TRUE(keepRef);
}

// Most cases expect the object path and the field in quotes. A document that cannot be parsed or
// is nested too deep has no object to blame, so there only the reason is expected. DeepPrefab must
// name the prefab's file in addition to the scene's, which the test body checks for each case. The
// function at the end turns the scene name into the test name, so a failure reads as UnknownField
// and not as a number.
INSTANTIATE_TEST_SUITE_P(
    Faults, DocumentBrokenTest,
    ::testing::Values(BrokenCase{"UnknownComponent", {"'Root/Child'", "components", "TestDocNoSuchType"}},
                      BrokenCase{"UnknownField", {"'Root/Child'", "'TestDocAll.spede'"}},
                      BrokenCase{"WrongType", {"'Root/Child'", "'TestDocAll.count'", "\"three\""}},
                      BrokenCase{"NestedWrongType", {"'Root/Child'", "'TestDocAll.records[1].a'"}},
                      BrokenCase{"Reference", {"'Root/Child'", "'TestDocAll.target'", "Root/Nowhere"}},
                      BrokenCase{"ReferencedComponent", {"'Root/Child'", "'TestDocAll.other'", "TestDocOther"}},
                      BrokenCase{"EventMethod", {"'Root/Child'", "'TestDocAll.onDone[0]'", "Nope"}},
                      BrokenCase{"EventArgs", {"'Root/Child'", "'TestDocAll.onDone[0]'", "Add"}},
                      BrokenCase{"EventSetActive", {"'Root/Child'", "'TestDocAll.onDone[0]'", "SetActive"}},
                      BrokenCase{"Prefab", {"'Root/Child'", "prefab", "TestDocNoSuchPrefab"}},
                      BrokenCase{"Tag", {"'Root/Child'", "'tag'", "NoSuchTag"}},
                      BrokenCase{"Malformed", {"not valid JSON"}},
                      // Values a hostile or careless document may hold: each is refused, never
                      // wrapped, turned infinite or allowed to exhaust the stack.
                      BrokenCase{"CountTooBig", {"'Root/Child'", "'TestDocAll.count'", "integer in range"}},
                      BrokenCase{"ModeTooBig", {"'Root/Child'", "'TestDocAll.mode'", "enumeration number"}},
                      BrokenCase{"SpeedBeyondFloat", {"'Root/Child'", "'TestDocAll.speed'", "finite number"}},
                      BrokenCase{"ReferenceAsObject", {"'Root/Child'", "'TestDocAll.target'", "reference path"}},
                      BrokenCase{"FarPosition", {"'Root/Child'", "position", "must be from -100000 to 100000, got -1e+08"}},
                      BrokenCase{"NumberOverflow", {"not valid JSON"}},
                      BrokenCase{"DeepNesting", {"nested deeper than 64 levels"}},
                      BrokenCase{"DeepPrefab", {"TestDocDeep.json", "nested deeper than 64 levels"}}),
    [](const auto& info) { return std::string(info.param.scene); });

} // namespace
} // namespace coretest
