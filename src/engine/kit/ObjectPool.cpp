/*
 * Recycles objects through named pools kept in an extension of the current world. A pool moves its
 * copies between an idle and a live list, and the owner map leads from an object's id to its
 * pool's name. spawn takes an idle copy or builds one; despawn puts it back at once or queues it
 * for an end-of-frame hook. The lists hold handles, so a copy destroyed elsewhere reads as null
 * and has to be skipped.
 */
#include "engine/kit/ObjectPool.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {

// The generation fills the upper 32 bits and the index the lower, so objects sharing an index but
// not a generation get different keys: generation 2, index 5 gives 0x200000005.
uint64_t key(const GameObject* o) { return (static_cast<uint64_t>(o->id().generation) << 32) | o->id().index; }

struct Pool {
    Prefab prefab;
    Ref<GameObject> original;
    std::vector<Ref<GameObject>> idle;
    std::vector<Ref<GameObject>> live;
};

struct PoolSystem {
    std::map<std::string, Pool, std::less<>> pools;
    std::map<uint64_t, std::string> owner; // object id -> pool name
    struct Due {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Due> due;
    bool hooked = false;
};

void putAway(PoolSystem& sys, GameObject* o);

PoolSystem& system() {
    World& w = World::current();
    PoolSystem& sys = w.extension<PoolSystem>();
    // The flag keeps it to one hook per world; otherwise each call would add another.
    if (!sys.hooked) {
        sys.hooked = true;
        w.addPhaseHook(FramePhase::EndOfFrame, [&w] {
            PoolSystem& s = w.extension<PoolSystem>();
            if (s.due.empty()) return;
            double now = w.clock().time + 1e-9;
            std::vector<PoolSystem::Due> ready;
            // Due entries leave the queue before any is handled, because an OnDespawned handler
            // may call despawn again and grow the queue. Those still waiting stay in front, in
            // their order.
            auto split = std::stable_partition(s.due.begin(), s.due.end(), [&](const PoolSystem::Due& d) { return d.at > now; });
            ready.assign(split, s.due.end());
            s.due.erase(split, s.due.end());
            for (auto& d : ready)
                if (GameObject* o = d.object.get()) putAway(s, o);
        });
    }
    return sys;
}

// Gives an inactive copy, or null when the template yields none. The caller has to enter it in the
// owner map, or putAway would destroy it instead of keeping it.
GameObject* build(Pool& p) {
    GameObject* o = nullptr;
    if (p.prefab) o = instantiate(p.prefab);
    else if (GameObject* orig = p.original.get()) o = instantiate(*orig);
    if (o) o->setActive(false);
    return o;
}

Pool* findPool(PoolSystem& sys, std::string_view name) {
    auto it = sys.pools.find(name);
    return it == sys.pools.end() ? nullptr : &it->second;
}

void putAway(PoolSystem& sys, GameObject* o) {
    auto it = sys.owner.find(key(o));
    Pool* p = it == sys.owner.end() ? nullptr : findPool(sys, it->second);
    if (!p) {
        destroy(o);
        return;
    }
    auto live = std::find(p->live.begin(), p->live.end(), Ref<GameObject>(o));
    // The live list guards against a double return, which would put the object in the idle list
    // twice and hand it to two callers.
    if (live == p->live.end()) return; // already back
    // Off the live list before the message goes out, so a handler that despawns the object again
    // stops at the check above. It joins the idle list last, so a handler that spawns from this
    // pool cannot receive it.
    p->live.erase(live);
    o->broadcastMessage("OnDespawned");
    o->setActive(false);
    p->idle.emplace_back(o);
}

bool define(const std::string& name, Pool pool, int preload) {
    PoolSystem& sys = system();
    Pool& p = sys.pools[name] = std::move(pool);
    for (int i = 0; i < preload; ++i) {
        GameObject* o = build(p);
        if (!o) return false;
        sys.owner[key(o)] = name;
        p.idle.emplace_back(o);
    }
    return true;
}

} // namespace

bool ObjectPool::create(const std::string& name, const Prefab& prefab, int preload) {
    if (!prefab) {
        Log::error("Object pool '" + name + "': no prefab given");
        return false;
    }
    Pool p;
    p.prefab = prefab;
    return define(name, std::move(p), preload);
}

bool ObjectPool::create(const std::string& name, GameObject& original, int preload) {
    Pool p;
    p.original = &original;
    return define(name, std::move(p), preload);
}

bool ObjectPool::exists(std::string_view name) { return findPool(system(), name) != nullptr; }

GameObject* ObjectPool::spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation, GameObject* parent) {
    PoolSystem& sys = system();
    Pool* p = findPool(sys, name);
    if (!p) {
        Log::error("Object pool '" + std::string(name) + "' does not exist");
        return nullptr;
    }
    GameObject* o = nullptr;
    // Takes the most recently returned copy first and drops handles whose object was destroyed
    // while idle.
    while (!p->idle.empty() && !o) {
        o = p->idle.back().get();
        p->idle.pop_back();
    }
    if (!o) {
        o = build(*p);
        if (!o) return nullptr;
        sys.owner[key(o)] = std::string(name);
    }
    if (parent) o->transform().setParent(&parent->transform());
    // Posed after parenting, so the change of parent cannot disturb the requested pose.
    o->transform().setPositionAndRotation(position, rotation);
    // Listed as live before activation, so a handler that despawns the object during activation or
    // OnSpawned finds it there.
    p->live.emplace_back(o);
    o->setActive(true);
    o->broadcastMessage("OnSpawned");
    return o;
}

void ObjectPool::despawn(GameObject* object, double delay) {
    if (!object) return;
    PoolSystem& sys = system();
    if (!sys.owner.count(key(object))) {
        destroy(object, delay);
        return;
    }
    // With a delay the object stays live and active until the hook finds it due.
    if (delay <= 0.0) putAway(sys, object);
    else sys.due.push_back({object, World::current().clock().time + delay});
}

bool ObjectPool::isSpawned(const GameObject* object) {
    if (!object) return false;
    PoolSystem& sys = system();
    auto it = sys.owner.find(key(object));
    if (it == sys.owner.end()) return false;
    Pool* p = findPool(sys, it->second);
    return p && std::find(p->live.begin(), p->live.end(), Ref<GameObject>(object)) != p->live.end();
}

namespace {
int countAlive(const std::vector<Ref<GameObject>>& v) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}
} // namespace

int ObjectPool::countInactive(std::string_view name) {
    Pool* p = findPool(system(), name);
    return p ? countAlive(p->idle) : 0;
}
int ObjectPool::countActive(std::string_view name) {
    Pool* p = findPool(system(), name);
    return p ? countAlive(p->live) : 0;
}

} // namespace eng
