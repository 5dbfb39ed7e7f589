#pragma once
// A test receiver with a handler for every damage message and payload kind; it writes down
// what reached it, in order.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/combat/DamagePack.h"

namespace game::test {

class TestDamageReceiver : public eng::Behaviour {
    RS_COMPONENT(TestDamageReceiver, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TestDamageReceiver>& r);
    struct Hit {
        std::string name;
        std::string kind; // "pack" or "amount"
        float amount;
        bool hasOwner;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits;
    float total() const {
        float t = 0;
        for (const auto& h : hits) t += h.amount;
        return t;
    }
    void TakePack(DamagePack p) { hits.push_back({"TakeDamage", "pack", float(p.Damage), bool(p.Owner)}); }
    void Recieve(float a) { hits.push_back({"RecieveDamage", "amount", a, false}); }
    void ApplyPack(DamagePack p) { hits.push_back({"ApplyDamage", "pack", float(p.Damage), bool(p.Owner)}); }
    void ApplyAmount(float a) { hits.push_back({"ApplyDamage", "amount", a, false}); }
};

// Tells the payload kinds apart ("pack", "int", "float") and remembers which object a pack
// named as its owner, for the weapon rules where both matter.
class TestPayloadRecorder : public eng::Behaviour {
    RS_COMPONENT(TestPayloadRecorder, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TestPayloadRecorder>& r);
    struct Entry {
        std::string name;
        std::string kind; // "pack", "int" or "float"
        float amount;
        const eng::GameObject* owner; // packs only
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    void TakePack(DamagePack p) { entries.push_back({"TakeDamage", "pack", float(p.Damage), p.Owner.get()}); }
    void ApplyPack(DamagePack p) { entries.push_back({"ApplyDamage", "pack", float(p.Damage), p.Owner.get()}); }
    void ApplyInt(int a) { entries.push_back({"ApplyDamage", "int", float(a), nullptr}); }
    void ApplyFloat(float a) { entries.push_back({"ApplyDamage", "float", a, nullptr}); }
    void Recieve(float a) { entries.push_back({"RecieveDamage", "float", a, nullptr}); }
};

} // namespace game::test
