/*
 * Drives the life of objects and components, from creation through waking, starting, per-frame
 * calls and destruction. World::step advances the clock and then runs starts, fixed steps,
 * updates, delayed calls and phase hooks in a set order, and carries out due destructions last.
 * Components sit in flat lists by index; one that goes away leaves a null slot, so that a loop
 * walking the list by index is not disturbed, and compact closes the gaps at the end of the frame.
 * Activation changes collect a subtree before calling anything, because callbacks may change the
 * hierarchy or destroy objects under way.
 */
#include "engine/core/World.h"

#include <memory>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

namespace eng {
namespace {
// Each world puts itself here when made and puts the one before it back when destroyed, so nested
// worlds have to go in the reverse order of their making.
World* g_current = nullptr;

// The list is built on the first call, so a static initialiser in another source file can register
// before this file's own globals are set up.
std::vector<std::function<void(World&)>>& initializers() {
    static std::vector<std::function<void(World&)>> list;
    return list;
}
} // namespace

// The constant result lets a call stand as the initialiser of a static variable. A world that
// already exists does not get an initialiser registered later.
bool World::registerInitializer(std::function<void(World&)> init) {
    initializers().push_back(std::move(init));
    return true;
}

World::World()
    : active_(std::make_unique<Scene>()), persistent_(std::make_unique<Scene>()),
      invoker_(std::make_unique<Invoker>()), routines_(std::make_unique<RoutineScheduler>()) {
    active_->name = "Untitled";
    persistent_->name = "DontDestroyOnLoad";
    previous_ = g_current;
    // Set before the initialisers run, so that they can already reach this world through
    // current().
    g_current = this;
    SceneManager::reset();
    for (auto& init : initializers()) init(*this);
}

World::~World() {
    // Tear down without callbacks into half-destroyed state: routines first, then objects.
    routines_->clear();
    invoker_->clear();
    // These lists hold plain pointers to components that belong to the objects, so they are
    // emptied before the objects are freed.
    components_.clear();
    for (auto& list : hooked_) list.clear();
    pendingStart_.clear();
    objects_.clear();
    // Hooks go before the extensions, since a hook may hold a reference to one.
    hooks_.clear();
    // Newest first: a later layer may lean on an earlier one.
    for (auto it = extensionOrder_.rbegin(); it != extensionOrder_.rend(); ++it) extensions_.erase(*it);
    // Put back last, so that destructors run by the lines above still find this world through
    // current().
    g_current = previous_;
}

// Needs a living world; where there may be none, ask exists() first.
World& World::current() { return *g_current; }
bool World::exists() { return g_current != nullptr; }

std::vector<GameObject*> World::allRoots() const {
    std::vector<GameObject*> out = active_->roots;
    out.insert(out.end(), persistent_->roots.begin(), persistent_->roots.end());
    return out;
}

// Slots emptied during the frame stay in the list until compact runs, so its size alone would
// count too many.
size_t World::componentCount() const {
    return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; }));
}

// The scene argument matters only for a root: a child takes its parent's scene.
GameObject* World::createObject(std::string name, GameObject* parent, Scene* scene) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* o = obj.get();
    o->worldIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        o->scene_ = parent->scene_;
        o->transform_.parent_ = parent;
        parent->transform_.children_.push_back(o);
    } else {
        o->scene_ = scene ? scene : active_.get();
        o->scene_->roots.push_back(o);
    }
    // Worked out once the parent link is set, as parentActive() depends on it. It is written
    // directly, so creating an object calls no activation callbacks.
    o->activeInHierarchy_ = o->activeSelf_ && o->parentActive();
    return o;
}

void World::registerComponent(Component* c) {
    c->worldIndex_ = components_.size();
    components_.push_back(c);
    // A class without a reflection declaration of its own reads as its base's type: it may
    // override any hook.
    const TypeInfo& type = c->typeInfo();
    const uint8_t hooks = type.cppType && *type.cppType == typeid(*c) ? type.frameHooks : TypeInfo::kAllFrameHooks;
    c->frameHooks_ = hooks;
    // Bit h of the mask stands for list h: 0 is update, 1 lateUpdate, 2 fixedUpdate. A mask of 5
    // (binary 101) puts the component into lists 0 and 2. The stored index lets
    // unregisterComponent find the slot without a search.
    for (int h = 0; h < 3; ++h) {
        if (!(hooks & (1u << h))) continue;
        c->hookIndex_[h] = static_cast<uint32_t>(hooked_[h].size());
        hooked_[h].push_back(c);
    }
}

void World::unregisterComponent(Component* c) {
    // The slot must still hold this very component, so a second call changes nothing.
    if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) {
        components_[c->worldIndex_] = nullptr;
        componentsDirty_ = true;
        // Keeps the lowest hole: emptying slots 40, 12 and 30 in turn leaves 12, and compact
        // starts there.
        firstHole_[0] = std::min(firstHole_[0], c->worldIndex_);
    }
    for (int h = 0; h < 3; ++h) {
        auto& list = hooked_[h];
        if (c->hookIndex_[h] < list.size() && list[c->hookIndex_[h]] == c) {
            list[c->hookIndex_[h]] = nullptr;
            firstHole_[h + 1] = std::min<size_t>(firstHole_[h + 1], c->hookIndex_[h]);
        }
        // Larger than any list is long, so the size check above fails from now on.
        c->hookIndex_[h] = ~0u;
    }
    // The component may wait in the queue or in the batch runStarts is working through. The batch
    // took the queue over with its positions, so one index serves both, and the comparison with c
    // tells which list it belongs to. A pointer left in either would be followed after the
    // component is freed.
    size_t si = c->startIndex_;
    if (si < pendingStart_.size() && pendingStart_[si] == c) pendingStart_[si] = nullptr;
    if (startBatch_ && si < startBatch_->size() && (*startBatch_)[si] == c) (*startBatch_)[si] = nullptr;
}

// --- activation ---------------------------------------------------------------------------

void World::activateComponent(Component* c) {
    GameObject* o = c->owner_;
    // awake() runs once in a component's life. The flag is set before the call, so an activation
    // change made inside awake() does not wake it again. Queueing comes first too: components
    // woken from within awake() line up behind this one.
    if (!c->awoken_) {
        c->awoken_ = true;
        queueStart(c);
        c->awake();
        // awake() may have switched its object off or asked for its own destruction; onEnable() is
        // then left out.
        if (!o->activeInHierarchy_ || c->destroyRequested_) return;
    }
    // enabledCalled_ pairs the callbacks: onDisable() follows only an onEnable() that was called,
    // and neither comes twice in a row.
    if (c->isEnabled() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->onEnable();
    }
}

void World::deactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
}

namespace {

// The lists an activation change walks, kept between calls so that switching objects on and
// off (recycled road, pooled vehicles) allocates nothing once they have grown. A callback may
// change activation again inside the walk; each nesting level has lists of its own.
struct ActivationLists {
    // These two lists are read while callbacks run, which may destroy an object in them, so they
    // hold Refs and are checked at each use. The stack is finished before the first callback and
    // can hold plain pointers.
    std::vector<Ref<GameObject>> order;
    std::vector<GameObject*> stack;
    std::vector<Ref<GameObject>> changed;
};
// Held by pointer so that each set of lists stays where it is when a deeper level makes this
// vector grow; the outer levels still hold references to theirs.
std::vector<std::unique_ptr<ActivationLists>> activationLists;
size_t activationDepth = 0;

// Takes the lists of the present depth and gives the depth back on leaving. If an onEnable()
// called from the outer walk switches another object off, the outer walk keeps set 0 and the inner
// one uses set 1.
struct ActivationLevel {
    ActivationLists& lists;
    ActivationLevel() : lists(take()) {}
    ~ActivationLevel() { --activationDepth; }
    static ActivationLists& take() {
        if (activationDepth == activationLists.size()) activationLists.push_back(std::make_unique<ActivationLists>());
        ActivationLists& l = *activationLists[activationDepth++];
        l.order.clear();
        l.stack.clear();
        l.changed.clear();
        return l;
    }
};

} // namespace

void World::propagateActivation(GameObject* root) {
    // Collect the subtree first, then walk it; callbacks may change the hierarchy.
    ActivationLevel level;
    std::vector<Ref<GameObject>>& order = level.lists.order;
    std::vector<GameObject*>& stack = level.lists.stack;
    stack.push_back(root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.emplace_back(o);
        // Pushed in reverse so that they are popped in sibling order: a root with children A and B
        // gives root, A, everything below A, then B. Parents always precede their children.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) stack.push_back(*it);
    }
    bool becameActive = root->activeSelf_ && root->parentActive();
    if (becameActive) {
        for (auto& ref : order) {
            GameObject* o = ref.get();
            if (!o) continue;
            // The parent has been brought up to date already, as it comes earlier in the order, so
            // the child's answer can build on it.
            bool now = o->activeSelf_ && o->parentActive() && !o->destroyRequested_;
            if (now == o->activeInHierarchy_) continue;
            o->activeInHierarchy_ = now;
            if (!now) continue;
            // Walked by index with the size read anew, since awake() may add components. The walk
            // stops when a callback switches the object off.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                if (!o->activeInHierarchy_) break;
                Component* c = o->components_[i].get();
                if (!c->destroyRequested_) activateComponent(c);
            }
        }
    } else {
        // Children before parents for disable.
        std::vector<Ref<GameObject>>& changed = level.lists.changed;
        // All flags are changed before the first callback, so an onDisable() sees the whole
        // subtree as inactive already.
        for (auto& ref : order) {
            GameObject* o = ref.get();
            if (!o) continue;
            bool now = o->activeSelf_ && o->parentActive();
            if (now == o->activeInHierarchy_) continue;
            o->activeInHierarchy_ = now;
            changed.emplace_back(o);
        }
        // For root, A, B this calls B, then A, then root. Routines are stopped for each component,
        // even one whose onEnable() was never called.
        for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
            GameObject* o = it->get();
            if (!o) continue;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                routines_->stopAll(*c);
                deactivateComponent(c);
            }
        }
    }
}

void World::queueStart(Component* c) {
    // Starting a component without start or frame hooks calls nothing and gates nothing: it is
    // started at once rather than waiting in the queue, where a disabled one (a robot's hit boxes
    // until it strikes) would be looked at again every frame.
    if (!(c->frameHooks_ & TypeInfo::kAllFrameHooks)) {
        c->started_ = true;
        return;
    }
    // Remembered so that unregisterComponent can empty the slot.
    c->startIndex_ = pendingStart_.size();
    pendingStart_.push_back(c);
}

void World::runStarts() {
    // Components that became live during a frame start in the next one; those still disabled
    // wait until they are enabled.
    // The batch takes the queue's items; the queue takes the spare list's room, and the batch's
    // room is the spare list again afterwards, so a frame allocates nothing for its starts.
    std::vector<Component*> batch = std::move(startSpare_);
    batch.clear();
    batch.swap(pendingStart_);
    startBatch_ = &batch;
    // What start() itself queues goes into pendingStart_, not into this batch, so the loop has a
    // fixed end.
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // Emptied before the call, so the batch no longer points to a component that start() may
        // destroy.
        batch[i] = nullptr;
        c->start();
    }
    // Cleared before the rest is queued again, because from there on startIndex_ refers to
    // pendingStart_. The ones still waiting line up behind those queued during the batch.
    startBatch_ = nullptr;
    for (Component* c : batch)
        if (c && !c->started_) queueStart(c);
    batch.clear();
    startSpare_ = std::move(batch);
}

// --- destruction -----------------------------------------------------------------------------

void World::destroy(GameObject* object, double delay) {
    if (!object) return;
    // Without a delay the object is marked at once, and activation passes over it for the rest of
    // the frame. With a delay it lives on as before until it is due.
    if (delay <= 0.0) object->destroyRequested_ = true;
    // Stored by id, so an object that is gone by then, or was asked for twice, is simply not
    // found. At time 10 a delay of 2.5 gives a due time of 12.5; a negative delay counts as 0. The
    // clock is the scaled one, so the wait stands still while the time scale is 0.
    pendingDestroy_.push_back(PendingDestroy{object->id(), false, clock_.time + std::max(0.0, delay), clock_.frameCount});
}

void World::destroy(Component* component, double delay) {
    if (!component) return;
    if (delay <= 0.0) component->destroyRequested_ = true;
    pendingDestroy_.push_back(PendingDestroy{component->id(), true, clock_.time + std::max(0.0, delay), clock_.frameCount});
}

// Routines and delayed calls stop first, then come onDisable() and onDestroy(), the latter only if
// awake() ran. The component leaves the world's lists before it is erased from its object, as
// those lists hold plain pointers.
void World::destroyComponentNow(Component* c) {
    GameObject* o = c->owner_;
    c->destroyRequested_ = true;
    routines_->stopAll(*c);
    invoker_->cancel(*c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    unregisterComponent(c);
    o->noteLossUp();
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    // After the erase, so that it works from the components that remain.
    o->refreshContactHooks();
}

// Goes over the subtree in passes: onDisable() with children first, onDestroy() with parents
// first, then unlinking and freeing. The callbacks thus run while all the objects are still in
// memory and linked to each other.
void World::destroyNow(GameObject* root) {
    // Detach from the hierarchy first so lookups no longer see it.
    std::vector<GameObject*> order; // parents before children
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        o->destroyRequested_ = true;
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            routines_->stopAll(*c);
            invoker_->cancel(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    for (GameObject* o : order)
        for (auto& c : o->components_)
            if (c->awoken_) c->onDestroy();
    // Only the top needs taking out of a list that outlives it; the links further down go with
    // their objects.
    if (root->transform_.parent_) {
        root->transform_.parent_->noteLossUp();
        auto& sib = root->transform_.parent_->transform_.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    } else if (root->scene_) {
        auto& roots = root->scene_->roots;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) unregisterComponent(c.get());
        o->components_.clear();
        o->transform_.children_.clear();
        removeObject(o);
    }
}

void World::removeObject(GameObject* o) {
    size_t index = o->worldIndex_;
    if (index >= objects_.size() || objects_[index].get() != o) return;
    // Held here until the function returns, so the object's destructor runs when objects_ is in
    // order again.
    std::unique_ptr<GameObject> doomed = std::move(objects_[index]);
    // The last object fills the gap, which spares moving the others: removing slot 1 of 5 puts the
    // object from slot 4 there and sets its index to 1. The order of objects_ therefore means
    // nothing.
    if (index != objects_.size() - 1) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
}

void World::destroyImmediate(GameObject* object) {
    if (object) destroyNow(object);
}

void World::processDestroys() {
    if (pendingDestroy_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (const auto& p : pendingDestroy_) {
        // The small allowance keeps rounding in the summed clock from putting a destruction off by
        // a frame.
        if (p.due <= clock_.time + 1e-9) due.push_back(p);
        else later.push_back(p);
    }
    // Done before any callback runs: a destroy() asked for from onDestroy() lands in the new list
    // and waits for a later frame.
    pendingDestroy_.swap(later);
    for (const auto& p : due) {
        // Finds nothing when an earlier entry took the object along, such as a child whose parent
        // was destroyed just before.
        Object* obj = Object::resolve(p.id);
        if (!obj) continue;
        if (p.isComponent) destroyComponentNow(static_cast<Component*>(obj));
        else destroyNow(static_cast<GameObject*>(obj));
    }
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform_.parent_) {
        Log::warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    // Already persistent; going on would only move it to the end of the list.
    if (object->scene_ == persistent_.get()) return;
    auto& roots = object->scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    persistent_->roots.push_back(object);
    // Each object keeps its own scene pointer, so the whole subtree has to be told.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = persistent_.get();
        for (GameObject* c : o->transform_.children_) stack.push_back(c);
    }
}

// --- scenes ------------------------------------------------------------------------------------

void World::unloadActiveScene(std::string nextName, int nextBuildIndex) {
    // A copy, because destroyNow takes each root out of the scene's list. The Refs cover a root
    // that is destroyed by another one's callbacks.
    std::vector<GameObject*> roots = active_->roots;
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) destroyNow(r.get());
    active_->roots.clear();
    // The Scene itself is used again, so references from activeScene() stay good across a load.
    active_->name = std::move(nextName);
    active_->buildIndex = nextBuildIndex;
}

std::unique_ptr<Scene> World::makeStagingScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name = std::move(name);
    s->staging = true;
    return s;
}

// Sets the links and scene pointers but wakes nothing; refreshActivation does that. The list of
// roots the object stood in before is left as it is.
void World::adopt(GameObject* root, GameObject* parent) {
    Scene* scene = parent ? parent->scene_ : active_.get();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (GameObject* c : o->transform_.children_) stack.push_back(c);
    }
    if (parent) {
        root->transform_.parent_ = parent;
        parent->transform_.children_.push_back(root);
        if (root->transform_.watchedInSubtree_) root->transform_.markWatchedUp();
    } else {
        scene->roots.push_back(root);
    }
    root->transform_.markMoved();
}

void World::activateStaged(Scene& staged) {
    // All roots are moved before the first is woken, so an awake() in the first finds the others
    // in the active scene.
    std::vector<GameObject*> roots = staged.roots;
    staged.roots.clear();
    for (GameObject* r : roots) {
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = active_.get();
            for (GameObject* c : o->transform_.children_) stack.push_back(c);
        }
        active_->roots.push_back(r);
    }
    // Waking one root may destroy another that is still to come.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) propagateActivation(r.get());
}

// --- frame ------------------------------------------------------------------------------------

int World::addPhaseHook(FramePhase phase, PhaseHook hook) {
    // Ids count up and are not given out again, so an old id cannot remove a newer hook. Hooks of
    // one phase run in the order they were added.
    int id = nextHookId_++;
    hooks_.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void World::removePhaseHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }), hooks_.end());
}

void World::atFrameStart(std::function<void()> fn) { frameStart_.push_back(std::move(fn)); }

void World::runHooks(FramePhase phase) {
    // By index with the size read anew, as a hook may add others; one added for the same phase
    // still runs in this pass.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            PhaseHook fn = hooks_[i].fn; // a hook may remove itself
            fn();
        }
}

// Components made during the call are not called until the next one, as a scene's new objects
// start their updates on the next frame.
template <class Fn>
void World::callHooked(int hook, Fn&& call) {
    const auto& list = hooked_[hook];
    // Fixed before the first call. Slots below it stay in place while the list grows, since
    // removal only empties them and compact waits until the frame's end.
    const size_t n = list.size();
    // Components and their objects lie scattered over memory, and telling whether one is to be
    // called is mostly waiting for them: the ones a few places ahead are fetched meanwhile (the
    // component first, its object once the component is there). A slot is emptied before its
    // component goes, so what the list holds is alive.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n; ++i) {
        // At i = 10 this fetches the component in slot 18 and the object of the one in slot 14.
        if (i + 2 * kAhead < n)
            if (const Component* next = list[i + 2 * kAhead]) __builtin_prefetch(next);
        if (i + kAhead < n)
            if (const Component* next = list[i + kAhead]; next && next->owner_) __builtin_prefetch(&next->owner_->activeInHierarchy_);
        Component* c = list[i];
        // started_ holds a component back from its frame hooks until its start() has been called.
        if (c && c->started_ && c->isActiveAndEnabled()) call(*c);
    }
}

void World::runFixedSteps() {
    if (clock_.timeScale <= 0.0f) return;
    const double step = clock_.fixedDeltaTime;
    // Catches up in whole steps: with a step of 0.02, fixedTime 1.00 and time 1.05, it runs for
    // 1.02 and 1.04 and leaves the last 0.01 to the next frame. A short frame may run no step at
    // all.
    while (clock_.fixedTime + step <= clock_.time + 1e-9) {
        clock_.fixedTime += step;
        // While this is set, Time::deltaTime() gives the fixed step.
        clock_.inFixedStep = true;
        callHooked(2, [](Component& c) { c.fixedUpdate(); });
        runHooks(FramePhase::PhysicsStep);
        routines_->afterFixedStep(routines_->fixedSteps() + 1);
        clock_.inFixedStep = false;
    }
}

void World::compact() {
    if (!componentsDirty_) return;
    // Shifts the survivors down in their order: a, null, b, null, c with the first hole at 1
    // becomes a, b, c. Stored indices are rewritten along with the moves, or unregisterComponent
    // would miss its slots. No list may be under a walk while this runs.
    size_t out = std::min(firstHole_[0], components_.size());
    for (size_t i = out; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        c->worldIndex_ = out;
        components_[out++] = c;
    }
    components_.resize(out);
    for (int h = 0; h < 3; ++h) {
        auto& list = hooked_[h];
        // A list without holes has kNoHole here, so the minimum is its size and nothing is
        // touched.
        size_t kept = std::min(firstHole_[h + 1], list.size());
        for (size_t i = kept; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            c->hookIndex_[h] = static_cast<uint32_t>(kept);
            list[kept++] = c;
        }
        list.resize(kept);
    }
    for (size_t& hole : firstHole_) hole = kNoHole;
    componentsDirty_ = false;
}

void World::step(float dt) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    Clock& c = clock_;
    ++c.frameCount;
    c.unscaledDeltaTime = dt;
    c.unscaledTime += dt;
    c.realtimeSinceStartup += dt;
    float scaled = dt * c.timeScale;
    // A long frame is cut short: with a maximum of 0.1 and scale 1, a dt of 0.5 moves time by 0.1
    // but unscaledTime by 0.5. This also bounds how many fixed steps one frame has to catch up.
    c.deltaTime = std::min(scaled, c.maximumDeltaTime);
    c.time += c.deltaTime;

    if (!frameStart_.empty()) {
        std::vector<std::function<void()>> fns;
        // Taken out first, so a function that registers another leaves it for the next frame.
        fns.swap(frameStart_);
        for (auto& fn : fns) fn();
    }
    runHooks(FramePhase::Input);
    // Before the fixed steps and updates, so a component started here gets both in the same frame.
    runStarts();
    runFixedSteps();

    callHooked(0, [](Component& comp) { comp.update(); });
    routines_->afterUpdate();
    // Delayed calls follow scaled time: while time stands, none fires, not even one made with
    // no delay (its due time has been reached, but no time has passed since it was made).
    if (c.timeScale > 0.0f) invoker_->fireDue(c.time, c.frameCount);
    runHooks(FramePhase::Animation);
    callHooked(1, [](Component& comp) { comp.lateUpdate(); });
    runHooks(FramePhase::Draw);
    routines_->atEndOfFrame();
    runHooks(FramePhase::EndOfFrame);
    // After drawing and the last hooks, so what was marked during the frame is still there for
    // them. compact follows because the destructions leave the holes, and no list is being walked
    // any more.
    processDestroys();
    compact();
}

void World::notifyApplicationPause(bool paused) {
    // By index, skipping empty slots, as a handler may add or destroy components.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->onApplicationPause(paused);
}

void World::notifyApplicationFocus(bool focused) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->onApplicationFocus(focused);
}

void destroy(GameObject* object, double delay) { World::current().destroy(object, delay); }
void destroy(Component* component, double delay) { World::current().destroy(component, delay); }
void dontDestroyOnLoad(GameObject* object) { World::current().dontDestroyOnLoad(object); }

// --- Time ---------------------------------------------------------------------------------------

double Time::time() { return World::current().clock().time; }
double Time::unscaledTime() { return World::current().clock().unscaledTime; }
double Time::fixedTime() { return World::current().clock().fixedTime; }
double Time::realtimeSinceStartup() { return World::current().clock().realtimeSinceStartup; }
// The same code can thus multiply by deltaTime() in update() and in fixedUpdate().
float Time::deltaTime() {
    const Clock& c = World::current().clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return World::current().clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::current().clock().fixedDeltaTime; }
float Time::timeScale() { return World::current().clock().timeScale; }
void Time::setTimeScale(float scale) {
    // The negation also turns NaN away, and a refused value leaves the old scale in force. Zero is
    // allowed: fixed steps and delayed calls then stop, while update() goes on with a delta of 0.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::error("Time scale must be a finite number of at least 0");
        return;
    }
    // The running frame's deltaTime is already worked out, so it changes with the next step.
    World::current().clock().timeScale = scale;
}
uint64_t Time::frameCount() { return World::current().clock().frameCount; }

} // namespace eng
