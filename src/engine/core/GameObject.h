#pragma once
// A scene object: name, tag, layer, active flag, a Transform and its components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Creates an object in the active scene (at the root), active.
    static GameObject* create(std::string name = "GameObject", GameObject* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    // Objects with a tag of their own are kept in an index of the world, so that finding one by
    // its tag (the player, the main camera, asked for every step) costs what carries that tag.
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Called after the layer of an object with components changed: the physics layer keeps the
    // layers of the objects it holds (pair rules, query filters) and brings only this object's up
    // to date. What a layer steers is kept by components (a collider or a body reads its object's
    // layer when it is made), so the layer given to an object without any, one still being built
    // (every shot and effect made in a fight), is no change to tell.
    static inline void (*layerChanged)(GameObject&) = nullptr;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Scene* scene() const { return scene_; }
    bool isDestroyRequested() const { return destroyRequested_; }
    // Counts what this object lost at or below it: a component of it or of an object below it
    // destroyed, an object below it destroyed or moved out from under it. A component that keeps
    // pointers to things at or below its object (the parts of its figure) checks this one number
    // each frame instead of looking each thing up again; while it reads the same, all are there.
    uint64_t lossesBelow() const { return lossesBelow_; }
    // "A/B/C" from the scene root.
    std::string path() const;

    template <class T>
    T* addComponent() {
        T* c = new T();
        attach(c);
        return c;
    }
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The first component of type T for which `pred` holds; builds no list.
    template <class T, class Pred>
    T* findComponent(Pred&& pred) const {
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && pred(*t)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* child : transform_.children_)
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // TypeInfo::kTriggerHooks / kCollisionHooks when some component here overrides such a hook:
    // the physics layer skips building contact events nobody on this object would hear.
    uint8_t contactHooks() const { return contactHooks_; }
    // Called when a component gives this object a contact hook it did not have: the physics
    // layer keeps on its own objects whether anyone listens, and learns of new listeners here.
    static inline void (*contactHooksGained)(GameObject&) = nullptr;

    // Sends a message by name to every component of this object that handles it. An inactive
    // object receives nothing; no handler means nothing happens.
    void sendMessage(std::string_view message, const Payload& payload = {});
    void sendMessageUpwards(std::string_view message, const Payload& payload = {});
    void broadcastMessage(std::string_view message, const Payload& payload = {});

    // --- lookups over the loaded scenes -------------------------------------------------
    // By name, or by path when the text has a '/' ("Canvas/Pause/Resume"); active objects only.
    static GameObject* find(std::string_view nameOrPath);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
    // A path from a scene root; inactive objects too when asked.
    static GameObject* findByPath(std::string_view path, bool includeInactive);
    template <class T>
    static T* findObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> findObjectsOfType(bool includeInactive = false);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class Behaviour;

    void attach(Component* c);
    // This object and its ancestors lost something below them.
    void noteLossUp();
    void refreshContactHooks(); // after a component left
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : transform_.children_) child->collectInChildren<T>(out, includeInactive);
    }
    bool parentActive() const;

    // What a frame reads of an object (whether it is active, its components, what it lost
    // below) shares the object's first cache line; the transform starts the next one, and the
    // names, which a frame does not read, come last.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    uint8_t contactHooks_ = 0;
    uint64_t lossesBelow_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    Transform transform_{*this};
    size_t worldIndex_ = static_cast<size_t>(-1);
    std::string name_;
    std::string tag_ = "Untagged";
};

} // namespace eng

#include "engine/core/World.h"

namespace eng {

// Inline, because the world asks it of every hooked component every frame.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && owner_ && owner_->activeInHierarchy();
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return owner_->getComponentInParent<T>();
}

template <class T>
T* GameObject::findObjectOfType(bool includeInactive) {
    for (GameObject* root : World::current().allRoots())
        if (T* t = root->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : World::current().allRoots()) root->collectInChildren<T>(out, includeInactive);
    return out;
}

} // namespace eng
