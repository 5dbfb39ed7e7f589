#include "engine/core/EnabledList.h"

namespace eng {

namespace {

const GameObject* parentOf(const GameObject* o) {
    const Transform* p = o->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

size_t depthOf(const GameObject* o) {
    size_t depth = 0;
    for (const GameObject* at = parentOf(o); at; at = parentOf(at)) ++depth;
    return depth;
}

// Where a root stands in the walk: the active scene's roots first, then the persistent ones;
// a root of neither (a scene still being built) after them all.
size_t rootRank(const GameObject* root) {
    World& w = World::current();
    const auto& active = w.activeScene().roots;
    if (auto it = std::find(active.begin(), active.end(), root); it != active.end()) return static_cast<size_t>(it - active.begin());
    const auto& persistent = w.persistentScene().roots;
    if (auto it = std::find(persistent.begin(), persistent.end(), root); it != persistent.end())
        return active.size() + static_cast<size_t>(it - persistent.begin());
    return active.size() + persistent.size();
}

} // namespace

// Asked while sorting every frame's canvases, so it climbs the two branches in place rather than
// listing their ancestors.
bool comesBeforeInScene(const GameObject& a, const GameObject& b) {
    if (&a == &b) return false;
    const GameObject* x = &a;
    const GameObject* y = &b;
    size_t dx = depthOf(x), dy = depthOf(y);
    // One lies below the other: the walk meets the upper one first.
    for (; dx > dy; --dx) {
        x = parentOf(x);
        if (x == y) return false;
    }
    for (; dy > dx; --dy) {
        y = parentOf(y);
        if (y == x) return true;
    }
    while (parentOf(x) != parentOf(y)) {
        x = parentOf(x);
        y = parentOf(y);
    }
    const GameObject* parent = parentOf(x);
    if (!parent) return rootRank(x) < rootRank(y);
    for (const GameObject* child : parent->transform().children()) {
        if (child == x) return true;
        if (child == y) return false;
    }
    return false;
}

} // namespace eng
