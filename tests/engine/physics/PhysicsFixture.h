/*
 * Builds boxes and balls, advances a world in fixed steps and records the contact callbacks an
 * object receives. A test makes its World first, places objects with box and ball, adds a
 * ContactLog where it wants to listen, runs steps and then reads the log. The callbacks append to
 * one list in order of arrival, which count and first search by callback name.
 */
#pragma once
// Small worlds for the physics tests: boxes, balls and a recorder that writes down every
// contact callback its object receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

struct ContactLog : public eng::Behaviour {
    RS_COMPONENT(ContactLog, eng::Behaviour)
public:
    struct Entry {
        std::string what;
        std::string other;
        glm::vec3 normal{0.0f};
        int contacts = 0;
        eng::GameObject* otherObject = nullptr;
        // Trigger callbacks fill in just the two names, so the fields below keep these defaults
        // for them.
        eng::Rigidbody* otherBody = nullptr;
    };
    std::vector<Entry> entries;
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
    // Returns null when nothing matches. The pointer leads into the vector, so a later callback
    // that grows it leaves the pointer dangling: read it before stepping again.
    const Entry* first(const std::string& what) const {
        for (const auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
    void onTriggerEnter(eng::Collider& c) override { entries.push_back({"triggerEnter", c.gameObject().name()}); }
    void onTriggerStay(eng::Collider& c) override { entries.push_back({"triggerStay", c.gameObject().name()}); }
    void onTriggerExit(eng::Collider& c) override { entries.push_back({"triggerExit", c.gameObject().name()}); }
    void record(const char* what, const eng::Collision& col) {
        Entry e{what, col.collider->gameObject().name()};
        e.contacts = col.contactCount();
        // The normal stays zero when a collision arrives without contact points, since front() on
        // an empty list is undefined.
        if (!col.contacts.empty()) e.normal = col.contacts.front().normal;
        e.otherObject = col.gameObject;
        e.otherBody = col.rigidbody;
        entries.push_back(e);
    }
    void onCollisionEnter(const eng::Collision& c) override { record("collisionEnter", c); }
    void onCollisionStay(const eng::Collision& c) override { record("collisionStay", c); }
    void onCollisionExit(const eng::Collision& c) override { record("collisionExit", c); }
};

inline eng::GameObject* box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    auto* o = eng::GameObject::create(name);
    o->transform().setPosition(pos);
    auto* c = o->addComponent<eng::BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return o;
}

inline eng::GameObject* ball(const std::string& name, glm::vec3 pos, float radius = 0.5f, bool gravity = true) {
    auto* o = eng::GameObject::create(name);
    o->transform().setPosition(pos);
    o->addComponent<eng::SphereCollider>()->setRadius(radius);
    o->addComponent<eng::Rigidbody>()->setUseGravity(gravity);
    return o;
}

// Each step is 0.02 s, so 50 steps make one second of world time.
inline void steps(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(0.02f);
}

} // namespace physics_test
