#pragma once
// The components of one kind that are active and enabled, kept as they switch on and off, so
// that a lookup asked every frame or on every touch (the canvases, the sun) costs what the list
// holds, not what the scene holds. A class adds itself in onEnable and leaves in onDisable.
// inSceneOrder() answers in the order a walk of the scene finds them (the active scene's roots,
// then the persistent ones, each depth first, an object's components in their order), so what
// picks "the first" or breaks ties by that order picks as the walk did.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

// Whether a walk of the scene reaches `a` before `b` (an object before what lies below it).
bool comesBeforeInScene(const GameObject& a, const GameObject& b);

template <class T>
class EnabledList {
public:
    static void add(T* c) { store().push_back(c); }
    static void remove(T* c) {
        auto& list = store();
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    // Those still active, enabled and not being destroyed, in the scene's order.
    static std::vector<T*> inSceneOrder() {
        std::vector<T*> out;
        for (T* c : store())
            if (c->isActiveAndEnabled() && !c->isDestroyRequested()) out.push_back(c);
        if (out.size() > 1) std::stable_sort(out.begin(), out.end(), before);
        return out;
    }
    // The first of them in the scene's order, or null.
    static T* first() {
        T* best = nullptr;
        for (T* c : store())
            if (c->isActiveAndEnabled() && !c->isDestroyRequested() && (!best || before(c, best))) best = c;
        return best;
    }

private:
    struct Store {
        std::vector<T*> list;
    };
    static std::vector<T*>& store() { return World::current().template extension<Store>().list; }
    static bool before(const T* a, const T* b) {
        if (&a->gameObject() != &b->gameObject()) return comesBeforeInScene(a->gameObject(), b->gameObject());
        const auto& comps = a->gameObject().components();
        for (const auto& c : comps) {
            if (c.get() == a) return true;
            if (c.get() == b) return false;
        }
        return false;
    }
};

} // namespace eng
