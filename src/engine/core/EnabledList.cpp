#include "engine/core/EnabledList.h"

namespace eng {

namespace {

// The object's ancestors from its root down to the object itself.
std::vector<const GameObject*> chain(const GameObject& o) {
    std::vector<const GameObject*> out;
    for (const GameObject* at = &o; at; at = at->transform().parent() ? &at->transform().parent()->gameObject() : nullptr)
        out.push_back(at);
    std::reverse(out.begin(), out.end());
    return out;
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

bool comesBeforeInScene(const GameObject& a, const GameObject& b) {
    if (&a == &b) return false;
    const auto ca = chain(a), cb = chain(b);
    if (ca.front() != cb.front()) return rootRank(ca.front()) < rootRank(cb.front());
    size_t i = 1;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    // One lies below the other: the walk meets the upper one first.
    if (i == ca.size()) return true;
    if (i == cb.size()) return false;
    for (const GameObject* child : ca[i - 1]->transform().children()) {
        if (child == ca[i]) return true;
        if (child == cb[i]) return false;
    }
    return false;
}

} // namespace eng
