#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/physics/Broadphase.h"

namespace eng::detail {

glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

namespace {

const ObjectTag* tagOf(const btCollisionObject* o) { return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr; }

// Bullet pairs static with kinematic objects never; our triggers need that (a kinematic body
// walking into a static trigger zone), so the pair rules are ours alone.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const PhysicsWorld& w) : btCollisionDispatcher(config), world_(w) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->isActive() && !b->isActive()) return false;
        return world_.canPair(a, b);
    }

private:
    const PhysicsWorld& world_;
};

class Filter : public btOverlapFilterCallback {
public:
    explicit Filter(const PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world_.canPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PhysicsWorld& world_;
};

btTransform poseOf(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }

bool sameDims(const ColliderGeometry& a, const ColliderGeometry& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f * std::max(1.0f, std::fabs(x)); };
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case ShapeKind::Box: return near(a.halfExtents.x, b.halfExtents.x) && near(a.halfExtents.y, b.halfExtents.y) && near(a.halfExtents.z, b.halfExtents.z);
    case ShapeKind::Sphere: return near(a.radius, b.radius);
    case ShapeKind::Capsule: return a.axis == b.axis && near(a.radius, b.radius) && near(a.halfSegment, b.halfSegment);
    }
    return false;
}

// Whether a collider's pose inside its body is still the one the body was built with. The pose
// is worked out from two world poses, so it carries their rounding: at 60 m from the origin a
// float is good to a few micrometres, and the dot of two unit quaternions a few parts in ten
// million off one even for one rotation. Tighter limits than these took every turning
// walker's rounding for a move of its collider and rebuilt its body (and with it its place in
// the broadphase) a few times a second.
bool samePose(const btTransform& a, const btTransform& b) {
    constexpr float kNear = 1e-5f;      // 10 micrometres
    constexpr float kSameTurn = 1e-6f;  // 1 - |dot|: about a sixth of a degree
    return (a.getOrigin() - b.getOrigin()).length2() < kNear * kNear && std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < kSameTurn;
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderGeometry& g) {
    switch (g.kind) {
    case ShapeKind::Box: return std::make_unique<btBoxShape>(toBt(g.halfExtents));
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(g.radius);
    case ShapeKind::Capsule:
        if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, 2.0f * g.halfSegment);
        if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, 2.0f * g.halfSegment);
        return std::make_unique<btCapsuleShape>(g.radius, 2.0f * g.halfSegment);
    }
    return nullptr;
}

// Returns the entry moved into the hole, if any.
template <class E>
E* removeIndexed(std::vector<std::unique_ptr<E>>& list, E* e) {
    size_t i = e->index;
    if (i >= list.size() || list[i].get() != e) return nullptr;
    E* moved = nullptr;
    if (i != list.size() - 1) {
        list[i] = std::move(list.back());
        list[i]->index = i;
        moved = list[i].get();
    }
    list.pop_back();
    return moved;
}

// Bullet solves the contacts of an island in the order its dispatcher holds their manifolds,
// and that is the order it found the pairs in: it follows the shape of the broadphase tree and
// the order objects moved in. Sequential impulses are order-sensitive, so a rebuilt tree or a
// box kept wider could make a pile of crates settle differently and a level play out another
// way. This world hands the solver every island's manifolds sorted by what they join (the two
// objects' broadphase ids, which follow the order objects entered the world, then the shapes'
// parts), and keeps only pairs whose boxes in the tree still overlap: Bullet drops the others a
// few at a time, in pair order, and until then they join islands and wake sleeping bodies.
class OrderedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void computeOverlappingPairs() override {
        btDiscreteDynamicsWorld::computeOverlappingPairs();
        dropStalePairs();
    }

    // Bullet works out the box of every object before each step's pair search, most of them
    // to find it where it was. A static collider or a kinematic body of ours (the level's
    // colliders, the walkers of a crowd) moves or changes shape only where this world puts it
    // and its box at once (see placeMoved and applyPending): Bullet's walk over the objects
    // leaves them out, and a crowd's walkers are not visited a second time each step.
    void updateAabbs() override {
        BT_PROFILE("updateAabbs");
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->isStaticOrKinematicObject() && o->getBroadphaseHandle() && Broadphase::isInert(o->getBroadphaseHandle())) continue;
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }

    void solveConstraints(btContactSolverInfo& info) override {
        BT_PROFILE("solveConstraints");
        // Joints grouped by island, each island's in the order they were added.
        m_sortedConstraints.resize(0);
        for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints.push_back(m_constraints[i]);
        if (m_sortedConstraints.size() > 1)
            std::stable_sort(&m_sortedConstraints[0], &m_sortedConstraints[0] + m_sortedConstraints.size(),
                             [](const btTypedConstraint* a, const btTypedConstraint* b) { return islandOf(a) < islandOf(b); });
        islands_.begin(info, m_constraintSolver, getDispatcher(), m_debugDrawer, m_sortedConstraints);
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
        islands_.flush();
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }

private:
    static int islandOf(const btTypedConstraint* c) {
        int a = c->getRigidBodyA().getIslandTag();
        return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
    }

    void dropStalePairs() {
        auto* tree = dynamic_cast<btDbvtBroadphase*>(getBroadphase());
        if (!tree) return;
        btOverlappingPairCache* cache = tree->getOverlappingPairCache();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        // A removal moves the last pair into the hole: the same index is looked at again.
        for (int i = 0; i < pairs.size();) {
            auto* a = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
            auto* b = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
            if (Intersect(a->leaf->volume, b->leaf->volume)) ++i;
            else cache->removeOverlappingPair(a, b, getDispatcher());
        }
    }

    // Manifolds in an order that depends only on what they join; an empty one (a pair whose
    // shapes do not touch) gives the solver nothing and is left out.
    struct ManifoldOrder {
        static int uid(const btCollisionObject* o) { return o->getBroadphaseHandle() ? o->getBroadphaseHandle()->m_uniqueId : -1; }
        bool operator()(const btPersistentManifold* x, const btPersistentManifold* y) const {
            const btManifoldPoint& px = x->getContactPoint(0);
            const btManifoldPoint& py = y->getContactPoint(0);
            const int kx[] = {uid(x->getBody0()), uid(x->getBody1()), px.m_index0, px.m_index1, px.m_partId0, px.m_partId1, x->getNumContacts()};
            const int ky[] = {uid(y->getBody0()), uid(y->getBody1()), py.m_index0, py.m_index1, py.m_partId0, py.m_partId1, y->getNumContacts()};
            for (size_t i = 0; i < std::size(kx); ++i)
                if (kx[i] != ky[i]) return kx[i] < ky[i];
            // Two manifolds between the same parts of the same two objects (a predictive one and
            // the touching one): their first points tell them apart.
            const btVector3& a = px.m_localPointA;
            const btVector3& b = py.m_localPointA;
            if (a.x() != b.x()) return a.x() < b.x();
            if (a.y() != b.y()) return a.y() < b.y();
            return a.z() < b.z();
        }
    };

    // What Bullet's own island callback does (islands batched until they hold enough contacts
    // and joints), with each island's manifolds sorted first. The order of the islands within a
    // batch does not matter: they share no body.
    struct Islands : btSimulationIslandManager::IslandCallback {
        const btContactSolverInfo* info = nullptr;
        btConstraintSolver* solver = nullptr;
        btDispatcher* dispatcher = nullptr;
        btIDebugDraw* draw = nullptr;
        btTypedConstraint** joints = nullptr;
        int jointCount = 0;
        std::vector<btCollisionObject*> bodies;
        std::vector<btPersistentManifold*> manifolds;
        std::vector<btTypedConstraint*> batchJoints;

        void begin(const btContactSolverInfo& i, btConstraintSolver* s, btDispatcher* d, btIDebugDraw* dd, btAlignedObjectArray<btTypedConstraint*>& sorted) {
            info = &i;
            solver = s;
            dispatcher = d;
            draw = dd;
            joints = sorted.size() ? &sorted[0] : nullptr;
            jointCount = sorted.size();
            bodies.clear();
            manifolds.clear();
            batchJoints.clear();
        }

        void processIsland(btCollisionObject** islandBodies, int bodyCount, btPersistentManifold** islandManifolds, int manifoldCount, int islandId) override {
            const size_t first = manifolds.size();
            for (int i = 0; i < manifoldCount; ++i)
                if (islandManifolds[i]->getNumContacts() > 0) manifolds.push_back(islandManifolds[i]);
            std::sort(manifolds.begin() + static_cast<std::ptrdiff_t>(first), manifolds.end(), ManifoldOrder{});
            bodies.insert(bodies.end(), islandBodies, islandBodies + bodyCount);
            for (int i = 0; i < jointCount; ++i)
                if (islandId < 0 || islandOf(joints[i]) == islandId) batchJoints.push_back(joints[i]);
            if (islandId < 0 || info->m_minimumSolverBatchSize <= 1 ||
                static_cast<int>(batchJoints.size() + manifolds.size()) > info->m_minimumSolverBatchSize)
                flush();
        }

        void flush() {
            if (bodies.empty() && manifolds.empty() && batchJoints.empty()) return;
            solver->solveGroup(bodies.empty() ? nullptr : bodies.data(), static_cast<int>(bodies.size()),
                               manifolds.empty() ? nullptr : manifolds.data(), static_cast<int>(manifolds.size()),
                               batchJoints.empty() ? nullptr : batchJoints.data(), static_cast<int>(batchJoints.size()), *info, draw, dispatcher);
            bodies.clear();
            manifolds.clear();
            batchJoints.clear();
        }
    };
    Islands islands_;
};

[[maybe_unused]] const bool registered = World::registerInitializer([](World& w) {
    w.addPhaseHook(FramePhase::PhysicsStep, [&w] {
        if (PhysicsWorld* p = w.findExtension<PhysicsWorld>()) p->fixedStep(w.clock().fixedDeltaTime);
    });
});

} // namespace

// The physics world of the last World asked about: every query and every collider's call asks,
// and the World's lookup hashes a type name. A physics world forgets itself here when it goes,
// so a World made later at the same address finds its own.
namespace {
World* g_lastWorld = nullptr;
PhysicsWorld* g_lastPhysics = nullptr;
} // namespace

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<Broadphase>(&PhysicsWorld::pairsOnlyWithMovers);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<OrderedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<Filter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(toBt(gravity_));
    GameObject::contactHooksGained = &PhysicsWorld::hooksGained;
    GameObject::layerChanged = &PhysicsWorld::layerChanged;
    applySettings(Project::section("physics"));
}

PhysicsWorld::~PhysicsWorld() {
    if (g_lastPhysics == this) {
        g_lastWorld = nullptr;
        g_lastPhysics = nullptr;
    }
    for (Action* a : actions_) {
        world_->removeAction(a);
        a->detached();
    }
    for (auto& [t, w] : watches_) w.transform->watchMoves(nullptr, nullptr);
    for (auto& b : bodies_)
        if (b->inWorld) world_->removeRigidBody(b->body.get());
    for (auto& c : colliders_)
        if (c->object) world_->removeCollisionObject(c->object.get());
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) {
    return rb.body_ && rb.body_->inWorld ? rb.body_->body.get() : nullptr;
}

void PhysicsWorld::addAction(Action& a) {
    if (a.world == this) return;
    if (a.world) a.world->removeAction(a);
    actions_.push_back(&a);
    world_->addAction(&a);
    a.world = this;
}

void PhysicsWorld::removeAction(Action& a) {
    if (a.world != this) return;
    world_->removeAction(&a);
    actions_.erase(std::remove(actions_.begin(), actions_.end(), &a), actions_.end());
    a.world = nullptr;
}

PhysicsWorld& PhysicsWorld::of() {
    World& w = World::current();
    if (&w == g_lastWorld) return *g_lastPhysics;
    PhysicsWorld& p = w.extension<PhysicsWorld>();
    g_lastWorld = &w;
    g_lastPhysics = &p;
    return p;
}

PhysicsWorld* PhysicsWorld::find() {
    if (!World::exists()) return nullptr;
    World& w = World::current();
    if (&w == g_lastWorld) return g_lastPhysics;
    PhysicsWorld* p = w.findExtension<PhysicsWorld>();
    if (p) {
        g_lastWorld = &w;
        g_lastPhysics = p;
    }
    return p;
}

void PhysicsWorld::applySettings(const nlohmann::ordered_json& section) {
    ignore_.fill(0);
    if (!section.is_object()) return;
    auto layer = [](const nlohmann::ordered_json& j) -> int {
        if (j.is_number_integer()) {
            int i = j.get<int>();
            return i >= 0 && i < 32 ? i : -1;
        }
        return j.is_string() ? Project::layerIndex(j.get<std::string>()) : -1;
    };
    if (auto it = section.find("ignore"); it != section.end()) {
        if (!it->is_array()) {
            Log::error("project.json physics.ignore: expected a list of layer pairs such as [\"Player\", \"Water\"]");
        } else {
            for (const auto& pair : *it) {
                int a = pair.is_array() && pair.size() == 2 ? layer(pair[0]) : -1;
                int b = pair.is_array() && pair.size() == 2 ? layer(pair[1]) : -1;
                if (a < 0 || b < 0) {
                    Log::error("project.json physics.ignore: " + pair.dump() + " is not a pair of known layers");
                    continue;
                }
                ignore(a, b, true);
            }
        }
    }
    if (auto it = section.find("gravity"); it != section.end()) {
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number())
            setGravity({(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()});
        else Log::error("project.json physics.gravity: expected [x, y, z]");
    }
    if (auto it = section.find("queriesHitTriggers"); it != section.end() && it->is_boolean()) queriesHitTriggers = it->get<bool>();
}

void PhysicsWorld::ignore(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("Layer numbers must be in the range [0...31]");
        return;
    }
    auto set = [&](int x, int y) {
        if (on) ignore_[static_cast<size_t>(x)] |= (1u << y);
        else ignore_[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!finite(g)) {
        Log::error("Gravity must be a finite vector; the change is refused");
        return;
    }
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->inWorld && b->rb->useGravity() && !b->rb->isKinematic()) b->body->setGravity(toBt(g));
}

// --- pairing ----------------------------------------------------------------------------------

// What the pair rules read lives on the Bullet object itself, in its three user numbers: the
// broadphase filter and the dispatcher ask about every overlapping pair every step, and this way
// they read only an object Bullet has just loaded, not our entries, components and game objects.
namespace {
constexpr int kRuleTrigger = 1; // user number 2: flags
constexpr int kRuleDynamic = 2; // a body's own object, not kinematic
constexpr int kRuleNoShape = 4; // a body whose colliders are all triggers: its object touches nothing
constexpr int kRuleHeard = 8;   // a component of the objects hearing about its contacts has a contact hook
int layerRule(const btCollisionObject* o) { return o->getUserIndex(); }
int flagRules(const btCollisionObject* o) { return o->getUserIndex2(); }
int ownerRule(const btCollisionObject* o) { return o->getUserIndex3(); } // 0: static
} // namespace

void PhysicsWorld::setPairRules(btCollisionObject& o, const GameObject& layerSource, const Rigidbody* owner, bool trigger, bool dynamic) {
    o.setUserIndex(layerSource.layer());
    o.setUserIndex2((trigger ? kRuleTrigger : 0) | (dynamic ? kRuleDynamic : 0));
    // Object indexes are unique among live objects; one more leaves 0 for "no owner".
    o.setUserIndex3(owner ? static_cast<int>(owner->id().index) + 1 : 0);
}

namespace {
bool listens(const GameObject& o) { return o.contactHooks() != 0; }
void setHeard(btCollisionObject& o, bool heard) {
    int flags = flagRules(&o);
    o.setUserIndex2(heard ? flags | kRuleHeard : flags & ~kRuleHeard);
}
} // namespace

// A collider's contacts are heard on its own object and its rigid body's; a body's object
// carries the contacts of all its solid colliders. A listener that leaves keeps the mark until
// the object is placed again: that costs a gathered pair nobody hears, never a lost event.
void PhysicsWorld::refreshHeard(const ColliderEntry& e) {
    if (e.object) setHeard(*e.object, listens(e.collider->gameObject()) || (e.owner && listens(e.owner->rb->gameObject())));
    else if (e.owner) refreshHeard(*e.owner);
}

void PhysicsWorld::refreshHeard(const BodyEntry& b) {
    if (b.body) {
        bool heard = listens(b.rb->gameObject());
        for (const ColliderEntry* e : b.solids) heard = heard || listens(e->collider->gameObject());
        setHeard(*b.body, heard);
    }
    for (const ColliderEntry* e : b.triggers) refreshHeard(*e);
}

void PhysicsWorld::hooksGained(GameObject& o) {
    if (!find()) return;
    for (const auto& c : o.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->entry_) refreshHeard(*col->entry_);
        else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->body_) refreshHeard(*rb->body_);
    }
}

// Only the object whose layer changed is looked at: its colliders, its rigid body and the body
// its colliders belong to. Bullets and effects that take their layer as they are made would
// otherwise cost a walk over every collider and body in the level.
void PhysicsWorld::layerChanged(GameObject& o) {
    PhysicsWorld* w = find();
    if (!w) return;
    const int layer = o.layer();
    for (const auto& c : o.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->entry_) {
            ColliderEntry& e = *col->entry_;
            e.layer = layer;
            if (e.object) {
                e.object->setUserIndex(layer);
                if (btBroadphaseProxy* proxy = e.object->getBroadphaseHandle()) proxy->m_collisionFilterGroup = queryGroup(e);
                w->relist(e);
            }
            if (e.owner && !e.trigger) w->regroup(*e.owner);
        } else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->body_ && rb->body_->body) {
            rb->body_->body->setUserIndex(layer);
        }
    }
}

void PhysicsWorld::regroup(BodyEntry& b) {
    if (!b.inWorld) return;
    if (btBroadphaseProxy* proxy = b.body->getBroadphaseHandle()) proxy->m_collisionFilterGroup = queryGroup(b);
    relist(b);
}

// The pairs are ours (see Filter), so Bullet's filter group of an object is free to carry the
// layers a query finds in it: one bit per layer, read by the queries' broadphase walks from
// the proxy they are already looking at. A body's are its solid colliders' layers; a body
// without any has none, as queries look only at its colliders.
namespace {
template <class E>
void dropMember(std::vector<E*>& members, uint32_t slot, auto&& setSlot) {
    members[slot] = members.back();
    setSlot(*members[slot], slot);
    members.pop_back();
}
// The place of layer `layer` among the layers `bits`, lowest first.
size_t rankOf(uint32_t bits, int layer) { return static_cast<size_t>(__builtin_popcount(bits & ((1u << layer) - 1u))); }
} // namespace

void PhysicsWorld::relist(ColliderEntry& e) {
    const btBroadphaseProxy* proxy = e.object ? e.object->getBroadphaseHandle() : nullptr;
    // A collider's object holds that one collider: one layer.
    const uint32_t want = proxy ? static_cast<uint32_t>(proxy->m_collisionFilterGroup) : 0u;
    if (want == e.listedLayers) return;
    if (e.listedLayers) {
        LayerList& l = layers_[static_cast<size_t>(__builtin_ctz(e.listedLayers))];
        dropMember(l.colliders, e.layerSlot, [](ColliderEntry& m, uint32_t at) { m.layerSlot = at; });
        l.stale = true;
        --layerObjectTotal_;
    }
    e.listedLayers = want;
    if (want) {
        LayerList& l = layers_[static_cast<size_t>(__builtin_ctz(want))];
        e.layerSlot = static_cast<uint32_t>(l.colliders.size());
        l.colliders.push_back(&e);
        l.stale = true;
        ++layerObjectTotal_;
    }
}

void PhysicsWorld::relist(BodyEntry& b) {
    const btBroadphaseProxy* proxy = b.inWorld && b.body ? b.body->getBroadphaseHandle() : nullptr;
    const uint32_t want = proxy ? static_cast<uint32_t>(proxy->m_collisionFilterGroup) : 0u;
    if (want == b.listedLayers) return;
    size_t rank = 0;
    for (uint32_t bits = b.listedLayers; bits; bits &= bits - 1, ++rank) {
        const int layer = __builtin_ctz(bits);
        LayerList& l = layers_[static_cast<size_t>(layer)];
        dropMember(l.bodies, b.layerSlots[rank], [layer](BodyEntry& m, uint32_t at) { m.layerSlots[rankOf(m.listedLayers, layer)] = at; });
        l.stale = true;
        --layerObjectTotal_;
    }
    b.listedLayers = want;
    b.layerSlots.clear();
    for (uint32_t bits = want; bits; bits &= bits - 1) {
        LayerList& l = layers_[static_cast<size_t>(__builtin_ctz(bits))];
        b.layerSlots.push_back(static_cast<uint32_t>(l.bodies.size()));
        l.bodies.push_back(&b);
        l.stale = true;
        ++layerObjectTotal_;
    }
}

void PhysicsWorld::reordered(uint32_t layers) {
    for (; layers; layers &= layers - 1) layers_[static_cast<size_t>(__builtin_ctz(layers))].stale = true;
}

const std::vector<const btCollisionObject*>& PhysicsWorld::objectsOnLayer(int layer) {
    const int at = layer & 31;
    LayerList& l = layers_[static_cast<size_t>(at)];
    if (l.stale) {
        l.stale = false;
        // The members sorted in place: their places move with them.
        std::sort(l.colliders.begin(), l.colliders.end(), [](const ColliderEntry* x, const ColliderEntry* y) { return x->index < y->index; });
        std::sort(l.bodies.begin(), l.bodies.end(), [](const BodyEntry* x, const BodyEntry* y) { return x->index < y->index; });
        l.ordered.clear();
        for (uint32_t i = 0; i < l.colliders.size(); ++i) {
            l.colliders[i]->layerSlot = i;
            l.ordered.push_back(l.colliders[i]->object.get());
        }
        for (uint32_t i = 0; i < l.bodies.size(); ++i) {
            BodyEntry& b = *l.bodies[i];
            b.layerSlots[rankOf(b.listedLayers, at)] = i;
            l.ordered.push_back(b.body.get());
        }
    }
    return l.ordered;
}

size_t PhysicsWorld::objectsOnLayers(int mask) {
    size_t n = 0;
    for (uint32_t bits = static_cast<uint32_t>(mask); bits; bits &= bits - 1) {
        const LayerList& l = layers_[static_cast<size_t>(__builtin_ctz(bits))];
        n += l.colliders.size() + l.bodies.size();
    }
    return n;
}

size_t PhysicsWorld::queryObjectCount() { return layerObjectTotal_; }

int PhysicsWorld::queryGroup(const ColliderEntry& e) { return static_cast<int>(1u << e.layer); }
int PhysicsWorld::queryGroup(const BodyEntry& b) {
    uint32_t bits = 0;
    for (const ColliderEntry* e : b.solids) bits |= 1u << e->layer;
    return static_cast<int>(bits);
}

// A solid object of ours that is no dynamic body: by the rules below it pairs with dynamic
// bodies and triggers only, never with another of its kind.
bool PhysicsWorld::pairsOnlyWithMovers(const btCollisionObject& o) {
    return tagOf(&o) && !(flagRules(&o) & (kRuleTrigger | kRuleDynamic));
}

bool PhysicsWorld::canPair(const btCollisionObject* a, const btCollisionObject* b) const {
    if (!tagOf(a) || !tagOf(b)) return false;
    // Two static objects, or a body's own trigger against the body.
    if (ownerRule(a) == ownerRule(b)) return false;
    if (ignored(layerRule(a), layerRule(b))) return false;
    int flags = flagRules(a) | flagRules(b);
    if (flags & kRuleNoShape) return false;
    if (flags & kRuleTrigger) return true;
    return flags & kRuleDynamic; // solid contact needs a dynamic side
}

const ColliderEntry* PhysicsWorld::entryOf(const btCollisionObject* o, int childIndex) const {
    const ObjectTag* t = tagOf(o);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    const BodyEntry* b = t->body;
    if (b->solids.empty()) return nullptr;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size() && b->compound) return b->solids[static_cast<size_t>(childIndex)];
    return b->solids.front();
}

Collider* PhysicsWorld::resolve(const btCollisionObject* o, int childIndex) const {
    const ColliderEntry* e = entryOf(o, childIndex);
    return e ? e->collider : nullptr;
}

// --- membership ---------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    if (c.entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->index = colliders_.size();
    e->tag.collider = e.get();
    e->id = c.id();
    e->transform = &c.transform();
    e->layer = c.gameObject().layer();
    c.entry_ = e.get();
    watch(c.transform(), e.get(), nullptr);
    markDirty(*e);
    colliders_.push_back(std::move(e));
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    detach(*e);
    c.entry_ = nullptr;
    purgePairs(c.id());
    unwatch(*const_cast<Transform*>(e->transform), e, nullptr);
    if (e->dirtyAt != kClean) dirtyColliders_[e->dirtyAt] = nullptr;
    if (ColliderEntry* moved = removeIndexed(colliders_, e)) reordered(moved->listedLayers);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (ColliderEntry* e = c.entry_) {
        e->needsHome = true;
        e->syncedVersion = 0;
        markDirty(*e);
    }
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.body_) return;
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->transform = &rb.transform();
    b->world = this;
    b->drag = rb.drag_;
    b->angularDrag = rb.angularDrag_;
    b->maxAngularVelocity = rb.maxAngularVelocity_;
    b->index = bodies_.size();
    b->tag.body = b.get();
    rb.body_ = b.get();
    watch(rb.transform(), nullptr, b.get());
    markDirty(*b);
    bodies_.push_back(std::move(b));
    // Colliders below may belong to this body now.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
        if (c->entry_) {
            c->entry_->needsHome = true;
            markDirty(*c->entry_);
        }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyEntry* b = rb.body_;
    if (!b) return;
    if (b->inWorld) {
        rb.velocity_ = toGlm(b->body->getLinearVelocity());
        rb.angularVelocity_ = toGlm(b->body->getAngularVelocity());
        world_->removeRigidBody(b->body.get());
        setInWorld(*b, false);
    }
    if (b->parkedMoveListed) std::replace(parkedMoves_.begin(), parkedMoves_.end(), b, static_cast<BodyEntry*>(nullptr));
    // Its colliders find a new home at the next sync (they may be in the middle of teardown
    // now, so nothing here touches their objects).
    std::vector<ColliderEntry*> members = b->solids;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderEntry* e : members) {
        detach(*e);
        e->needsHome = true;
        markDirty(*e);
    }
    rb.body_ = nullptr;
    unwatch(rb.transform(), nullptr, b);
    if (b->dirtyAt != kClean) dirtyBodies_[b->dirtyAt] = nullptr;
    if (BodyEntry* moved = removeIndexed(bodies_, b)) reordered(moved->listedLayers);
}

void PhysicsWorld::watch(Transform& t, ColliderEntry* c, BodyEntry* b) {
    TransformWatch& w = watches_[&t];
    w.transform = &t;
    if (c) w.colliders.push_back(c);
    if (b) {
        w.body = b;
        b->watch = &w;
    }
    listen(w);
}

// A transform lists its moves for the sync while something there follows it in Bullet: a
// collider, or a body in Bullet's world. A parked body (a robot's rag-doll limb while the
// robot lives) reads its pose when it goes in, so the limbs an animation moves every frame
// cost the sync nothing, and a move need not walk down to them.
void PhysicsWorld::listen(TransformWatch& w) {
    bool need = !w.colliders.empty() || (w.body && w.body->inWorld);
    if (need == w.listening) return;
    w.listening = need;
    w.transform->watchMoves(need ? &moves_ : nullptr, need ? &w : nullptr);
}

void PhysicsWorld::setInWorld(BodyEntry& b, bool in) {
    b.inWorld = in;
    if (in && b.liveAt == kClean) {
        b.liveAt = live_.size();
        live_.push_back(&b);
    } else if (!in && b.liveAt != kClean) {
        live_[b.liveAt] = live_.back();
        live_[b.liveAt]->liveAt = b.liveAt;
        live_.pop_back();
        b.liveAt = kClean;
    }
    relist(b);
    if (b.watch) listen(*b.watch);
}

void PhysicsWorld::parkedMoveAsked(BodyEntry& b) {
    if (b.parkedMoveListed || b.inWorld) return;
    b.parkedMoveListed = true;
    parkedMoves_.push_back(&b);
}

void PhysicsWorld::unwatch(Transform& t, ColliderEntry* c, BodyEntry* b) {
    auto it = watches_.find(&t);
    if (it == watches_.end()) return;
    TransformWatch& w = it->second;
    if (c) w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), c), w.colliders.end());
    if (b && w.body == b) w.body = nullptr;
    if (w.colliders.empty() && !w.body) {
        t.watchMoves(nullptr, nullptr);
        watches_.erase(it);
        return;
    }
    listen(w);
}

void PhysicsWorld::markDirty(ColliderEntry& e) {
    if (e.dirtyAt != kClean) return;
    e.dirtyAt = dirtyColliders_.size();
    dirtyColliders_.push_back(&e);
}

void PhysicsWorld::markDirty(BodyEntry& b) {
    if (b.dirtyAt != kClean) return;
    b.dirtyAt = dirtyBodies_.size();
    dirtyBodies_.push_back(&b);
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (rb.body_) markRebuild(*rb.body_);
}

void PhysicsWorld::detach(ColliderEntry& e) {
    if (e.object) {
        world_->removeCollisionObject(e.object.get());
        e.object.reset();
        relist(e);
    }
    if (BodyEntry* b = e.owner) {
        auto drop = [&](std::vector<ColliderEntry*>& v) { v.erase(std::remove(v.begin(), v.end(), &e), v.end()); };
        drop(b->solids);
        drop(b->triggers);
        markRebuild(*b);
    }
    e.owner = nullptr;
    e.placed = false;
}

void PhysicsWorld::refreshShape(ColliderEntry& e, const ColliderGeometry& g) {
    if (e.shape && sameDims(e.shapeDims, g)) return;
    auto shape = makeShape(g);
    if (e.object) e.object->setCollisionShape(shape.get());
    if (e.owner && !e.trigger) markRebuild(*e.owner);
    e.shape = std::move(shape);
    e.shapeDims = g;
}

void PhysicsWorld::placeStatic(ColliderEntry& e, bool trigger, BodyEntry* owner) {
    ColliderGeometry g = e.collider->geometry();
    refreshShape(e, g);
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserPointer(&e.tag);
    setPairRules(*e.object, e.collider->gameObject(), owner ? owner->rb : nullptr, trigger, false);
    int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    refreshHeard(e);
    if (owner) e.object->setActivationState(DISABLE_DEACTIVATION);
    if (finite(g.center) && finite(g.rotation)) e.object->setWorldTransform(poseOf(g.center, g.rotation));
    world_->addCollisionObject(e.object.get(), queryGroup(e), btBroadphaseProxy::AllFilter);
    relist(e);
    ++insertedThisSync_;
}

void PhysicsWorld::rehome(ColliderEntry& e) {
    e.needsHome = false;
    e.lineage = e.transform->lineage();
    Collider& c = *e.collider;
    Rigidbody* rb = nullptr;
    // Runs whenever a collider's transform moved: it must not build lists.
    for (GameObject* o = &c.gameObject(); o && !rb; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        rb = o->findComponent<Rigidbody>([](const Rigidbody& r) { return r.body_ != nullptr; });
    BodyEntry* owner = rb ? rb->body_ : nullptr;
    bool trigger = c.isTrigger();
    if (e.placed && e.owner == owner && e.trigger == trigger) return;
    detach(e);
    e.trigger = trigger;
    e.owner = owner;
    e.placed = true;
    if (!owner) {
        placeStatic(e, trigger, nullptr);
    } else if (trigger) {
        owner->triggers.push_back(&e);
        placeStatic(e, true, owner);
    } else {
        owner->solids.push_back(&e);
        markRebuild(*owner);
    }
}

// --- sync ---------------------------------------------------------------------------------------

void PhysicsWorld::syncCollider(ColliderEntry& e) {
    uint64_t v = e.transform->version();
    if (v == e.syncedVersion && !e.needsHome) return;
    if (e.transform->lineage() != e.lineage) e.needsHome = true; // it has a new parent
    if (e.needsHome) rehome(e);
    e.syncedVersion = v;
    ColliderGeometry g = e.collider->geometry();
    if (!finite(g.center) || !finite(g.rotation)) {
        // A body's collider goes back with its body, which reports it.
        if (e.owner) return;
        if (!e.badPoseLogged) Log::error(e.collider->gameObject().path() + ": the collider's position is not a finite number; the physics world keeps its last pose");
        e.badPoseLogged = true;
        return;
    }
    e.badPoseLogged = false;
    e.scaleKnown = e.transform->parent() == nullptr;
    if (e.scaleKnown) e.syncedScale = e.transform->localScale();
    refreshShape(e, g);
    if (e.object) {
        placeMoved(*e.object, poseOf(g.center, g.rotation));
    } else if (e.owner && !e.trigger) {
        glm::vec3 bp = e.owner->rb->transform().position();
        glm::quat bq = e.owner->rb->transform().rotation();
        btTransform local = poseOf(bp, bq).inverse() * poseOf(g.center, g.rotation);
        if (!samePose(local, e.localPose)) {
            e.localPose = local;
            markRebuild(*e.owner);
        }
    }
}

void PhysicsWorld::rebuildBody(BodyEntry& b) {
    b.rebuild = false;
    Rigidbody& rb = *b.rb;
    glm::vec3 velocity = rb.velocity_;
    glm::vec3 angular = rb.angularVelocity_;
    if (b.inWorld) {
        velocity = toGlm(b.body->getLinearVelocity());
        angular = toGlm(b.body->getAngularVelocity());
        world_->removeRigidBody(b.body.get());
        b.inWorld = false; // the world's lists follow below, when it is known where it goes
    }
    b.kinematic = rb.isKinematic_;
    if (b.kinematic) b.preStepVelocity = glm::vec3(0.0f); // its steps leave it so (see applyPending)
    b.solidsElsewhere = std::any_of(b.solids.begin(), b.solids.end(), [&](const ColliderEntry* e) { return e->transform != &rb.transform(); });
    glm::vec3 p = rb.transform().position();
    glm::quat q = rb.transform().rotation();
    if (!finite(p) || !finite(q)) {
        p = glm::vec3(0.0f);
        q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    b.compound.reset();
    // A kinematic body with no solid collider touches nothing and goes only where its transform
    // takes it: it stays out of Bullet's world, and out of its pair search and its step, until
    // it has a shape or is let go. A robot's rag-doll limbs spend its whole life so.
    if (rb.isKinematic_ && b.solids.empty()) {
        rb.velocity_ = glm::vec3(0.0f);
        rb.angularVelocity_ = glm::vec3(0.0f);
        setInWorld(b, false);
        if (rb.movePosition_ || rb.moveRotation_) parkedMoveAsked(b);
        b.syncedVersion = rb.transform().version();
        return;
    }
    btCollisionShape* shape = nullptr;
    bool single = b.solids.size() == 1 && samePose(b.solids[0]->localPose, btTransform::getIdentity());
    if (b.solids.empty()) {
        // A point mass for the body's motion; its pair rule keeps it from touching anything.
        if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.05f);
        shape = b.empty.get();
    } else if (single && b.solids[0]->shape) {
        shape = b.solids[0]->shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderEntry* e : b.solids) {
            if (!e->shape) refreshShape(*e, e->collider->geometry());
            b.compound->addChildShape(e->localPose, e->shape.get());
        }
        shape = b.compound.get();
    }
    float mass = rb.isKinematic_ ? 0.0f : rb.mass_;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = poseOf(p, q);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->setWorldTransform(poseOf(p, q));
    }
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->setDamping(0.0f, 0.0f); // drag is ours (see applyPending)
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb.useGravity_) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    else b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.body->setCollisionFlags(flags);
    setPairRules(*b.body, rb.gameObject(), &rb, false, !rb.isKinematic_);
    if (b.solids.empty()) b.body->setUserIndex2(b.body->getUserIndex2() | kRuleNoShape);
    refreshHeard(b);
    b.body->forceActivationState(rb.isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->updateInertiaTensor();
    world_->addRigidBody(b.body.get(), queryGroup(b), btBroadphaseProxy::AllFilter);
    ++insertedThisSync_;
    setInWorld(b, true);
    b.writtenOrigin = b.body->getWorldTransform().getOrigin();
    b.body->setGravity(rb.useGravity_ && !rb.isKinematic_ ? toBt(gravity_) : btVector3(0, 0, 0));
    int c = rb.constraints_;
    b.body->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    b.body->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    if (!rb.isKinematic_) {
        b.body->setLinearVelocity(toBt(velocity) * b.body->getLinearFactor());
        b.body->setAngularVelocity(toBt(angular) * b.body->getAngularFactor());
    }
    if (rb.collisionDetection_ == CollisionDetectionMode::Continuous) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        float smallest = std::max(0.001f, std::min({ext.x(), ext.y(), ext.z()}));
        b.body->setCcdMotionThreshold(smallest * 0.5f);
        b.body->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        b.body->setCcdMotionThreshold(0.0f);
    }
    b.syncedVersion = rb.transform().version();
}

// Kinematic bodies and colliders without a body go where their transforms take them, most of
// them a little every frame: an agent walks 6 cm a frame. Bullet keeps a box 5 cm wider than
// the object in its tree and, each time the object leaves it, takes it out, puts it back and
// searches the tree for its new pairs; for a crowd of agents or a fight's robots that is every
// one every frame. The box of such an object reaches ahead in the direction it moved (ten moves'
// worth, at most a metre) and a little round it for the jostling of a crowd (four moves' worth,
// at most half a metre), so that it is put back only every few frames. Bullet tests the shapes
// of what the boxes bring together, and so do the queries: what is found and what touches stay
// the same, and the solver sees the contacts in an order that does not depend on when a pair
// was found (see OrderedWorld).
void PhysicsWorld::placeMoved(btCollisionObject& o, const btTransform& pose) {
    constexpr btScalar kMovesAhead = 10.0f, kMostAhead = 1.0f, kMovesAround = 4.0f, kMostAround = 0.5f;
    const btVector3 moved = pose.getOrigin() - o.getWorldTransform().getOrigin();
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(pose, lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    // Bullet's own way for what has no proxy and for a box too big to be sane (Bullet takes such
    // a body out of the simulation and says so).
    if (!proxy || !proxy->leaf || !((hi - lo).length2() < btScalar(1e12))) {
        world_->updateSingleAabb(&o);
        return;
    }
    // Still inside its box in the tree: Bullet only notes the move (in the tree of objects that
    // never pair with each other there is nothing else to note).
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT && proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
        if (Broadphase::isInert(proxy)) {
            proxy->m_aabbMin = lo;
            proxy->m_aabbMax = hi;
        } else {
            broadphase_->setAabb(proxy, lo, hi, dispatcher_.get());
        }
        return;
    }
    const btScalar around = btMin(moved.length() * kMovesAround, kMostAround);
    btVector3 aheadLo = lo - btVector3(around, around, around), aheadHi = hi + btVector3(around, around, around);
    for (int i = 0; i < 3; ++i) {
        const btScalar ahead = btMin(btFabs(moved[i]) * kMovesAhead, kMostAhead);
        if (moved[i] < 0) aheadLo[i] -= ahead;
        else aheadHi[i] += ahead;
    }
    broadphase_->setAabb(proxy, aheadLo, aheadHi, dispatcher_.get());
    // The tree keeps the wide box; the proxy tells the body's own, as Bullet's step will.
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
}

void PhysicsWorld::syncBody(BodyEntry& b) {
    Transform& t = *b.transform;
    if (t.version() == b.syncedVersion) return;
    if (!b.inWorld) {
        // Kept out of the world: its pose is read again when it goes in.
        b.syncedVersion = t.version();
        return;
    }
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (!finite(p) || !finite(q)) {
        if (!b.badPoseLogged) Log::error(b.rb->gameObject().path() + ": the rigid body's position is not a finite number; it stays where it was");
        b.badPoseLogged = true;
        writeBack(b); // the transform goes back to the last good pose
        return;
    }
    b.badPoseLogged = false;
    // Moved through its transform: a teleport. (The kind is as the component has it: a change
    // of kind rebuilt the body earlier in this sync.)
    if (b.kinematic) {
        placeMoved(*b.body, poseOf(p, q));
    } else {
        b.body->setWorldTransform(poseOf(p, q));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        world_->updateSingleAabb(b.body.get());
        b.body->activate(true);
    }
    b.writtenOrigin = b.body->getWorldTransform().getOrigin();
    b.syncedVersion = t.version();
}

// A solid collider on its body's own transform, at the scale its shape was made for, keeps its
// pose inside the body whatever the transform's position and rotation: a move of a walker
// reaches Bullet through the body alone, and the collider (its component, its shape and the
// sums for its pose) is not looked at. A transform under a parent takes the long way, as its
// scale is its ancestors' too.
bool PhysicsWorld::movesWithItsBody(const ColliderEntry& c, const TransformWatch& w) {
    const Transform& t = *w.transform;
    return c.owner && c.owner == w.body && !c.trigger && c.placed && !c.needsHome && c.scaleKnown && c.lineage == t.lineage() && !t.parent() &&
           c.syncedScale == t.localScale();
}

void PhysicsWorld::sync() {
    // A transform the last step wrote back is already as Bullet has it: it is not listed again.
    moves_.take([this](Transform& t) {
        auto* w = static_cast<TransformWatch*>(t.moveNote());
        const uint64_t v = t.version();
        if (w->writtenVersion == v) return;
        for (ColliderEntry* c : w->colliders)
            if ((c->syncedVersion != v || c->needsHome) && !movesWithItsBody(*c, *w)) markDirty(*c);
        if (w->body && w->body->inWorld && w->body->syncedVersion != v) markDirty(*w->body);
    });
    if (dirtyColliders_.empty() && dirtyBodies_.empty()) {
        ++idleSyncs_;
        return;
    }
    // The lists are taken whole: whatever this sync marks dirty again waits for the next one,
    // as a pending rebuild always has. Gaps are entries that left.
    auto take = [](auto& list, auto& work, auto goesIn) {
        work.clear();
        work.swap(list);
        work.erase(std::remove(work.begin(), work.end(), nullptr), work.end());
        for (auto* e : work) e->dirtyAt = kClean;
        // What goes into Bullet goes in the order of the entries, as a walk over all of them
        // would: that order numbers Bullet's objects (the solver's order follows the numbers)
        // and lays out a body's compound. A sync that only moves things (a crowd walking, most
        // frames) takes them as they moved: the order of moves reaches only the order Bullet
        // finds pairs in, which decides nothing, and a crowd's entries lie all over memory.
        if (std::any_of(work.begin(), work.end(), goesIn))
            std::sort(work.begin(), work.end(), [](const auto* x, const auto* y) { return x->index < y->index; });
    };
    // Colliders first (they may ask their bodies to rebuild), then the rebuilds and teleports.
    take(dirtyColliders_, syncingColliders_, [](const ColliderEntry* e) { return e->needsHome || e->transform->lineage() != e->lineage; });
    for (ColliderEntry* e : syncingColliders_) syncCollider(*e);
    take(dirtyBodies_, syncingBodies_, [](const BodyEntry* b) { return b->rebuild; });
    for (BodyEntry* b : syncingBodies_)
        if (b->rebuild) rebuildBody(*b);
    for (BodyEntry* b : syncingBodies_) syncBody(*b);
    lastSyncEntries_ = syncingColliders_.size() + syncingBodies_.size();
    balanceAfterBulkInsert();
}

// A level's load puts hundreds of objects into Bullet's tree one at a time, each where it fits
// best at that moment: the tree that comes out is deep and lopsided, and every pair search and
// query walks it until Bullet's slow tidying, a few leaves a step, has set it right. After a
// sync that put many objects in, and at least as many as were there before (a load, not a
// volley of bullets into a full level: a rebuild of a thousand leaves costs milliseconds),
// every broadphase tree is built again from the top.
void PhysicsWorld::balanceAfterBulkInsert() {
    constexpr size_t kBulk = 64;
    const size_t inserted = insertedThisSync_;
    insertedThisSync_ = 0;
    if (inserted < kBulk || inserted * 2 < static_cast<size_t>(world_->getNumCollisionObjects())) return;
    static_cast<Broadphase&>(*broadphase_).optimizeAll();
}

// --- step ---------------------------------------------------------------------------------------

void PhysicsWorld::applyPending(BodyEntry& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // Nothing asked of it since the last step (a walker moved through its transform, most
        // of a crowd every step): the component is not read.
        if (!b.pushed) {
            b.movedByStep = false;
            return;
        }
        b.pushed = false;
        if (rb.movePosition_ || rb.moveRotation_) {
            btTransform pose = body.getWorldTransform();
            if (rb.movePosition_) pose.setOrigin(toBt(*rb.movePosition_));
            if (rb.moveRotation_) pose.setRotation(toBt(*rb.moveRotation_));
            // Only the current pose moves: Bullet derives the pushing velocity from the step.
            body.setWorldTransform(pose);
            world_->updateSingleAabb(&body); // the step's own walk leaves kinematic bodies out
        }
        b.movedByStep = rb.movePosition_ || rb.moveRotation_;
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
        rb.pendingDeltaV_ = rb.pendingDeltaW_ = rb.pendingTorqueImpulse_ = glm::vec3(0.0f);
        b.preStepVelocity = glm::vec3(0.0f);
        return;
    }
    btVector3 v = body.getLinearVelocity();
    btVector3 w = body.getAngularVelocity();
    // A body at rest that nothing pushed (most of a level's crates, most steps): drag and the
    // spin cap leave a zero velocity as it is.
    if (!b.pushed && !body.isActive() && v.isZero() && w.isZero()) {
        b.preStepVelocity = glm::vec3(0.0f);
        return;
    }
    b.preStepVelocity = toGlm(v);
    // Most bodies, most steps, have nothing pending and no drag: their velocities stay as
    // Bullet left them (the sums and products below would not change them).
    const bool pushed = b.pushed && (rb.pendingDeltaV_ != glm::vec3(0.0f) || rb.pendingDeltaW_ != glm::vec3(0.0f) || rb.pendingTorqueImpulse_ != glm::vec3(0.0f));
    b.pushed = false;
    bool changed = pushed || b.drag != 0.0f || b.angularDrag != 0.0f;
    if (pushed) {
        v += toBt(rb.pendingDeltaV_) * body.getLinearFactor();
        w += toBt(rb.pendingDeltaW_) * body.getAngularFactor();
        w += (body.getInvInertiaTensorWorld() * toBt(rb.pendingTorqueImpulse_)) * body.getAngularFactor();
        rb.pendingDeltaV_ = rb.pendingDeltaW_ = rb.pendingTorqueImpulse_ = glm::vec3(0.0f);
    }
    if (b.drag != 0.0f) v *= std::max(0.0f, 1.0f - b.drag * dt);
    if (b.angularDrag != 0.0f) w *= std::max(0.0f, 1.0f - b.angularDrag * dt);
    float wl = w.length();
    if (wl > b.maxAngularVelocity && wl > 0.0f) {
        w *= b.maxAngularVelocity / wl;
        changed = true;
    }
    if (changed) {
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        b.preStepVelocity = toGlm(v);
    }
    if (pushed) body.activate(true);
}

// A kinematic body kept out of Bullet's world (see rebuildBody) is moved where it was sent at
// once: there is nothing for it to push on the way.
void PhysicsWorld::moveParked(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    if (rb.movePosition_ && rb.moveRotation_) t.setPositionAndRotation(*rb.movePosition_, *rb.moveRotation_);
    else if (rb.movePosition_) t.setPosition(*rb.movePosition_);
    else t.setRotation(*rb.moveRotation_);
    rb.movePosition_.reset();
    rb.moveRotation_.reset();
    b.syncedVersion = t.version();
}

void PhysicsWorld::writeBack(BodyEntry& b) {
    const btTransform& pose = b.body->getWorldTransform();
    Transform& t = b.rb->transform();
    t.setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
    b.writtenOrigin = pose.getOrigin();
    b.syncedVersion = t.version();
    if (b.watch) b.watch->writtenVersion = b.syncedVersion;
    if (b.solidsElsewhere)
        for (ColliderEntry* e : b.solids) e->syncedVersion = e->transform->version();
    for (ColliderEntry* e : b.triggers) {
        ColliderGeometry g = e->collider->geometry();
        if (e->object && finite(g.center) && finite(g.rotation)) {
            e->object->setWorldTransform(poseOf(g.center, g.rotation));
            world_->updateSingleAabb(e->object.get());
        }
        e->syncedVersion = e->transform->version();
    }
}

void PhysicsWorld::fixedStep(float dt) {
    sync();
    for (BodyEntry* b : live_) applyPending(*b, dt);
    for (BodyEntry* b : parkedMoves_) {
        if (!b) continue;
        b->parkedMoveListed = false;
        if (!b->inWorld && (b->rb->movePosition_ || b->rb->moveRotation_)) moveParked(*b);
    }
    parkedMoves_.clear();
    world_->stepSimulation(dt, 0);
    for (BodyEntry* b : live_) {
        if (!b->kinematic) {
            btVector3 w = b->body->getAngularVelocity();
            float wl = w.length();
            if (wl > b->maxAngularVelocity && wl > 0.0f) b->body->setAngularVelocity(w * (b->maxAngularVelocity / wl));
            // A sleeping body is where the transform was last told, unless this step put it
            // to sleep after moving it.
            if (b->body->isActive() || b->body->getWorldTransform().getOrigin() != b->writtenOrigin) writeBack(*b);
        } else if (b->movedByStep) {
            // Bullet moves a kinematic body only where movePosition sent it; any other pose
            // it has came from the transform at the sync.
            writeBack(*b);
        }
    }
    updateContacts();
}

// --- contacts -----------------------------------------------------------------------------------

void PhysicsWorld::purgePairs(ObjectId id) {
    auto& pairs = current_.pairs;
    if (inContacts_) {
        // The step's events point into the set; the marked pairs go after delivery.
        for (Pair& p : pairs)
            if (p.key.a == id || p.key.b == id) p.purged = true;
        return;
    }
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.key.a == id || p.key.b == id; }), pairs.end());
}

namespace {

bool stillThere(const Ref<Collider>& c) {
    Collider* p = c.get();
    return p && p->gameObject().activeInHierarchy() && p->isEnabled();
}

// Whether a component of the objects that hear about a contact of collider c (its own and its
// rigid body's) overrides one of the hooks asked for.
bool heard(const Collider& c, uint8_t hooks) {
    if (c.gameObject().contactHooks() & hooks) return true;
    Rigidbody* rb = c.attachedRigidbody();
    return rb && (rb->gameObject().contactHooks() & hooks);
}

// Calls fn on every component of the objects that hear about a contact of collider c: its
// own and its rigid body's. Indexes, not iterators: a callback may add components.
template <class Fn>
void forListeners(Collider& c, Fn&& fn) {
    Rigidbody* rb = c.attachedRigidbody();
    GameObject* objects[2] = {&c.gameObject(), rb && &rb->gameObject() != &c.gameObject() ? &rb->gameObject() : nullptr};
    for (GameObject* o : objects) {
        if (!o) continue;
        Ref<GameObject> alive(o);
        for (size_t i = 0; alive && i < o->components().size(); ++i) fn(o->components()[i].get());
    }
}

} // namespace

void PhysicsWorld::deliver(const Pair& p, const PairSet& set, Phase phase) {
    const uint8_t hooks = p.trigger ? TypeInfo::kTriggerHooks : TypeInfo::kCollisionHooks;
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    // Most contacts (bodies resting on the floor) have nobody listening on either side: they
    // cost no Collision and no calls.
    if (!a || !b || (!heard(*a, hooks) && !heard(*b, hooks))) return;
    if (!stillThere(p.a) || !stillThere(p.b)) return;
    if (p.trigger) {
        auto send = [phase](Collider& receiver, Collider& other) {
            if (!heard(receiver, TypeInfo::kTriggerHooks)) return;
            forListeners(receiver, [&](Component* comp) {
                switch (phase) {
                case Phase::Enter: comp->onTriggerEnter(other); break;
                case Phase::Stay: comp->onTriggerStay(other); break;
                case Phase::Exit: comp->onTriggerExit(other); break;
                }
            });
        };
        send(*a, *b);
        if (stillThere(p.a) && stillThere(p.b)) send(*b, *a);
        return;
    }
    Rigidbody* ra = a->attachedRigidbody();
    Rigidbody* rb = b->attachedRigidbody();
    const glm::vec3 va = ra && ra->body_ ? ra->body_->preStepVelocity : glm::vec3(0.0f);
    const glm::vec3 vb = rb && rb->body_ ? rb->body_->preStepVelocity : glm::vec3(0.0f);
    // One Collision, refilled for each receiver: its contact list keeps its capacity.
    auto send = [&](Collider& receiver, Collider& other, bool flip, glm::vec3 relative) {
        if (!heard(receiver, TypeInfo::kCollisionHooks)) return;
        Collision& col = collision_;
        col.collider = &other;
        col.rigidbody = other.attachedRigidbody();
        col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
        // An exit carries no contacts: the last ones are gone.
        if (phase == Phase::Exit) col.contacts.clear();
        else col.contacts.assign(set.contacts.begin() + p.first, set.contacts.begin() + p.first + p.count);
        if (flip)
            for (auto& cp : col.contacts) cp.normal = -cp.normal;
        col.relativeVelocity = relative;
        forListeners(receiver, [&](Component* comp) {
            switch (phase) {
            case Phase::Enter: comp->onCollisionEnter(col); break;
            case Phase::Stay: comp->onCollisionStay(col); break;
            case Phase::Exit: comp->onCollisionExit(col); break;
            }
        });
    };
    send(*a, *b, false, vb - va);
    if (stillThere(p.a) && stillThere(p.b)) send(*b, *a, true, va - vb);
}

void PhysicsWorld::gatherTouches() {
    touches_.clear();
    touchContacts_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        int n = man->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        // Most touches (bodies resting on the floor, crates in a pile) have nobody listening
        // on either side: they are not gathered at all. A listener that comes while its
        // object touches something hears an enter at the next step.
        if (!((flagRules(o0) | flagRules(o1)) & kRuleHeard)) continue;
        if (!canPair(o0, o1)) continue; // the pair's rules changed since Bullet made the manifold
        // The points of a manifold nearly always join the same two colliders (a compound's
        // points may not): what is known about the last two is kept for the next point. Only
        // the entries are read (ids, layers and trigger flags as of this step's sync), not the
        // colliders and their objects.
        const ColliderEntry* last0 = nullptr;
        const ColliderEntry* last1 = nullptr;
        bool usable = false, trigger = false, swap = false;
        Touch* touch = nullptr;
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            const ColliderEntry* c0 = entryOf(o0, pt.m_index0);
            const ColliderEntry* c1 = entryOf(o1, pt.m_index1);
            if (i == 0 || c0 != last0 || c1 != last1) {
                last0 = c0;
                last1 = c1;
                touch = nullptr;
                usable = c0 && c1 && c0 != c1 && !ignored(c0->layer, c1->layer);
                if (usable) {
                    trigger = c0->trigger || c1->trigger;
                    swap = c1->id.index < c0->id.index || (c1->id.index == c0->id.index && c1->id.generation < c0->id.generation);
                }
            }
            if (!usable || pt.getDistance() > (trigger ? 0.0f : 0.01f)) continue;
            if (!touch) {
                const ColliderEntry* a = swap ? c1 : c0;
                const ColliderEntry* b = swap ? c0 : c1;
                touch = &touches_.emplace_back(Touch{PairKey{a->id, b->id}, trigger, static_cast<uint32_t>(touchContacts_.size()), 0,
                                                      static_cast<uint32_t>(touches_.size())});
            }
            if (!trigger) {
                // normalWorldOnB points from body 1 toward body 0.
                glm::vec3 normal = toGlm(pt.m_normalWorldOnB);
                touchContacts_.push_back(ContactPoint{toGlm(pt.getPositionWorldOnB()), swap ? -normal : normal, pt.getDistance()});
                ++touch->count;
            }
        }
    }
}

void PhysicsWorld::updateContacts() {
    gatherTouches();
    // The same two colliders may come from more than one manifold: after the sort their
    // touches sit together in the order found, and become one pair with all their contacts.
    // (A sort on the key and the order found: std::stable_sort would allocate a buffer every step.)
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        return x.key < y.key || (!(y.key < x.key) && x.order < y.order);
    });
    std::swap(previous_, current_);
    current_.pairs.clear();
    current_.contacts.clear();
    for (const Touch& t : touches_) {
        if (current_.pairs.empty() || !(current_.pairs.back().key == t.key)) {
            Pair p;
            p.key = t.key;
            p.a = Ref<Collider>::fromId(t.key.a);
            p.b = Ref<Collider>::fromId(t.key.b);
            p.trigger = t.trigger;
            p.first = static_cast<uint32_t>(current_.contacts.size());
            current_.pairs.push_back(p);
        }
        current_.contacts.insert(current_.contacts.end(), touchContacts_.begin() + t.first, touchContacts_.begin() + t.first + t.count);
        current_.pairs.back().count += t.count;
    }
    // Enters and stays in pair order, then the exits in pair order.
    events_.clear();
    const auto& was = previous_.pairs;
    size_t j = 0;
    for (const Pair& p : current_.pairs) {
        while (j < was.size() && was[j].key < p.key) ++j;
        bool stays = j < was.size() && was[j].key == p.key;
        events_.push_back(Event{&p, &current_, stays ? Phase::Stay : Phase::Enter});
    }
    j = 0;
    for (const Pair& p : was) {
        const auto& now = current_.pairs;
        while (j < now.size() && now[j].key < p.key) ++j;
        if (j == now.size() || !(now[j].key == p.key)) events_.push_back(Event{&p, &previous_, Phase::Exit});
    }

    inContacts_ = true;
    for (const Event& ev : events_) deliver(*ev.pair, *ev.set, ev.phase);
    inContacts_ = false;
    events_.clear();
    auto& pairs = current_.pairs;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.purged; }), pairs.end());
}

} // namespace eng::detail
