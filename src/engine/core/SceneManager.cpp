/*
 * Turns a scene name or build index into the active scene, within the call, at a frame start or in
 * steps spread over frames. The synchronous routes end in buildInto, which reads and builds the
 * document in one go; the asynchronous ones queue a Job that stepJobs carries through the same
 * work in stages. Both build into a staging scene and hand it to activate, which swaps it in and
 * then tells the listeners, so a document that fails to load leaves the active scene alone. The
 * job queue, the listeners and the hook flag are shared through one process-wide State.
 */
#include "engine/core/SceneManager.h"

#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NameMatch.h"
#include "engine/core/Project.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// The id is what a listener is removed by, since std::function objects cannot be compared with
// each other.
struct Listener {
    int id;
    std::function<void(const std::string&, int)> fn;
};

// An asynchronous load in flight: parse, build a few roots per frame, resolve, activate.
struct Job {
    // Shared with the caller that started the load, so either side may let go of it first.
    std::shared_ptr<AsyncOperation> op;
    std::string name;
    // Stays -1 for a developer scene, which has no place in the build list.
    int buildIndex = -1;
    std::string file;
    json doc;
    std::unique_ptr<Scene> staging;
    // Kept for the whole job because the roots and survivors gathered over several frames are
    // needed by the later stages.
    LoadContext ctx;
    size_t next = 0;
    int stage = 0; // 0 parse, 1 build, 2 resolve, 3 waiting for activation
};

struct State {
    std::vector<Listener> listeners;
    // Ids start at 1 and the counter is not rewound by reset, so 0 names no listener.
    int nextId = 1;
    // Worked through from the front, one at a time: a job held back by allowSceneActivation also
    // holds back those queued behind it.
    std::vector<std::unique_ptr<Job>> jobs;
    // True from registering a frame-start callback until it runs, so several loads started in one
    // frame share one callback.
    bool frameHookArmed = false;
};

State& state() {
    static State s;
    return s;
}

// Counts top-level entries, not time: 20 entries take three steps, building 8, 8 and 4.
constexpr size_t kRootsPerFrame = 8;

// A scene kept for tests and tools, loaded by name without a build index (or null).
const std::string* developerScene(std::string_view name) {
    if (!Project::loaded()) Project::load();
    // The build list wins when a name is in both places, so such a scene keeps its real build
    // index.
    return Project::buildIndexOf(name) >= 0 ? nullptr : Project::developerScene(name);
}

int resolveIndex(std::string_view name) {
    if (!Project::loaded()) Project::load();
    int index = Project::buildIndexOf(name);
    if (index < 0) {
        // The answer lists what can be loaded, so a mistyped name is fixed at a glance.
        std::string scenes;
        for (const auto& s : Project::buildList()) scenes += (scenes.empty() ? "'" : ", '") + s + "'";
        Log::error("Scene '" + std::string(name) + "' couldn't be loaded: it is not in the build list of project.json (scenes: " +
                   (scenes.empty() ? std::string("none") : scenes) + ")" + closestNamesNote(name, Project::buildList()));
    }
    return index;
}

void notifyLoaded(const std::string& name, int index) {
    // A listener may add or remove listeners while it runs, which would invalidate a walk over the
    // real list. One removed during the walk is still called for this load; one added first hears
    // of the next.
    std::vector<Listener> copy = state().listeners;
    for (auto& l : copy) l.fn(name, index);
}

// Unloads the current scene, activates the staged one and marks its survivors.
void activate(Scene& staging, const std::string& name, int buildIndex, const std::vector<GameObject*>& survivors) {
    World& w = World::current();
    w.unloadActiveScene(name, buildIndex);
    // Held through Ref and tested again after activation, so a survivor that is gone by then is
    // skipped.
    std::vector<Ref<GameObject>> keep(survivors.begin(), survivors.end());
    w.activateStaged(staging);
    for (auto& s : keep)
        if (s) w.dontDestroyOnLoad(s.get());
    Log::info("Scene loaded: " + name);
    // For an asynchronous load the listeners run before its operation reports done.
    notifyLoaded(name, buildIndex);
}

std::vector<std::function<void()>>& beforeLoadHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

bool buildInto(const std::string& file, const std::string& name, int buildIndex) {
    // The hooks run before the file is read, so the document reflects whatever a hook finishes
    // writing.
    for (const auto& hook : beforeLoadHooks()) hook();
    World& w = World::current();
    auto staging = w.makeStagingScene(name);
    LoadContext ctx;
    ctx.file = file;
    try {
        json doc = Document::readFile(file);
        Document::buildScene(doc, *staging, ctx);
    } catch (const ContentError& e) {
        Log::error(std::string("Scene '") + name + "' failed to load: " + e.what());
        return false;
    }
    activate(*staging, name, buildIndex, ctx.survivors);
    return true;
}

void stepJobs();

void armFrameHook() {
    State& s = state();
    if (s.frameHookArmed) return;
    s.frameHookArmed = true;
    World::current().atFrameStart([] {
        // Cleared before stepping, because stepJobs arms the hook again while work remains; with
        // the flag still set, armFrameHook would return early and the queue would stand still.
        state().frameHookArmed = false;
        stepJobs();
    });
}

// Leaves the job queued; stepJobs removes it afterwards. A document can fail before its staging
// scene exists, hence the null test.
void failJob(Job& job, const std::string& message) {
    Log::error("Scene '" + job.name + "' failed to load: " + message);
    if (job.staging) Document::discardStaged(*job.staging);
    job.op->finish(true);
}

void stepJobs() {
    State& s = state();
    if (s.jobs.empty()) return;
    // This reference survives listeners that start more loads during activate: the vector may
    // grow, but it holds pointers and the Job itself does not move.
    Job& job = *s.jobs.front();
    bool finished = false;
    try {
        switch (job.stage) {
        case 0:
            job.doc = Document::readFile(job.file);
            job.ctx.file = job.file;
            Document::checkScene(job.doc, job.ctx);
            job.staging = World::current().makeStagingScene(job.name);
            job.stage = 1;
            job.op->setProgress(0.1f);
            break;
        case 1: {
            // The whole document is built through the same path as a synchronous load, a few
            // roots at a time so a loading bar can move.
            const json& objects = job.doc["objects"];
            size_t end = std::min(objects.size(), job.next + kRootsPerFrame);
            for (; job.next < end; ++job.next) {
                GameObject* root = Document::buildObject(objects[job.next], nullptr, *job.staging, job.ctx);
                job.ctx.roots.push_back(root);
            }
            // With 20 entries the three steps report 0.38, 0.66 and 0.8. An empty list counts as
            // fully built, which also avoids a division by zero.
            float built = objects.empty() ? 1.0f : static_cast<float>(job.next) / static_cast<float>(objects.size());
            job.op->setProgress(0.1f + 0.7f * built);
            if (job.next >= objects.size()) job.stage = 2;
            break;
        }
        case 2: {
            Document::finishScene(job.doc, job.ctx);
            job.op->setProgress(0.9f);
            job.stage = 3;
            // A load that is free to activate does so in this same step, without spending another
            // frame at 0.9.
            [[fallthrough]];
        }
        case 3:
            if (job.op->allowSceneActivation) {
                activate(*job.staging, job.name, job.buildIndex, job.ctx.survivors);
                job.op->finish(false);
                finished = true;
            }
            break;
        }
    } catch (const ContentError& e) {
        failJob(job, e.what());
        finished = true;
    }
    // Loads queued by listeners during activate went to the back, so the first entry is still this
    // job.
    if (finished) s.jobs.erase(s.jobs.begin());
    if (!s.jobs.empty()) armFrameHook();
}

std::shared_ptr<AsyncOperation> startAsync(const std::string& name, const std::string& file, int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    auto job = std::make_unique<Job>();
    job->op = op;
    job->buildIndex = buildIndex;
    job->name = name;
    job->file = file;
    state().jobs.push_back(std::move(job));
    // Nothing is read inside the call, so the caller can clear allowSceneActivation before the
    // first step.
    armFrameHook();
    return op;
}

} // namespace

void SceneManager::loadScene(std::string_view name) {
    if (const std::string* dev = developerScene(name)) {
        // The callback owns copies, because dev points into the project's data and the load runs
        // later.
        std::string file = Project::sceneFile(*dev).string(), n = *dev;
        World::current().atFrameStart([file, n] { buildInto(file, n, -1); });
        return;
    }
    int index = resolveIndex(name);
    // A negative index stops here: passing it on would log a second error for the same name.
    if (index >= 0) loadScene(index);
}

void SceneManager::loadScene(int buildIndex) {
    if (!Project::loaded()) Project::load();
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build list of project.json has " + std::to_string(Project::buildList().size()) + " scenes");
        return;
    }
    std::string name = Project::buildList()[static_cast<size_t>(buildIndex)];
    std::string file = Project::sceneFile(buildIndex).string();
    World::current().atFrameStart([file, name, buildIndex] { buildInto(file, name, buildIndex); });
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    if (const std::string* dev = developerScene(name)) return startAsync(*dev, Project::sceneFile(*dev).string(), -1);
    int index = resolveIndex(name);
    if (index < 0) {
        // An operation that is already done and failed, with progress still 0, spares polling
        // callers a null check.
        auto op = std::make_shared<AsyncOperation>();
        op->finish(true);
        return op;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    if (!Project::loaded()) Project::load();
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build list of project.json has " + std::to_string(Project::buildList().size()) + " scenes");
        auto op = std::make_shared<AsyncOperation>();
        op->finish(true);
        return op;
    }
    return startAsync(Project::buildList()[static_cast<size_t>(buildIndex)], Project::sceneFile(buildIndex).string(), buildIndex);
}

bool SceneManager::loadSceneNow(std::string_view name) {
    if (const std::string* dev = developerScene(name)) return buildInto(Project::sceneFile(*dev).string(), *dev, -1);
    int index = resolveIndex(name);
    if (index < 0) return false;
    return buildInto(Project::sceneFile(index).string(), Project::buildList()[static_cast<size_t>(index)], index);
}

// Takes the file, name and index as given, without consulting the build list.
bool SceneManager::loadSceneFile(const std::string& file, const std::string& name, int buildIndex) {
    return buildInto(file, name, buildIndex);
}

const std::string& SceneManager::activeSceneName() { return World::current().activeScene().name; }
int SceneManager::activeSceneBuildIndex() { return World::current().activeScene().buildIndex; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Project::buildList().size()); }

void SceneManager::addBeforeLoadHook(std::function<void()> fn) { beforeLoadHooks().push_back(std::move(fn)); }

int SceneManager::addSceneLoadedListener(std::function<void(const std::string&, int)> fn) {
    State& s = state();
    int id = s.nextId++;
    s.listeners.push_back(Listener{id, std::move(fn)});
    return id;
}

void SceneManager::removeSceneLoadedListener(int id) {
    auto& l = state().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const Listener& x) { return x.id == id; }), l.end());
}

// Listeners and before-load hooks stay. The flag must fall with the jobs: left true by a callback
// of an earlier World, it would keep armFrameHook from registering with the new one.
void SceneManager::reset() {
    State& s = state();
    s.jobs.clear();
    s.frameHookArmed = false;
}

} // namespace eng
