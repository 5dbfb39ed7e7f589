#include "engine/physics/Broadphase.h"

#include <new>

namespace eng::detail {

namespace {

// Bullet's own pair finder, which its library keeps to itself: every leaf met pairs with the
// proxy's (the pair cache asks the filter and puts the two in the order of their ids).
struct PairFinder : btDbvt::ICollide {
    btDbvtBroadphase* broadphase;
    btDbvtProxy* proxy;
    PairFinder(btDbvtBroadphase* b, btDbvtProxy* p) : broadphase(b), proxy(p) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
        ++broadphase->m_newpairs;
    }
    void Process(const btDbvtNode* n) override { Process(n, proxy->leaf); }
};

// Hands every leaf met to a query's callback (a ray's callback is one too).
struct Visitor : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit Visitor(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
};

// Bullet's stage lists (doubly linked through links[0] and links[1]).
void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

} // namespace

void Broadphase::pairWith(btDbvt& tree, btDbvtProxy& proxy) {
    PairFinder finder(this, &proxy);
    tree.collideTTpersistentStack(tree.m_root, proxy.leaf, finder);
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int collisionFilterGroup,
                                           int collisionFilterMask, btDispatcher* dispatcher) {
    const auto* object = static_cast<const btCollisionObject*>(userPtr);
    if (!object || !inertKind_(*object)) {
        auto* proxy = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
        pairWith(inertTree_, *proxy);
        return proxy;
    }
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = kInertStage;
    proxy->m_uniqueId = ++m_gid; // the same numbering as Bullet's own proxies: the solver's order follows it
    proxy->leaf = inertTree_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    pairWith(m_sets[0], *proxy);
    pairWith(m_sets[1], *proxy);
    return proxy;
}

void Broadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (proxy->stage != kInertStage) return btDbvtBroadphase::destroyProxy(absProxy, dispatcher);
    inertTree_.remove(proxy->leaf);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    btAlignedFree(proxy);
    m_needcleanup = true;
}

// Bullet's own move, with the search for new pairs over the trees the object can pair in.
void Broadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    const bool inert = proxy->stage == kInertStage;
    btDbvt& home = inert ? inertTree_ : m_sets[0];
    bool moved = false;
    if (proxy->stage == STAGECOUNT) {
        // From Bullet's tree of what has not moved lately into the one of what moves.
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(aabb, proxy);
        moved = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb)) {
            // Moving: the box goes back a little wider, and not at all while it still fits.
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            for (int i = 0; i < 3; ++i)
                if (delta[i] < 0) velocity[i] = -velocity[i];
            moved = home.update(proxy->leaf, aabb, velocity, gDbvtMargin);
        } else {
            // Teleported.
            home.update(proxy->leaf, aabb);
            moved = true;
        }
        if (moved) ++m_updates_done;
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    if (!inert) {
        listRemove(proxy, m_stageRoots[proxy->stage]);
        proxy->stage = m_stageCurrent;
        listAppend(proxy, m_stageRoots[m_stageCurrent]);
    }
    if (!moved) return;
    m_needcleanup = true;
    if (m_deferedcollide) return; // Bullet's step searches its own trees; ours is never deferred
    pairWith(m_sets[1], *proxy);
    pairWith(m_sets[0], *proxy);
    if (!inert) pairWith(inertTree_, *proxy);
}

void Broadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                         const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    Visitor visitor(rayCallback);
    // The callback's reach as the other trees' hits have shortened it.
    inertTree_.rayTestInternal(inertTree_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, rayCallback.m_lambda_max,
                               aabbMin, aabbMax, stack_, visitor);
}

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    Visitor visitor(callback);
    inertTree_.collideTVNoStackAlloc(inertTree_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), stack_, visitor);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet tidies its trees a little every step; this one as much as its tree of what moves.
    inertTree_.optimizeIncremental(1 + (inertTree_.m_leaves * m_dupdates) / 100);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void Broadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (inertTree_.empty()) return;
    if (m_sets[0].empty() && m_sets[1].empty()) {
        aabbMin = inertTree_.m_root->volume.Mins();
        aabbMax = inertTree_.m_root->volume.Maxs();
        return;
    }
    aabbMin.setMin(inertTree_.m_root->volume.Mins());
    aabbMax.setMax(inertTree_.m_root->volume.Maxs());
}

void Broadphase::resetPool(btDispatcher* dispatcher) {
    if (inertTree_.m_leaves == 0) btDbvtBroadphase::resetPool(dispatcher);
}

void Broadphase::optimizeAll() {
    optimize();
    inertTree_.optimizeTopDown();
}

} // namespace eng::detail
