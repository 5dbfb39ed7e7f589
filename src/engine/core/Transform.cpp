/*
 * Keeps each object's pose relative to its parent and derives the world pose from it on demand.
 * Setters store local values, converting world input through the parent first, and then call
 * markMoved, which walks down the tree marking cached world poses stale and putting watched
 * transforms on their MoveList. Readers go the other way: refreshWorld climbs to the nearest fresh
 * ancestor and rebuilds matrices from there down. The flags watchedInSubtree_ and childrenQuiet_
 * let the downward walk skip branches, so code that changes links, local values or freshness has
 * to keep them true.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace eng {

// Unlisting the transforms keeps a later watchMoves, or their destructor, from writing to a slot
// of a list that no longer exists.
MoveList::~MoveList() {
    for (Transform* t : moved_)
        if (t) t->listedAt_ = Transform::kNotListed;
}

// Empties this transform's slot if it is listed, so take does not meet a dead pointer.
Transform::~Transform() { watchMoves(nullptr, nullptr); }

void Transform::watchMoves(MoveList* list, void* note) {
    // The slot is nulled, not erased: the other listed transforms hold indices into the same
    // vector, and take may be walking it. Watching again, even with the same list, drops a move
    // still waiting there.
    if (moveList_ && listedAt_ != kNotListed) moveList_->moved_[listedAt_] = nullptr;
    listedAt_ = kNotListed;
    moveList_ = list;
    moveNote_ = list ? note : nullptr;
    // Stopping leaves the flags above as they are (the next move clears them), so that a
    // transform being destroyed never looks at its ancestors.
    if (list) {
        // Its version may have missed ancestors' moves while nobody watched.
        ++version_;
        markWatchedUp();
    }
}

void Transform::markWatchedUp() {
    watchedInSubtree_ = true;
    for (GameObject* p = parent_; p; p = p->transform_.parent_) {
        Transform& t = p->transform_;
        // Cleared before the test below, because a transform that is itself watched can have quiet
        // children. Stopping first would leave its next move blind to the newly watched one.
        t.childrenQuiet_ = false;
        if (t.watchedInSubtree_) break; // and so are its ancestors, whose children are not quiet
        t.watchedInSubtree_ = true;
    }
}

bool Transform::markMoved() {
    ++version_;
    worldDirty_ = true;
    // Listed once however often it moves before the next take; further moves just raise the
    // version.
    if (moveList_ && listedAt_ == kNotListed) {
        listedAt_ = static_cast<uint32_t>(moveList_->moved_.size());
        moveList_->moved_.push_back(this);
    }
    bool below = false;
    if (!childrenQuiet_) {
        for (GameObject* c : children_) {
            Transform& t = c->transform_;
            if (t.worldDirty_ && !t.watchedInSubtree_) continue; // already stale, and nobody listens below
            // The call stands left of the || so that it runs for each child reached, even after
            // one has reported a watcher.
            below = t.markMoved() || below;
        }
        childrenQuiet_ = !below; // all stale now
    }
    // Worked out afresh on each move, which is where a flag left true after watching stopped gets
    // cleared.
    watchedInSubtree_ = below || moveList_;
    return watchedInSubtree_;
}

// The old value is not compared, so setting the same position again still counts as a move.
void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markMoved();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Normalized because repeated products drift from unit length, and mat4_cast expects a unit
    // quaternion.
    localRotation_ = glm::normalize(q);
    markMoved();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markMoved();
}
glm::vec3 Transform::localEulerAngles() const { return math::quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(math::eulerToQuat(degrees)); }

void Transform::refreshWorld() const {
    if (!worldDirty_) return;
    // Scale applies first, then rotation, then translation. With scale 2, a quarter turn about z
    // and position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2,
    // 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        const Transform& up = parent_->transform_;
        up.refreshWorld();
        world_ = up.world_ * local;
        // The parent's matrix was just made, and its rotation with it.
        worldRotation_ = glm::normalize(up.worldRotation_ * localRotation_);
        // This child is about to be fresh, so the parent's next move has to visit it; a flag left
        // true would skip it and keep an outdated matrix in use.
        up.childrenQuiet_ = false;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldPosition_ = glm::vec3(world_[3]);
    worldDirty_ = false;
}

glm::mat4 Transform::localToWorldMatrix() const {
    refreshWorld();
    return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    refreshWorld();
    return worldPosition_;
}
// When stale, it multiplies rotations up to the first fresh ancestor or the root, without building
// matrices or filling the cache.
glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    // A stale transform has a stale subtree (see worldDirty_): a fresh one's parent is fresh too,
    // and what was made with the matrix is what the walk up would give.
    if (!worldDirty_) return worldRotation_;
    return glm::normalize(parent_->transform_.rotation() * localRotation_);
}
// Multiplies scales axis by axis and ignores rotation, so it is an approximation under a turned,
// unevenly scaled parent: a child turned 90 degrees about z under scale (2, 1, 1) reports (2, 1,
// 1), though its own y axis is the stretched one.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->transform_.lossyScale() * localScale_ : localScale_;
}
glm::vec3 Transform::localPositionFor(const glm::vec3& p) const {
    return parent_ ? glm::vec3(parent_->transform_.worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
}
// World rotation is parent * local, so the local one is inverse(parent) * world.
glm::quat Transform::localRotationFor(const glm::quat& q) const {
    return parent_ ? glm::inverse(parent_->transform_.rotation()) * q : q;
}
void Transform::setPosition(const glm::vec3& p) { setLocalPosition(localPositionFor(p)); }
void Transform::setRotation(const glm::quat& q) { setLocalRotation(localRotationFor(q)); }
glm::vec3 Transform::eulerAngles() const { return math::quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(math::eulerToQuat(degrees)); }
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    // One move, not two: what lies below is walked and the watcher told once.
    localPosition_ = localPositionFor(p);
    localRotation_ = glm::normalize(localRotationFor(q));
    markMoved();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f)); }
// Directions use the rotation alone, so position and scale do not affect them and their length is
// kept; points go through the full matrix.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

// In own space the delta follows the transform's axes but not its scale: turned 90 degrees about
// y, (0, 0, 1) moves it one unit along world +x.
void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = math::eulerToQuat(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}
void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 dir = worldPoint - position();
    // A point this close gives no usable direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(math::lookRotation(dir, worldUp));
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == parent_) return;
    // Refuse cycles: a parent cannot become its own descendant.
    for (GameObject* p = np; p; p = p->transform_.parent_)
        if (p == &owner_) return;
    // Read before any link changes, since these accessors go through parent_.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    Scene* oldScene = owner_.scene_;
    // An object in a scene sits in exactly one list, its parent's children or the scene's roots,
    // so it leaves one here and joins the other below.
    if (parent_) {
        parent_->noteLossUp();
        auto& sib = parent_->transform_.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &owner_), sib.end());
    } else if (oldScene) {
        auto& roots = oldScene->roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &owner_), roots.end());
    }
    parent_ = np;
    if (np) {
        np->transform_.children_.push_back(&owner_);
        // Watchers inside the moved subtree are new to these ancestors, which must be flagged to
        // reach them.
        if (watchedInSubtree_) markWatchedUp();
        if (np->scene_ != owner_.scene_) {
            // An object lives in its parent's scene.
            std::vector<GameObject*> stack{&owner_};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                o->scene_ = np->scene_;
                for (GameObject* c : o->transform_.children_) stack.push_back(c);
            }
        }
    } else if (owner_.scene_) {
        owner_.scene_->roots.push_back(&owner_);
    }
    if (worldPositionStays) {
        if (np) {
            glm::quat pr = np->transform_.rotation();
            glm::vec3 ps = np->transform_.lossyScale();
            localPosition_ = glm::vec3(np->transform_.worldToLocalMatrix() * glm::vec4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(pr) * wr);
            // Undoes lossyScale per axis: world scale 6 under a parent scale of 2 gives 3. An axis
            // the parent flattens to 0 cannot be divided and gets 0.
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Visits the whole subtree, unlike markMoved, which may skip stale branches: lineage has to
    // change for unwatched descendants too.
    std::vector<Transform*> below{this};
    while (!below.empty()) {
        Transform* t = below.back();
        below.pop_back();
        ++t->lineage_;
        for (GameObject* c : t->children_) below.push_back(&c->transform_);
    }
    // Needed even when the world pose stays: the new parent may be flagged as having only stale
    // children, and this one could still be fresh.
    markMoved();
    if (World::exists()) World::current().propagateActivation(&owner_);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = &t->parent_->transform_;
    return t;
}

Transform* Transform::child(size_t index) const {
    return index < children_.size() ? &children_[index]->transform_ : nullptr;
}

// Empty parts and "." are skipped, so "A//B" equals "A/B" and an empty path returns this
// transform; ".." above a root gives null. The first child with a matching name is taken without
// backtracking: if it lacks the rest of the path, a later namesake is not tried.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        if (part == "..") {
            next = t->parent();
        } else {
            for (GameObject* c : t->children_)
                if (c->name() == part) {
                    next = &c->transform_;
                    break;
                }
        }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

size_t Transform::siblingIndex() const {
    // A root is counted among its scene's roots, so an object without a parent must belong to a
    // scene here.
    const auto& list = parent_ ? parent_->transform_.children_ : owner_.scene_->roots;
    return static_cast<size_t>(std::find(list.begin(), list.end(), &owner_) - list.begin());
}

void Transform::setSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->transform_.children_ : owner_.scene_->roots;
    list.erase(std::remove(list.begin(), list.end(), &owner_), list.end());
    // The index counts positions after removal: moving A to 1 in A, B, C leaves B, C and then
    // gives B, A, C. Larger values are clamped to the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), &owner_);
}

// The cast gives the largest size_t, which the clamp turns into the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(static_cast<size_t>(-1)); }

} // namespace eng
