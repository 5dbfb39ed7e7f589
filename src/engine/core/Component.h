#pragma once
// Components carry behaviour and data of a GameObject. Include engine/core/GameObject.h to
// use the component lookups (their templates live there). The lifecycle hooks follow the
// engine's frame order; a Behaviour adds the enabled flag.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Payload.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    using Super = void;
    static const TypeInfo& staticType();
    virtual const TypeInfo& typeInfo() const;

    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    // Plain components are always enabled; behaviours can be switched. Asked of every
    // component every frame, so it is a flag, not a virtual call.
    bool isEnabled() const { return enabled_; }
    bool isActiveAndEnabled() const;
    // Destroyed at the end of this frame: the lookups no longer find it.
    bool isDestroyRequested() const { return destroyRequested_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Delayed calls by name (scaled time). The name must be a reflected method without
    // arguments; an unknown name writes an error and schedules nothing.
    void invoke(std::string_view method, double delay);
    void invokeRepeating(std::string_view method, double delay, double interval);
    void cancelInvoke();                       // every pending call of this component
    void cancelInvoke(std::string_view method); // only calls of that method
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;

    // Routines owned by this component.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // Calls a reflected method by name with JSON arguments (event lists, scripts).
    bool callMethod(std::string_view method, const json& args = json::array());

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contact hooks (the physics layer calls them).
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}

    // App-state notifications from the front-end.
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool enabledCalled_ = false; // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool destroyRequested_ = false;
    bool enabled_ = true; // a Behaviour's switch
    size_t worldIndex_ = static_cast<size_t>(-1);
    size_t startIndex_ = static_cast<size_t>(-1);
    uint32_t hookIndex_[3] = {~0u, ~0u, ~0u}; // its slots in the world's lists of each frame hook
    uint8_t frameHooks_ = 0xff;                 // TypeInfo::frameHooks of its class, once registered
};

class Behaviour : public Component {
    RS_COMPONENT(Behaviour, Component)
public:
    static void reflect(Reflector<Behaviour>& r);
    bool enabled() const { return isEnabled(); }
    void setEnabled(bool enabled);
};

// Components that react to a pointer click (buttons). The runner's "click" action and the
// UI's pointer routing use this.
class Clickable {
public:
    virtual ~Clickable() = default;
    virtual void onPointerClick() = 0;
};

} // namespace eng
