#pragma once
// The arena the enemy tests play in: a ground with a navigation mesh, a wall, a player
// stand-in on the Player layer with an aim point, the level's Handler with its health bar,
// and the voice-over source. Enemies come from the game's own prefabs; a robot can be built
// held back (inactive) so that a test sets it up before its first activation.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/core/GameManager.h"
#include "game/enemies/BaseBehaviour.h"
#include "game/enemies/ShootingBehaviour.h"
#include "game/player/Handler.h"

namespace game::test {

class EnemyArena : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kPlayerLayer = 8;
    static constexpr int kPlayerMask = 1 << kPlayerLayer;

    eng::World world;
    eng::GameObject* player = nullptr;
    eng::Collider* playerCollider = nullptr;
    Handler* handler = nullptr;
    eng::Image* healthBar = nullptr;

    void SetUp() override {
        Handler::Instance.reset();
        GameManager::ResetForTests();
        GameManager::Instance().CurrentMode = ModeType::WarMode;
        GameManager::Instance().TransformMode = ModeType::WarMode;
        GameManager::Instance().CurrentLevel = 1;
        GameManager::Instance().Objectives = 1;
        if (!eng::Project::loaded()) eng::Project::load(); // the layers and tags of the game
        {
            eng::LogCapture log;
            const bool loaded = eng::SceneManager::loadSceneFile(RS_TEST_FIXTURES "/enemies/Arena.json", "Arena", -1);
            std::string why;
            for (const auto& line : log.lines()) why += line.text + "\n";
            ASSERT_TRUE(loaded) << why;
        }
        ASSERT_TRUE(eng::NavMesh::current().isBuilt());
        player = eng::GameObject::find("Player");
        ASSERT_NE(player, nullptr);
        playerCollider = player->getComponent<eng::CapsuleCollider>();
        handler = Handler::Instance.get();
        ASSERT_NE(handler, nullptr);
        healthBar = handler->healthBar.get();
        ASSERT_NE(healthBar, nullptr);
    }
    void TearDown() override { Handler::Instance.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
    // Steps frames until the condition holds or the time is up; true when it held.
    template <class F>
    bool stepUntil(double maxSeconds, F done) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
            if (done()) return true;
            world.step(kFrame);
        }
        return done();
    }

    // A robot from its prefab, facing the yaw given. Held back robots sit under an inactive
    // holder: nothing of them has woken up until release().
    eng::GameObject* spawn(const std::string& prefab, glm::vec3 position, float yaw = 0.0f, bool holdBack = false) {
        eng::GameObject* parent = nullptr;
        if (holdBack) {
            parent = eng::GameObject::create("Holder");
            parent->setActive(false);
        }
        return eng::instantiate(eng::Prefab(prefab), position, eng::math::eulerToQuat({0.0f, yaw, 0.0f}), parent);
    }
    static void release(eng::GameObject* robot) { robot->transform().parent()->gameObject().setActive(true); }

    eng::GameObject* melee(glm::vec3 position, float yaw = 0.0f, bool holdBack = false) {
        return spawn("prefabs/EnemyRobotMelee", position, yaw, holdBack);
    }
    eng::GameObject* shooter(glm::vec3 position, float yaw = 0.0f, bool holdBack = false) {
        return spawn("prefabs/EnemyRobotShooter", position, yaw, holdBack);
    }
    static BaseBehaviour* brain(eng::GameObject* robot) { return robot->getComponent<BaseBehaviour>(); }

    void putPlayer(glm::vec3 position) {
        player->transform().setPosition(position);
        if (auto* rb = player->getComponent<eng::Rigidbody>()) rb->setPosition(position);
    }
    // Where the player is out of every robot's sight in these tests.
    void sendPlayerAway() { putPlayer({0.0f, 0.0f, -28.0f}); }
};

} // namespace game::test
