/*
 * Keeps a scene object's tag, layer, active flag and components, delivers messages by name and
 * finds objects in the loaded scenes. Tags other than the default go through an index held by the
 * current world, which setTag and the destructor keep in step with tag_; it has no order, so tag
 * lookups compare scene positions afterwards. Messages pick a handler per component from its type
 * info, and sends to parents or children go through sendMessage object by object.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <map>

#include "engine/core/EnabledList.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

namespace {

constexpr std::string_view kUntagged = "Untagged";

// The objects of the world that carry each tag but the default one, in no particular order.
struct TagIndex {
    std::map<std::string, std::vector<GameObject*>, std::less<>> byTag;
};

TagIndex& tagIndex() { return World::current().extension<TagIndex>(); }

void unindex(GameObject* o, const std::string& tag) {
    // An object may be destroyed when no world exists, and then there is no index to ask.
    if (tag == kUntagged || !World::exists()) return;
    TagIndex& index = tagIndex();
    auto it = index.byTag.find(tag);
    if (it == index.byTag.end()) return;
    std::erase(it->second, o);
    if (it->second.empty()) index.byTag.erase(it);
}

// The active objects with the tag, as a walk of the scene would find them: inactive branches
// and scenes still being built are not walked.
std::vector<GameObject*> activeTagged(std::string_view tag) {
    std::vector<GameObject*> out;
    const TagIndex& index = tagIndex();
    auto it = index.byTag.find(tag);
    if (it == index.byTag.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

} // namespace

GameObject::~GameObject() { unindex(this, tag_); }

// The old entry must leave before tag_ is overwritten, as the index is keyed by the old name.
// Going from Player to Untagged just removes the entry.
void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    unindex(this, tag_);
    tag_ = std::move(tag);
    if (tag_ != kUntagged) tagIndex().byTag[tag_].push_back(this);
}

GameObject* GameObject::create(std::string name, GameObject* parent) {
    return World::current().createObject(std::move(name), parent);
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    if (components_.empty()) return;
    if (layerChanged) layerChanged(*this);
}

// A scene still being staged counts as an inactive parent for every object in it; elsewhere a root
// counts as having an active one.
bool GameObject::parentActive() const {
    if (scene_ && scene_->staging) return false;
    return !transform_.parent_ || transform_.parent_->activeInHierarchy_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::current().propagateActivation(this);
}

// Built from the object upwards: C, then B/C, then A/B/C.
std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = transform_.parent_; o; o = o->transform_.parent_) p = o->name_ + "/" + p;
    return p;
}

namespace {
uint8_t contactHooksOf(const Component& c) {
    const TypeInfo& t = c.typeInfo();
    // A class derived from a registered one without declaring itself reports its base's type
    // info, which cannot speak for its overrides: such a component counts as listening.
    if (!t.cppType || typeid(c) != *t.cppType) return TypeInfo::kAllContactHooks;
    return t.contactHooks;
}
} // namespace

// Rebuilt from all components, since two may share a bit: when one of them leaves, the bit must
// stay for the other.
void GameObject::refreshContactHooks() {
    contactHooks_ = 0;
    for (const auto& c : components_) contactHooks_ |= contactHooksOf(*c);
}

void GameObject::noteLossUp() {
    for (GameObject* o = this; o; o = o->transform_.parent_) ++o->lossesBelow_;
}

// Takes ownership of the component. owner_ is set first, so the world and the hook callback meet a
// component that knows its object. contactHooksGained runs just when a new bit appears, and on an
// inactive object the component is registered but not activated here.
void GameObject::attach(Component* c) {
    c->owner_ = this;
    components_.emplace_back(c);
    const uint8_t had = contactHooks_;
    contactHooks_ |= contactHooksOf(*c);
    if (contactHooks_ != had && contactHooksGained) contactHooksGained(*this);
    World::current().registerComponent(c);
    if (activeInHierarchy_) World::current().activateComponent(c);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::error("Cannot add component " + type.name + ": it is abstract");
        return nullptr;
    }
    Component* c = type.create();
    attach(c);
    return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->destroyRequested_ && c->typeInfo().isA(type)) return c.get();
    return nullptr;
}

namespace {

// Chooses among the type's handlers for one message by payload kind. An int tries the Int handler,
// then Float, then a custom type that can be made from an int, then the one without argument; a
// float never falls to an Int handler, and an empty payload reaches just the one without argument.
// converted is filled when the payload had to change type, as when a custom payload that carries 3
// meets an Int handler.
const HandlerInfo* pickHandler(const TypeInfo& type, int id, const Payload& payload, Payload& converted) {
    const HandlerInfo* none = nullptr;
    const HandlerInfo* floatH = nullptr;
    const HandlerInfo* intH = nullptr;
    const HandlerInfo* exactCustom = nullptr;
    const HandlerInfo* anyCustom = nullptr;
    bool found = false;
    for (const HandlerInfo& h : type.handlers) {
        if (h.messageId != id) continue;
        found = true;
        switch (h.kind) {
        case PayloadKind::None: none = &h; break;
        case PayloadKind::Float: floatH = &h; break;
        case PayloadKind::Int: intH = &h; break;
        case PayloadKind::Custom:
            if (payload.kind() == PayloadKind::Custom && h.customType == payload.customType()) exactCustom = &h;
            else if (!anyCustom && h.fromInt) anyCustom = &h;
            break;
        }
    }
    if (!found) return nullptr;
    switch (payload.kind()) {
    case PayloadKind::None: return none;
    case PayloadKind::Float:
        if (floatH) return floatH;
        return none;
    case PayloadKind::Int:
        if (intH) return intH;
        if (floatH) return floatH;
        if (anyCustom) {
            converted = anyCustom->fromInt(payload.asInt());
            return anyCustom;
        }
        return none;
    case PayloadKind::Custom:
        if (exactCustom) return exactCustom;
        if (intH && payload.carriesInt()) {
            converted = Payload(payload.asInt());
            return intH;
        }
        return none;
    }
    return nullptr;
}

} // namespace

void GameObject::sendMessage(std::string_view message, const Payload& payload) {
    if (!activeInHierarchy_) return;
    int id = messageId(message);
    // Handlers may add or remove components; walk a snapshot of handles.
    size_t n = components_.size();
    // One component needs no snapshot, as the list is not read again after its handler ran.
    if (n == 1) {
        Component* c = components_[0].get();
        Payload converted;
        if (const HandlerInfo* h = pickHandler(c->typeInfo(), id, payload, converted))
            h->call(*c, converted.kind() != PayloadKind::None ? converted : payload);
        return;
    }
    Ref<Component> snapshot[16];
    std::vector<Ref<Component>> more;
    for (size_t i = 0; i < n; ++i) {
        if (i < 16) snapshot[i] = Ref<Component>(components_[i].get());
        else more.emplace_back(components_[i].get());
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = (i < 16 ? snapshot[i] : more[i - 16]).get();
        // Checked before each call, because an earlier handler may have destroyed this component
        // or switched the object off; once it is off, the components left hear nothing.
        if (!c || !activeInHierarchy_) continue;
        Payload converted;
        if (const HandlerInfo* h = pickHandler(c->typeInfo(), id, payload, converted))
            h->call(*c, converted.kind() != PayloadKind::None ? converted : payload);
    }
}

void GameObject::sendMessageUpwards(std::string_view message, const Payload& payload) {
    Ref<GameObject> o(this);
    while (o) {
        // The parent is noted before the handlers run, so the climb goes on to it even if they
        // move this object elsewhere.
        Ref<GameObject> parent(o->transform_.parent_);
        o->sendMessage(message, payload);
        o = parent;
    }
}

void GameObject::broadcastMessage(std::string_view message, const Payload& payload) {
    if (!activeInHierarchy_) return;
    std::vector<Ref<GameObject>> all;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        all.emplace_back(o);
        // Children go on the stack last to first so that they come off first to last: for B and C
        // below A the order is A, B, all below B, then C. The whole tree is listed before any
        // handler runs, so changes they make do not upset the walk.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto& r : all)
        if (r) r->sendMessage(message, payload);
}

namespace {

GameObject* findInTree(GameObject* o, std::string_view name, bool includeInactive) {
    if (!includeInactive && !o->activeInHierarchy()) return nullptr;
    if (o->name() == name) return o;
    for (GameObject* c : o->transform().children())
        if (GameObject* f = findInTree(c, name, includeInactive)) return f;
    return nullptr;
}

void tagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!o->activeInHierarchy() || (firstOnly && !out.empty())) return;
    if (o->tag() == tag) {
        out.push_back(o);
        if (firstOnly) return;
    }
    for (GameObject* c : o->transform().children()) tagged(c, tag, out, firstOnly);
}

} // namespace

GameObject* GameObject::find(std::string_view nameOrPath) {
    // A slash anywhere means a path from a root: Pause is sought at any depth, /Pause among the
    // roots alone.
    if (nameOrPath.find('/') != std::string_view::npos) return findByPath(nameOrPath, false);
    for (GameObject* root : World::current().allRoots())
        if (GameObject* f = findInTree(root, nameOrPath, false)) return f;
    return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    if (tag != kUntagged) {
        GameObject* first = nullptr;
        // The index is unordered, so one pass keeps the earliest object; sorting would be wasted
        // for a single answer.
        for (GameObject* o : activeTagged(tag))
            if (!first || comesBeforeInScene(*o, *first)) first = o;
        return first;
    }
    // The default tag is not in the index, so it is found by walking the scene.
    std::vector<GameObject*> out;
    for (GameObject* root : World::current().allRoots()) {
        tagged(root, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    if (tag != kUntagged) {
        std::vector<GameObject*> found = activeTagged(tag);
        std::stable_sort(found.begin(), found.end(), [](const GameObject* a, const GameObject* b) { return comesBeforeInScene(*a, *b); });
        return found;
    }
    std::vector<GameObject*> out;
    for (GameObject* root : World::current().allRoots()) tagged(root, tag, out, false);
    return out;
}

GameObject* GameObject::findByPath(std::string_view path, bool includeInactive) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // Canvas/Pause/Resume splits into Canvas and Pause/Resume. Without a slash, first takes the
    // whole text and rest is empty, which means the root itself.
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* root : World::current().allRoots()) {
        if (root->name() != first) continue;
        Transform* t = rest.empty() ? &root->transform() : root->transform().find(rest);
        // Several roots may share a name: one that lacks the rest of the path, or leads to an
        // inactive object when those are not wanted, passes the search on to the next.
        if (!t) continue;
        if (!includeInactive && !t->gameObject().activeInHierarchy()) continue;
        return &t->gameObject();
    }
    return nullptr;
}

} // namespace eng
