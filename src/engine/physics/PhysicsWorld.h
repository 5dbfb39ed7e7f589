#pragma once
// The physics world of one World (an extension): the Bullet objects behind the colliders and
// rigid bodies, the collision matrix, the transform sync, the step and the contact callbacks.
// Internal to the physics layer; game code uses Rigidbody, the colliders and Physics.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace eng::detail {

struct BodyEntry;
struct ColliderEntry;
class PhysicsWorld;

constexpr size_t kClean = ~size_t{0};

// What the physics world keeps on one watched transform: the entries that read it.
struct TransformWatch {
    Transform* transform = nullptr;
    std::vector<ColliderEntry*> colliders;
    BodyEntry* body = nullptr;
    bool listening = false; // the transform lists its moves for the sync (see PhysicsWorld::listen)
    // The version a step's write-back left the transform at: what follows it here is then as
    // Bullet has it, and the sync need not look at the entries.
    uint64_t writtenVersion = 0;
};

// The user pointer of every Bullet object we make.
struct ObjectTag {
    BodyEntry* body = nullptr;         // a rigid body's object
    ColliderEntry* collider = nullptr; // a static collider's or an attached trigger's object
};

struct alignas(64) ColliderEntry {
    // First what the sync reads of every collider whose transform moved (see PhysicsWorld::sync):
    // a crowd's walkers move every frame, and each entry lies in memory on its own.
    uint64_t syncedVersion = 0;
    uint64_t lineage = 0; // its transform's when it was last homed
    const Transform* transform = nullptr; // its object's: every step reads its version, and
                                          // going through the collider would cost a cache miss more
    BodyEntry* owner = nullptr; // the rigid body it belongs to, null when static
    // The scale of its transform when the sync last worked out its shape and its pose inside
    // its body, known only for a transform without a parent (whose scale is its own).
    glm::vec3 syncedScale{0.0f};
    bool scaleKnown = false;
    bool placed = false;        // sits in a body or has its own object
    bool trigger = false;       // as placed
    bool needsHome = true;      // owner must be looked up again
    int layer = 0; // its object's, kept like the pair rules (see PhysicsWorld::refreshLayers)
    Collider* collider = nullptr;
    ObjectId id;   // the collider's
    std::unique_ptr<btCollisionShape> shape;
    ColliderGeometry shapeDims; // what `shape` was made for
    btTransform localPose = btTransform::getIdentity(); // inside the owner's body
    std::unique_ptr<btCollisionObject> object;           // static or attached trigger
    ObjectTag tag;
    bool badPoseLogged = false;
    size_t index = 0;
    size_t dirtyAt = kClean; // its slot in the world's dirty colliders
    uint32_t listedLayers = 0; // the layer bit its object is listed under for the queries (see relist)
    uint32_t layerSlot = 0;    // its place in that layer's members
};

struct alignas(64) BodyEntry {
    // First what the sync reads of every body whose transform moved.
    uint64_t syncedVersion = 0;
    Transform* transform = nullptr; // its component's, read without the component
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool rebuild = true;
    bool kinematic = false; // as built
    bool badPoseLogged = false;
    bool pushed = true;       // a force, a torque or a move may be waiting in the component
    bool movedByStep = false; // a kinematic body moved by movePosition/moveRotation this step
    size_t dirtyAt = kClean;  // its slot in the world's dirty bodies
    btVector3 writtenOrigin{0, 0, 0}; // where the transform was last told the body is
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::vector<ColliderEntry*> solids; // compound children, in order
    std::vector<ColliderEntry*> triggers;
    ObjectTag tag;
    glm::vec3 preStepVelocity{0.0f};
    size_t index = 0;
    // What every step reads of a body, kept here so that a step over bodies at rest reads
    // the entries and Bullet's bodies, not the components and their transforms.
    float drag = 0.0f, angularDrag = 0.0f, maxAngularVelocity = 0.0f; // the component's
    bool parkedMoveListed = false;
    bool solidsElsewhere = false; // a solid collider sits on another transform than the body's
    size_t liveAt = kClean;     // its slot in the world's bodies in Bullet's world
    TransformWatch* watch = nullptr;
    PhysicsWorld* world = nullptr;
    uint32_t listedLayers = 0;        // the layers its object is listed under for the queries
    std::vector<uint32_t> layerSlots; // its place in each of those layers' members, lowest layer first
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& of(); // of the current World
    static PhysicsWorld* find();

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c); // shape or trigger flag
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb); // kinematic, mass, constraints, ...
    // A kinematic body kept out of Bullet's world was sent somewhere by movePosition or
    // moveRotation: the next step moves it.
    void parkedMoveAsked(BodyEntry& b);

    void sync();
    void fixedStep(float dt);

    // Collision matrix.
    void ignore(int a, int b, bool ignore);
    bool ignored(int a, int b) const { return ignore_[static_cast<size_t>(a)] & (1u << b); }
    void applySettings(const nlohmann::ordered_json& section);

    bool canPair(const btCollisionObject* a, const btCollisionObject* b) const;
    // Whether an object can pair only with dynamic bodies and triggers (see Broadphase).
    static bool pairsOnlyWithMovers(const btCollisionObject& o);
    Collider* resolve(const btCollisionObject* o, int childIndex) const;
    const ColliderEntry* entryOf(const btCollisionObject* o, int childIndex) const;

    btDiscreteDynamicsWorld& dynamics() { return *world_; }
    // The Bullet body behind a rigid body, as the world has it now (null while it is not in
    // the world); it may be rebuilt at any sync, so holders ask again every step.
    static btRigidBody* bulletBody(const Rigidbody& rb);
    // Actions stepped with the world (vehicles). One that outlives the world is told so
    // through `detached` and must not touch it again.
    struct Action : btActionInterface {
        PhysicsWorld* world = nullptr;
        virtual void detached() { world = nullptr; }
    };
    void addAction(Action& a);
    void removeAction(Action& a);
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);
    bool queriesHitTriggers = true;
    // A buffer for the queries that answer with a yes or a single hit, kept so they allocate
    // nothing once it has grown.
    std::vector<Collider*> queryScratch;

    // The Bullet objects holding colliders of each layer (a body under each of its colliders'
    // layers), in the order of their entries (colliders first). A query whose mask names only
    // thinly filled layers visits these instead of walking the whole broadphase: a scan for the
    // one player in a crowd of enemies looks at the player only. The members of each layer are
    // kept as objects come and go and change layers; a layer's list is put in order again only
    // when its own members changed, so bullets coming and going leave the player's list alone.
    const std::vector<const btCollisionObject*>& objectsOnLayer(int layer);
    // How many objects hold colliders on the mask's layers, and in all (with a body counted
    // once per layer).
    size_t objectsOnLayers(int mask);
    size_t queryObjectCount();

    // Bodies counted for tests and benchmarks.
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    // Entries the last sync that had anything to do brought up to date, and the syncs so far
    // that found nothing moved: a sync costs what moved, and nothing when nothing did.
    size_t lastSyncEntries() const { return lastSyncEntries_; }
    uint64_t idleSyncs() const { return idleSyncs_; }
    // The touching pairs the last step kept: only those someone hears about.
    size_t touchingPairs() const { return current_.pairs.size(); }

private:
    void rehome(ColliderEntry& e);
    void detach(ColliderEntry& e);
    void placeStatic(ColliderEntry& e, bool trigger, BodyEntry* owner);
    void rebuildBody(BodyEntry& b);
    void refreshShape(ColliderEntry& e, const ColliderGeometry& g);
    void syncCollider(ColliderEntry& e);
    void syncBody(BodyEntry& b);
    static bool movesWithItsBody(const ColliderEntry& c, const TransformWatch& w);
    void placeMoved(btCollisionObject& o, const btTransform& pose); // a kinematic body or a collider without a body
    void applyPending(BodyEntry& b, float dt);
    void writeBack(BodyEntry& b);
    void moveParked(BodyEntry& b);
    void updateContacts();
    void purgePairs(ObjectId id);
    void setPairRules(btCollisionObject& o, const GameObject& layerSource, const Rigidbody* owner, bool trigger, bool dynamic);
    // Whether a component of the objects that hear about an entry's contacts has a contact
    // hook, kept on its Bullet object for the contact gathering (see gatherTouches).
    static void refreshHeard(const ColliderEntry& e);
    static void refreshHeard(const BodyEntry& b);
    static void hooksGained(GameObject& o);
    static void layerChanged(GameObject& o);
    void regroup(BodyEntry& b);
    static int queryGroup(const ColliderEntry& e);
    static int queryGroup(const BodyEntry& b);
    // Entries whose transform moved or whose make-up changed wait on the dirty lists for the
    // next sync; everything else is already as Bullet has it.
    void markDirty(ColliderEntry& e);
    void markDirty(BodyEntry& b);
    void markRebuild(BodyEntry& b) {
        b.rebuild = true;
        markDirty(b);
    }
    void watch(Transform& t, ColliderEntry* c, BodyEntry* b);
    void unwatch(Transform& t, ColliderEntry* c, BodyEntry* b);
    void listen(TransformWatch& w);
    void setInWorld(BodyEntry& b, bool in);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<BodyEntry*> live_;        // the bodies in Bullet's world, in no order
    std::vector<BodyEntry*> parkedMoves_; // parked bodies sent somewhere, null where one left
    std::vector<Action*> actions_;
    MoveList moves_;
    std::unordered_map<const Transform*, TransformWatch> watches_;
    std::vector<ColliderEntry*> dirtyColliders_; // null where an entry left
    std::vector<BodyEntry*> dirtyBodies_;
    std::vector<ColliderEntry*> syncingColliders_; // the lists a sync works through
    std::vector<BodyEntry*> syncingBodies_;
    // What the queries know of each layer: its members, and their objects in entry order.
    struct LayerList {
        std::vector<ColliderEntry*> colliders; // in no order; each knows its place (layerSlot)
        std::vector<BodyEntry*> bodies;        // likewise (layerSlots)
        std::vector<const btCollisionObject*> ordered;
        bool stale = false; // `ordered` must be built again
    };
    // Lists an entry's object under the layers its broadphase proxy carries (none when it is not
    // in Bullet's world); called wherever an object enters or leaves the world or its layers change.
    void relist(ColliderEntry& e);
    void relist(BodyEntry& b);
    // An entry moved to another index: the order of the lists it is in changed.
    void reordered(uint32_t layers);
    std::array<LayerList, 32> layers_;
    size_t layerObjectTotal_ = 0;
    size_t lastSyncEntries_ = 0;
    size_t insertedThisSync_ = 0; // objects the running sync put into Bullet's broadphase
    void balanceAfterBulkInsert();
    uint64_t idleSyncs_ = 0;
    std::array<uint32_t, 32> ignore_{};
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};

    struct PairKey {
        ObjectId a, b; // a sorts first
        bool operator<(const PairKey& o) const {
            if (a.index != o.a.index) return a.index < o.a.index;
            if (a.generation != o.a.generation) return a.generation < o.a.generation;
            if (b.index != o.b.index) return b.index < o.b.index;
            return b.generation < o.b.generation;
        }
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    };
    // The touching pairs of a step, sorted by key, with their contacts in one list. Each step
    // gathers its pairs into the spare set and merges it with the last one (a pair only in the
    // new set is an enter, in both a stay, only in the old one an exit); then the two swap.
    // Flat lists that keep their capacity: a steady step allocates nothing and sorts a few
    // hundred entries instead of searching a tree once per contact point.
    struct Pair {
        PairKey key;
        Ref<Collider> a, b;
        bool trigger = false;
        bool purged = false; // a collider left while the events were being delivered
        uint32_t first = 0, count = 0; // its contacts, normals toward a
    };
    struct PairSet {
        std::vector<Pair> pairs;
        std::vector<ContactPoint> contacts;
    };
    // The points of one manifold that join the same two colliders, as gathered.
    struct Touch {
        PairKey key;
        bool trigger;
        uint32_t first, count; // in touchContacts_
        uint32_t order;        // in touches_, as found
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        const Pair* pair;
        const PairSet* set;
        Phase phase;
    };
    void gatherTouches();
    void deliver(const Pair& p, const PairSet& set, Phase phase);
    PairSet current_, previous_;
    std::vector<Touch> touches_;
    std::vector<ContactPoint> touchContacts_;
    std::vector<Event> events_;
    Collision collision_;     // the one handed to the callbacks, refilled for each
    bool inContacts_ = false; // delivering: pairs are marked purged, not erased
};

glm::vec3 toGlm(const btVector3& v);
btVector3 toBt(const glm::vec3& v);
glm::quat toGlm(const btQuaternion& q);
btQuaternion toBt(const glm::quat& q);
bool finite(const glm::vec3& v);
bool finite(const glm::quat& q);

} // namespace eng::detail
