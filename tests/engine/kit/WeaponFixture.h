#pragma once
// A small world for the weapon tests: boxes to shoot at, shots made in code, and rules that
// write down every hit the weapons report, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/kit/EffectProjectile.h"
#include "engine/kit/HitScanWeapon.h"
#include "engine/kit/Projectile.h"
#include "engine/kit/WeaponRules.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace weapon_test {

class WeaponWorld : public ::testing::Test {
protected:
    eng::World world;
    std::vector<std::string> events;

    void SetUp() override {
        events.clear();
        eng::Physics::setGravity({0.0f, -9.81f, 0.0f});
        eng::WeaponRules r;
        r.anyCollision = [this](eng::Projectile&, eng::GameObject& t) { events.push_back("any:" + t.name()); };
        r.directHit = [this](eng::Projectile&, eng::GameObject& t) { events.push_back("direct:" + t.name()); };
        r.explosionVictim = [this](eng::Projectile&, eng::GameObject& t) { events.push_back("victim:" + t.name()); };
        r.hitScanHit = [this](eng::HitScanWeapon&, eng::GameObject& t, const eng::RaycastHit&) { events.push_back("scan:" + t.name()); };
        r.effectHit = [this](eng::EffectProjectile&, eng::GameObject& t) { events.push_back("effect:" + t.name()); };
        eng::setWeaponRules(std::move(r));
    }

    // A static box.
    eng::GameObject* wall(const std::string& name, glm::vec3 pos, glm::vec3 size, const std::string& tag = "Untagged") {
        auto* o = eng::GameObject::create(name);
        o->setTag(tag);
        o->transform().setPosition(pos);
        o->addComponent<eng::BoxCollider>()->setSize(size);
        return o;
    }
    // A free ball that gravity leaves alone, for the pushes.
    eng::Rigidbody* body(const std::string& name, glm::vec3 pos, const std::string& tag = "Untagged") {
        auto* o = eng::GameObject::create(name);
        o->setTag(tag);
        o->transform().setPosition(pos);
        o->addComponent<eng::SphereCollider>()->setRadius(0.5f);
        auto* rb = o->addComponent<eng::Rigidbody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(0.0f);
        return rb;
    }
    // A kinematic shot (no rigid body) flying from pos with the velocity. Shots are tagged
    // "Bullet" (their own tag for the direct-hit rule), so the untagged walls count as
    // something else.
    eng::Projectile* shot(glm::vec3 pos, glm::vec3 velocity, const std::string& name = "Shot") {
        auto* o = eng::GameObject::create(name);
        o->transform().setPosition(pos);
        auto* p = o->addComponent<eng::Projectile>();
        p->projectileTag = "Bullet";
        p->launch(velocity, nullptr);
        return p;
    }
    // The same shot flown by a dynamic rigid body with a small sphere.
    eng::Projectile* physicalShot(glm::vec3 pos, glm::vec3 velocity, const std::string& name = "Shot") {
        auto* o = eng::GameObject::create(name);
        o->transform().setPosition(pos);
        o->addComponent<eng::SphereCollider>()->setRadius(0.1f);
        auto* rb = o->addComponent<eng::Rigidbody>();
        rb->setUseGravity(false);
        auto* p = o->addComponent<eng::Projectile>();
        p->projectileTag = "Bullet";
        p->launch(velocity, nullptr);
        return p;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(0.02f);
    }
};

} // namespace weapon_test
