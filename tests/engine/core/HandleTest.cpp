// Handles read as empty once their object or component is destroyed, even after the slot is
// used again; lookups by name, path, tag and type see what they are asked to see.
#include "CoreTestSupport.h"

namespace coretest {

class TestHandleThing : public eng::Behaviour {
    RS_COMPONENT(TestHandleThing, eng::Behaviour)
};
RS_REGISTER_COMPONENT(TestHandleThing)

namespace {

using HandleTest = CoreTest;

// A slot index alone cannot tell the old object from a new one in the same slot. The test
// therefore forces a reuse and checks that the old handle still reads as empty by its truth value,
// by get() and by comparison.
TEST_F(HandleTest, AHandleStaysEmptyWhenItsSlotIsReused) {
    eng::GameObject* doomed = eng::GameObject::create("Doomed");
    eng::Ref<eng::GameObject> old(doomed);
    eng::Ref<TestHandleThing> oldThing(doomed->addComponent<TestHandleThing>());
    const uint32_t oldIndex = old.id().index;
    eng::destroy(doomed);
    // destroy() defers the removal to the end of a frame, so one step has to pass before the
    // handles can be empty.
    steps(1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldThing);

    std::vector<eng::Ref<eng::GameObject>> fresh;
    bool reused = false;
    // The first new object need not get the freed slot; four tries are allowed. The loop stops on
    // the match, so fresh.back() is the object that now sits in the old slot.
    for (int i = 0; i < 4 && !reused; ++i) {
        fresh.emplace_back(eng::GameObject::create("Fresh"));
        reused = fresh.back().id().index == oldIndex;
    }
    ASSERT_TRUE(reused) << "the freed slot is taken again";
    EXPECT_TRUE(fresh.back());
    EXPECT_FALSE(old) << "the old generation never names the new object";
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_FALSE(old == fresh.back());
}

TEST_F(HandleTest, AComponentHandleEmptiesWithItsComponentAndKeepsItsBaseView) {
    eng::GameObject* o = eng::GameObject::create("Holder");
    auto* thing = o->addComponent<TestHandleThing>();
    eng::Ref<TestHandleThing> ref(thing);
    // The base view is made from the typed handle, not from the raw pointer, so the conversion
    // between handle types is covered too.
    eng::Ref<eng::Behaviour> asBehaviour(ref);
    eng::Ref<eng::GameObject> owner(o);
    EXPECT_EQ(asBehaviour.get(), static_cast<eng::Behaviour*>(thing));
    eng::destroy(thing);
    steps(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(asBehaviour);
    EXPECT_TRUE(owner);
    EXPECT_EQ(o->getComponent<TestHandleThing>(), nullptr);
}

TEST_F(HandleTest, DestroyImmediateEmptiesHandlesInsideTheCall) {
    eng::GameObject* root = eng::GameObject::create("Root");
    eng::Ref<eng::GameObject> child(eng::GameObject::create("Child", root));
    eng::Ref<TestHandleThing> thing(child->addComponent<TestHandleThing>());
    // No step follows: the handles must be empty as soon as the call returns. Only the root is
    // passed in, so the empty child and component handles show that the subtree goes in the same
    // call.
    w.destroyImmediate(root);
    EXPECT_FALSE(child);
    EXPECT_FALSE(thing);
    EXPECT_EQ(w.objectCount(), 0u);
}

// Canvas -> Panel -> Button [Player]; Canvas -> Hidden (off) -> Inner [Player];
// Lone [Enemy]; Sleeping (off). Lookups skip inactive objects unless told otherwise.
class FindTest : public CoreTest {
protected:
    FindTest() {
        eng::GameObject* canvas = eng::GameObject::create("Canvas");
        eng::GameObject* panel = eng::GameObject::create("Panel", canvas);
        eng::GameObject* button = eng::GameObject::create("Button", panel);
        button->setTag("Player");
        button->addComponent<TestHandleThing>();
        eng::GameObject* hidden = eng::GameObject::create("Hidden", canvas);
        eng::GameObject* inner = eng::GameObject::create("Inner", hidden);
        inner->setTag("Player");
        inner->addComponent<TestHandleThing>();
        // Switched off after Inner is complete, so Inner keeps its own active flag and is inactive
        // only through its parent. Turning Hidden on again is then enough to bring Inner back into
        // the lookups.
        hidden->setActive(false);
        eng::GameObject::create("Lone")->setTag("Enemy");
        eng::GameObject::create("Sleeping")->setActive(false);
    }
    // A null result becomes a printable text, so a failed lookup is compared like any other
    // instead of being dereferenced.
    static std::string nameOf(const eng::GameObject* o) { return o ? o->name() : std::string("<none>"); }
};

struct FindCase {
    const char* query;
    bool byPathWithInactive; // findByPath(query, true) instead of find(query)
    const char* expected;    // "<none>" when nothing
};

class FindLookupTest : public FindTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindLookupTest, FindsWhatItShould) {
    const FindCase& c = GetParam();
    eng::GameObject* got = c.byPathWithInactive ? eng::GameObject::findByPath(c.query, true) : eng::GameObject::find(c.query);
    EXPECT_EQ(nameOf(got), c.expected);
}

// A bare name matches at any depth, as Button shows, but a path has to start at a root:
// Canvas/Panel/Button is found while Panel/Button is not. A leading slash is accepted. Asking for
// inactive objects lifts the activity rule only, so Hidden/Inner still gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Lookups, FindLookupTest,
    ::testing::Values(FindCase{"Button", false, "Button"}, FindCase{"Canvas/Panel/Button", false, "Button"},
                      FindCase{"/Canvas/Panel", false, "Panel"}, FindCase{"Inner", false, "<none>"},
                      FindCase{"Hidden", false, "<none>"}, FindCase{"Canvas/Hidden/Inner", false, "<none>"},
                      FindCase{"Sleeping", false, "<none>"}, FindCase{"Panel/Button", false, "<none>"},
                      FindCase{"Missing", false, "<none>"}, FindCase{"Canvas/Hidden/Inner", true, "Inner"},
                      FindCase{"Canvas/Hidden", true, "Hidden"}, FindCase{"Sleeping", true, "Sleeping"},
                      FindCase{"Canvas/Nope", true, "<none>"}, FindCase{"Hidden/Inner", true, "<none>"}));

TEST_F(FindTest, TagAndTypeLookupsSkipInactiveObjectsUnlessAsked) {
    EXPECT_EQ(nameOf(eng::GameObject::findWithTag("Player")), "Button");
    // Button and Inner both carry the tag; Inner is left out because its parent is off.
    EXPECT_EQ(eng::GameObject::findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(nameOf(eng::GameObject::findWithTag("Enemy")), "Lone");
    EXPECT_EQ(eng::GameObject::findWithTag("Finish"), nullptr);
    EXPECT_EQ(eng::GameObject::findObjectsOfType<TestHandleThing>().size(), 1u);
    EXPECT_EQ(eng::GameObject::findObjectsOfType<TestHandleThing>(true).size(), 2u);

    eng::GameObject::findByPath("Canvas/Hidden", true)->setActive(true);
    EXPECT_EQ(eng::GameObject::findGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(nameOf(eng::GameObject::find("Inner")), "Inner");
}

TEST_F(FindTest, LookupsSeeSurvivorsAndStopSeeingDestroyedObjects) {
    eng::GameObject* kept = eng::GameObject::create("Kept");
    eng::dontDestroyOnLoad(kept);
    EXPECT_EQ(eng::GameObject::find("Kept"), kept);
    EXPECT_EQ(eng::GameObject::findByPath("Kept", false), kept);

    eng::destroy(eng::GameObject::find("Lone"));
    steps(1);
    EXPECT_EQ(eng::GameObject::find("Lone"), nullptr);
    EXPECT_EQ(eng::GameObject::findWithTag("Enemy"), nullptr);
}

} // namespace
} // namespace coretest
