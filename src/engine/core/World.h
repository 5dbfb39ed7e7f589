#pragma once
// The running world: every object, the loaded scene and the persistent objects, the clock,
// delayed calls, routines and the frame loop. One World is current at a time; tests make
// their own.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {

class GameObject;
class Component;
struct RoutineState;
class Invoker;
class RoutineScheduler;

class Scene {
public:
    std::string name;
    int buildIndex = -1;
    bool staging = false; // objects being built by a loader are not yet live
    std::vector<GameObject*> roots;
};

// Hooks the engine's other layers plug into the frame (physics, animation, input, drawing).
enum class FramePhase { Input, PhysicsStep, Animation, Draw, EndOfFrame };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    // The engine's other layers register here (from a static initialiser) to set up every new
    // world: add their phase hooks, reset their per-run state.
    static bool registerInitializer(std::function<void(World&)> init);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Runs one frame of unscaled length dt, in the engine's order.
    void step(float dt);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Roots of the active scene followed by the persistent ones.
    std::vector<GameObject*> allRoots() const;

    // Object creation goes through these so every object has a scene and a slot.
    GameObject* createObject(std::string name, GameObject* parent, Scene* scene = nullptr);
    // Destroys an object or a component at the end of the frame in which `delay` scaled
    // seconds have passed.
    void destroy(GameObject* object, double delay = 0.0);
    void destroy(Component* component, double delay = 0.0);
    // Destroys at once, with its callbacks (scene unloads, tests).
    void destroyImmediate(GameObject* object);
    void dontDestroyOnLoad(GameObject* object);

    // Removes every object of the active scene at once and starts an empty one.
    void unloadActiveScene(std::string nextName = "", int nextBuildIndex = -1);
    // Makes a staged scene's objects live: they move into the active scene and wake up.
    void activateStaged(Scene& staged);
    std::unique_ptr<Scene> makeStagingScene(std::string name);
    // Moves a freshly built (staged) root under `parent`, or to the active scene's roots.
    void adopt(GameObject* root, GameObject* parent);
    // Re-evaluates the activity of a subtree (wakes up what became active).
    void refreshActivation(GameObject* root) { propagateActivation(root); }

    using PhaseHook = std::function<void()>;
    int addPhaseHook(FramePhase phase, PhaseHook hook);
    void removePhaseHook(int id);
    // Runs at the start of the next frame, before starts (scene loads complete there).
    void atFrameStart(std::function<void()> fn);

    Invoker& invoker() { return *invoker_; }
    RoutineScheduler& routines() { return *routines_; }

    // Sends an app-state notification to every active component.
    void notifyApplicationPause(bool paused);
    void notifyApplicationFocus(bool focused);

    // Per-world state of the engine's other layers (the physics world, the input layer, the
    // mixer), made on first use and destroyed after every object of the world.
    template <class T>
    T& extension() {
        auto it = extensions_.find(std::type_index(typeid(T)));
        if (it == extensions_.end()) {
            auto made = std::make_shared<T>();
            T& ref = *made;
            extensions_.emplace(std::type_index(typeid(T)), std::move(made));
            extensionOrder_.push_back(std::type_index(typeid(T)));
            return ref;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* findExtension() {
        auto it = extensions_.find(std::type_index(typeid(T)));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    size_t objectCount() const { return objects_.size(); }
    size_t componentCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void removeObject(GameObject* o);
    // Effective-activity changes: wake up, enable, disable.
    void propagateActivation(GameObject* root);
    void activateComponent(Component* c);
    void deactivateComponent(Component* c);
    void runStarts();
    void queueStart(Component* c);
    void runFixedSteps();
    void processDestroys();
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);
    void compact();
    void runHooks(FramePhase phase);
    template <class Fn>
    void callHooked(int hook, Fn&& call);

    Clock clock_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // The components whose class has its own update, lateUpdate and fixedUpdate (see
    // TypeInfo::frameHooks), each list in the order of components_.
    std::vector<Component*> hooked_[3];
    bool componentsDirty_ = false;
    // The first emptied slot of components_ and of each hooked_ list: compacting starts there.
    // Everything before keeps its place, and what a frame destroys (bullets, effects) was made
    // lately and lies near the end, so the long-lived components are not touched every frame.
    static constexpr size_t kNoHole = static_cast<size_t>(-1);
    size_t firstHole_[4] = {kNoHole, kNoHole, kNoHole, kNoHole};
    std::vector<Component*> pendingStart_;
    std::vector<Component*>* startBatch_ = nullptr;
    std::vector<Component*> startSpare_; // the last batch's list, kept for its room
    struct PendingDestroy {
        ObjectId id;
        bool isComponent;
        double due;
        uint64_t frame;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    struct Hook {
        int id;
        FramePhase phase;
        PhaseHook fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::vector<std::function<void()>> frameStart_;
    std::unique_ptr<Invoker> invoker_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
    std::vector<std::type_index> extensionOrder_;
    World* previous_ = nullptr;
};

// Shorthands in the style the game's code reads best with.
void destroy(GameObject* object, double delay = 0.0);
void destroy(Component* component, double delay = 0.0);
void dontDestroyOnLoad(GameObject* object);

} // namespace eng
