// Scene loading: by name without regard to case or by build index, at the start of the next
// frame; asynchronous progress and held activation; survivors; unknown and broken scenes.
#include "CoreTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace coretest {

// Drives the scene manager through its immediate, next-frame and async loads and checks the result
// from outside. The probe component writes each hook it receives to a shared trace under its
// object's name, and the tests read that trace to learn which scene ran, when it was torn down and
// in what order. The fixture makes TestSceneA current, runs one frame and empties the trace, so
// entries seen later come from the test itself. Deferred and async loads need further steps before
// their outcome can be checked, while loadSceneNow can be checked right after the call.
class TestSceneProbe : public eng::Behaviour {
    RS_COMPONENT(TestSceneProbe, eng::Behaviour)
public:
    void awake() override { note("awake"); }
    void update() override { note("update"); }
    void onDestroy() override { note("onDestroy"); }

private:
    // Entries read like "AThing.update", which is the form the lookups below search for.
    void note(const char* hook) { trace(gameObject().name() + "." + hook); }
};
RS_REGISTER_COMPONENT(TestSceneProbe)

namespace {

using Strings = std::vector<std::string>;

class SceneLoadTest : public ContentTest {
protected:
    // The step lets the first scene's awake and first update happen before the trace is cleared,
    // so update counts in the tests start from zero. The check is an EXPECT because gtest's fatal
    // assertions cannot be used in a constructor.
    SceneLoadTest() {
        EXPECT_TRUE(eng::SceneManager::loadSceneNow("TestSceneA"));
        steps(1);
        traceLog().clear();
    }
    static bool exists(const char* name) { return eng::GameObject::findByPath(name, true) != nullptr; }
};

// One way of asking for the same scene. When name is set, index is ignored, which is why the named
// cases carry -1.
struct ByCase {
    const char* name; // nullptr: by build index
    int index;
};

class SceneLoadByTest : public SceneLoadTest, public ::testing::WithParamInterface<ByCase> {};

TEST_P(SceneLoadByTest, TheLoadCompletesAtTheStartOfTheNextFrame) {
    const ByCase& c = GetParam();
    // A Ref rather than a raw pointer, because it turns false once its object is destroyed and can
    // still be tested after the load.
    eng::Ref<eng::GameObject> old(eng::GameObject::find("AThing"));
    if (c.name) eng::SceneManager::loadScene(c.name);
    else eng::SceneManager::loadScene(c.index);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneA") << "nothing changes inside the call";
    EXPECT_TRUE(old);
    EXPECT_FALSE(exists("BThing"));

    steps(1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneB") << "the build list's spelling";
    EXPECT_EQ(eng::SceneManager::activeSceneBuildIndex(), 1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(exists("BThing"));
    // The fixture's step was frame 1, so the step that completes the load is frame 2.
    Strings frame = tracedIn(2);
    EXPECT_EQ(indexOf(frame, "AThing.update"), -1) << "the old scene was gone before the updates";
    // indexOf gives -1 for a missing entry, so this comparison alone would pass if the old object
    // had never been destroyed. The next check rules that out, and together they also require
    // BThing.awake to be present.
    EXPECT_LT(indexOf(frame, "AThing.onDestroy"), indexOf(frame, "BThing.awake"));
    EXPECT_GE(indexOf(frame, "AThing.onDestroy"), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, SceneLoadByTest,
                         ::testing::Values(ByCase{"TestSceneB", -1}, ByCase{"testsceneb", -1}, ByCase{"TESTSCENEB", -1},
                                           ByCase{nullptr, 1}),
                         [](const auto& info) {
                             // The index case has a null name, from which no std::string may be
                             // built, so it gets a fixed label.
                             return info.param.name ? std::string(info.param.name) : std::string("BuildIndex");
                         });

TEST_F(SceneLoadTest, AnAsyncLoadReportsProgressUpToNinetyPercentThenOneWhenActive) {
    auto op = eng::SceneManager::loadSceneAsync("testscenebig");
    ASSERT_TRUE(op);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    std::vector<float> seen;
    int frames = 0;
    // The bound of 30 frames makes a load that never finishes fail the assertion below instead of
    // hanging the test.
    while (!op->isDone() && frames < 30) {
        steps(1);
        ++frames;
        // The frame that finishes the load also switches scenes, so the checks for a load still
        // under way must not run on it.
        if (op->isDone()) break;
        seen.push_back(op->progress());
        EXPECT_LE(op->progress(), 0.9f);
        EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneA");
        EXPECT_FALSE(exists("Big0")) << "nothing of a scene in the making can be found";
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneBig");
    EXPECT_TRUE(exists("Big19"));
    EXPECT_FALSE(exists("AThing"));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 2u) << "twenty roots are built over more than one frame";
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.front(), 0.0f);
    // The old scene is gone before the updates of the activating frame. If the load is done after
    // four steps, AThing has updated three times.
    EXPECT_EQ(static_cast<int>(tracedFor("AThing.update").size()), frames - 1) << "the old scene ran meanwhile";
}

// Thirty frames is the same bound that the previous test gives this scene to load completely, so
// here only the cleared flag can be holding it back.
TEST_F(SceneLoadTest, HeldActivationWaitsAtNinetyPercent) {
    auto op = eng::SceneManager::loadSceneAsync(2);
    op->allowSceneActivation = false;
    steps(30);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneA");
    EXPECT_FALSE(exists("Big0"));
    EXPECT_EQ(tracedFor("Big0."), Strings{}) << "built but not woken";

    // Setting the flag activates nothing by itself. The next step does, and the new objects get
    // both awake and their first update within that one frame.
    op->allowSceneActivation = true;
    steps(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneBig");
    EXPECT_EQ(tracedFor("Big0."), (Strings{"Big0.awake", "Big0.update"}));
}

TEST_F(SceneLoadTest, RootsMarkedToSurviveComeThroughWithTheirChildren) {
    eng::GameObject* keeper = eng::GameObject::create("Keeper");
    eng::GameObject* keeperChild = eng::GameObject::create("KeeperChild", keeper);
    eng::dontDestroyOnLoad(keeper);
    // Nested hangs below AThing, which is not marked, so the refused call leaves it to be
    // destroyed along with its parent.
    eng::GameObject* nested = eng::GameObject::create("Nested", eng::GameObject::find("AThing"));
    eng::LogCapture log;
    eng::dontDestroyOnLoad(nested);
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 1) << "only roots can survive";
    eng::Ref<eng::GameObject> refs[] = {keeper, keeperChild, nested, eng::GameObject::find("Survivor"),
                                        eng::GameObject::find("Survivor/SurvivorChild")};

    ASSERT_TRUE(eng::SceneManager::loadSceneNow("TestSceneB"));
    EXPECT_TRUE(refs[0]);
    EXPECT_TRUE(refs[1]);
    EXPECT_FALSE(refs[2]);
    EXPECT_TRUE(refs[3]) << "marked in the scene document";
    EXPECT_TRUE(refs[4]);
    // Comparing pointers shows that these are the same objects as before, not copies rebuilt under
    // the same names.
    EXPECT_EQ(eng::GameObject::find("Keeper/KeeperChild"), keeperChild);
    EXPECT_EQ(eng::GameObject::find("SurvivorChild"), refs[4].get());
    // No entry at all means the survivors were neither destroyed nor woken a second time by the
    // load.
    EXPECT_EQ(tracedFor("Survivor"), Strings{});
    steps(1);
    EXPECT_EQ(tracedFor("SurvivorChild."), Strings{"SurvivorChild.update"}) << "and it goes on running";
}

TEST_F(SceneLoadTest, ADeveloperSceneLoadsByNameEveryWayWithoutJoiningTheBuildList) {
    EXPECT_EQ(eng::SceneManager::sceneCountInBuildSettings(), 4);
    EXPECT_EQ(eng::Project::buildIndexOf("TestSceneDev"), -1);
    eng::LogCapture log;
    eng::SceneManager::loadScene("testscenedev");
    steps(1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneDev") << "the list's spelling";
    EXPECT_EQ(eng::SceneManager::activeSceneBuildIndex(), -1);
    EXPECT_TRUE(exists("DevThing"));

    // Going back to TestSceneA removes DevThing, so that finding it again proves the next way of
    // loading worked and not the previous one.
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("TestSceneA"));
    auto op = eng::SceneManager::loadSceneAsync("TestSceneDev");
    for (int i = 0; i < 10 && !op->isDone(); ++i) steps(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_TRUE(exists("DevThing"));

    ASSERT_TRUE(eng::SceneManager::loadSceneNow("TestSceneA"));
    EXPECT_TRUE(eng::SceneManager::loadSceneNow("TESTSCENEDEV"));
    EXPECT_TRUE(exists("DevThing"));
    EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

TEST_F(SceneLoadTest, AnUnknownSceneLogsAnErrorAndTheCurrentSceneStays) {
    eng::LogCapture log;
    eng::SceneManager::loadScene("NoSuchScene");
    eng::SceneManager::loadScene(99);
    // Even for an unknown scene the caller gets an operation it can query, already done and failed
    // before any frame has run.
    auto op = eng::SceneManager::loadSceneAsync("NoSuchScene");
    EXPECT_FALSE(eng::SceneManager::loadSceneNow("NoSuchScene"));
    // One error for each of the four calls, including the build index that is out of range.
    EXPECT_EQ(log.count(eng::LogLevel::Error), 4);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "'NoSuchScene'"));
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    steps(2);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneA");
    EXPECT_TRUE(exists("AThing"));
    EXPECT_EQ(tracedFor("AThing.update").size(), 2u);
}

// Both ways of loading run in the same world without a reset, so anything the first failure left
// behind would also upset the second pass.
TEST_F(SceneLoadTest, ABrokenSceneDocumentKeepsTheCurrentScene) {
    size_t objects = w.objectCount();
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "next frame");
        eng::LogCapture log;
        std::shared_ptr<eng::AsyncOperation> op;
        if (async) op = eng::SceneManager::loadSceneAsync("TestSceneBroken");
        else eng::SceneManager::loadScene("TestSceneBroken");
        steps(5);
        // Fatal, since the next line takes the last log entry and would be undefined on an empty
        // log. Exactly one error after five frames also shows that the failed load is not retried.
        ASSERT_EQ(log.count(eng::LogLevel::Error), 1);
        const std::string& error = log.lines().back().text;
        EXPECT_NE(error.find("TestSceneBroken.json"), std::string::npos) << error;
        EXPECT_NE(error.find("'Bad'"), std::string::npos) << error;
        EXPECT_NE(error.find("TestSceneNoSuchComponent"), std::string::npos) << error;
        if (op) {
            EXPECT_TRUE(op->isDone());
            EXPECT_TRUE(op->failed());
        }
        EXPECT_EQ(eng::SceneManager::activeSceneName(), "TestSceneA");
        EXPECT_TRUE(exists("AThing"));
        EXPECT_FALSE(exists("Fine"));
        // The count catches leftovers that a lookup by name would miss, such as objects half built
        // before the bad component was reached.
        EXPECT_EQ(w.objectCount(), objects);
        EXPECT_EQ(tracedFor("Fine."), Strings{});
    }
}

} // namespace
} // namespace coretest
