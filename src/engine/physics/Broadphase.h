#pragma once
// Bullet's broadphase tree with a second tree beside it for the objects that cannot pair with
// each other. Internal to the physics layer (see PhysicsWorld).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace eng::detail {

// A solid object that is not a dynamic body (a static collider, a kinematic body such as a
// walking robot's) touches only dynamic bodies and triggers: two of them never make a pair
// (see PhysicsWorld::canPair). Bullet keeps them in one tree with everything else, and each
// time a walker is put back into it the search for its new pairs meets every packed neighbour
// before our filter turns them away; in a crowd of a thousand that is most of the pair search.
// Here such objects live in a tree of their own that is searched only for what can pair with
// them: a walker put back searches Bullet's trees (dynamic bodies, triggers), a dynamic body or
// a trigger put back searches both. The pairs are the same as in one tree; the order they are
// found in is not, which the solver does not see (see OrderedWorld). Queries walk all trees.
class Broadphase : public btDbvtBroadphase {
public:
    // Whether the object goes into the tree of objects that never pair with each other; asked
    // once, as its proxy is made (an object that changes kind is put into the world again).
    using Inert = bool (*)(const btCollisionObject& o);
    explicit Broadphase(Inert inert) : inertKind_(inert) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // Every tree built again from the top (Bullet's optimize leaves the inert tree as it is).
    void optimizeAll();
    // The stage an inert object's proxy carries: it is in none of Bullet's stage lists.
    static constexpr int kInertStage = STAGECOUNT + 1;
    static bool isInert(const btBroadphaseProxy* proxy) { return static_cast<const btDbvtProxy*>(proxy)->stage == kInertStage; }
    const btDbvt& inertTree() const { return inertTree_; }

private:
    // Adds the pairs of `proxy` with what overlaps its leaf in `tree`.
    void pairWith(btDbvt& tree, btDbvtProxy& proxy);

    Inert inertKind_;
    btDbvt inertTree_;
    btAlignedObjectArray<const btDbvtNode*> stack_; // for the inert tree's walks
};

} // namespace eng::detail
