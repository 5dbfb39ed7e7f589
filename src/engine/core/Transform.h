#pragma once
// Position, rotation and scale of a GameObject relative to its parent, with world accessors.
// Euler angles are degrees, applied z, then x, then y, and read back in [0, 360).
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;
class Transform;

// The watched transforms that moved (by themselves or through an ancestor) since the watcher
// last took the list, each listed once. The physics layer watches the transforms of its bodies
// and colliders this way, so that bringing Bullet up to date costs what moved, not what exists.
class MoveList {
public:
    MoveList() = default;
    MoveList(const MoveList&) = delete;
    MoveList& operator=(const MoveList&) = delete;
    ~MoveList();

    bool empty() const { return moved_.empty(); }
    // Calls fn(Transform&) for each listed transform and empties the list. A transform that
    // moves again inside fn is listed again and visited in the same take.
    template <class Fn>
    void take(Fn&& fn);

private:
    friend class Transform;
    std::vector<Transform*> moved_; // a slot is null once its transform stopped being watched
};

class alignas(64) Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const; // +z
    glm::vec3 right() const;   // +x
    glm::vec3 up() const;      // +y

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

    void translate(const glm::vec3& delta, bool worldSpace = false);
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const;
    // Keeps the world pose unless worldPositionStays is false.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    // A child by relative path ("Panel/Button"), inactive ones included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const; // true for itself too
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    void setAsLastSibling();

    // Bumps whenever this transform or an ancestor moves while it is watched (and when watching
    // starts); the physics layer uses it to tell when a body was teleported through its
    // transform. What nobody watches is not told of its ancestors' moves, which keeps a move's
    // cost to what listens below it.
    uint64_t version() const { return version_; }
    // Bumps whenever this transform or an ancestor gets a new parent: what looks up the
    // hierarchy (the rigid body a collider belongs to) asks again only then.
    uint64_t lineage() const { return lineage_; }

    // One watcher at a time: list null stops watching. The note is the watcher's own, for
    // finding what belongs to the transform when it comes off the list.
    void watchMoves(MoveList* list, void* note);
    void* moveNote() const { return moveNote_; }

private:
    friend class GameObject;
    friend class World;
    friend class MoveList;
    // The local position and rotation that put this transform at a world position or rotation
    // under its present parent.
    glm::vec3 localPositionFor(const glm::vec3& worldPosition) const;
    glm::quat localRotationFor(const glm::quat& worldRotation) const;
    // Marks this transform and what lies below it as moved; true when something in its
    // subtree is watched.
    bool markMoved();
    // After this transform was watched or brought a watched subtree under a new parent: its
    // ancestors have to walk down to it again when they move.
    void markWatchedUp();
    static constexpr uint32_t kNotListed = ~0u;

    // Brings the world matrix (with the world rotation and position) up to date.
    void refreshWorld() const;

    // The fields lie in the order a frame touches them: a figure of a thousand robots turns and
    // reads thousands of transforms a frame, each an object of its own in memory, and what one
    // move or one read of the world pose needs lies in the first one or two cache lines of the
    // transform (which starts a line of its own).
    //
    // First line: what a move writes and what a read checks first.
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localPosition_{0.0f};
    uint32_t listedAt_ = kNotListed; // its slot in moveList_ while listed
    MoveList* moveList_ = nullptr;
    uint64_t version_ = 1;
    GameObject* parent_ = nullptr;
    // Whether something in this subtree (itself included) may be watched. Never false while
    // something below is watched; it may stay true after the watching stopped, until the next
    // move walks the subtree and finds out. A transform's ancestors are flagged whenever it is.
    bool watchedInSubtree_ = false;
    // The world matrix needs computing again. A stale transform has a stale subtree: matrices
    // are brought up to date from the root down, so a move need not walk below a stale child
    // that nobody watches.
    mutable bool worldDirty_ = true;
    // Every child is stale and unwatched: a move need not even look at them (each is an object
    // of its own in memory, and looking is most of what a move of a posed part costs). Cleared
    // by a child whose matrix is computed or that comes to be watched.
    mutable bool childrenQuiet_ = false;
    // Second line: the world pose as most callers ask for it, made with the world matrix and
    // good while it is (asking a posed part where it is or which way it faces need not walk up
    // the whole figure, nor read the matrix).
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldPosition_{0.0f};
    glm::vec3 localScale_{1.0f};
    GameObject& owner_;
    uint64_t lineage_ = 1;
    void* moveNote_ = nullptr; // read with the world pose by the physics sync of a moved body
    // Then the rest.
    mutable glm::mat4 world_{1.0f};
    std::vector<GameObject*> children_;
};

template <class Fn>
void MoveList::take(Fn&& fn) {
    for (size_t i = 0; i < moved_.size(); ++i) {
        Transform* t = moved_[i];
        if (!t) continue;
        t->listedAt_ = Transform::kNotListed;
        fn(*t);
    }
    moved_.clear();
}

} // namespace eng
