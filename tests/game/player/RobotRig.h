#pragma once
// The robot on foot built in code: a 3 m capsule on a rigid body with the robot's animator
// controller, the character and its touch controller, standing on a ground box. The aim,
// kick and punch buttons hang on a canvas; a stand-in tutorial and the aiming answer can be
// switched by the test.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/combat/AimingLink.h"
#include "game/player/TPCharacter.h"
#include "game/player/TPUserControl.h"
#include "game/player/TutorialLink.h"

namespace game::test {

inline constexpr int kGroundLayer = 10;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kPlayerLayer = 8;

// A static box (no rigid body) on a layer.
inline eng::GameObject* makeBox(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer) {
    eng::GameObject* o = eng::GameObject::create(name);
    o->setLayer(layer);
    o->transform().setPosition(pos);
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
}

class RobotRig : public ::testing::Test {
protected:
    eng::World world;
    eng::GameObject* ground = nullptr;
    eng::GameObject* robot = nullptr;
    TPCharacter* character = nullptr;
    TPUserControl* control = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::Animator* animator = nullptr;
    eng::GameObject *zoom = nullptr, *kick = nullptr, *punch = nullptr;
    eng::Component* tutorial = nullptr;
    bool aiming = false;

    void SetUp() override {
        eng::Input::reset();
        setTutorialControllerFinder([this]() -> eng::Component* { return tutorial; });
        setAimingProvider([this] { return aiming; });
        ground = makeBox("Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, kGroundLayer);
    }
    void TearDown() override {
        setTutorialControllerFinder({});
        setAimingProvider({});
        eng::Input::reset();
    }

    // Builds the robot at pos; with control, the touch controller drives it from the input layer.
    void makeRobot(glm::vec3 pos = {0.0f, 0.0f, 0.0f}, bool withControl = true) {
        robot = eng::GameObject::create("Robot");
        robot->setLayer(kPlayerLayer);
        robot->transform().setPosition(pos);
        body = robot->addComponent<eng::Rigidbody>();
        auto* capsule = robot->addComponent<eng::CapsuleCollider>();
        capsule->setRadius(0.5f);
        capsule->setHeight(3.0f);
        capsule->setCenter({0.0f, 1.5f, 0.0f});
        animator = robot->addComponent<eng::Animator>();
        animator->controllerName = "Robot";
        character = robot->addComponent<TPCharacter>();
        character->Mask = 1 << kGroundLayer;
        // Reaches 0.15 m below the feet with this capsule.
        character->m_GroundCheckDistance = 0.5f;
        eng::GameObject* canvas = eng::GameObject::create("Canvas");
        zoom = eng::GameObject::create("Zoom", canvas);
        kick = eng::GameObject::create("Kick", canvas);
        punch = eng::GameObject::create("Punch", canvas);
        for (eng::GameObject* b : {zoom, kick, punch}) b->addComponent<eng::Button>();
        character->zoom = eng::Ref<eng::GameObject>(zoom);
        character->Kick = eng::Ref<eng::GameObject>(kick);
        character->Punch = eng::Ref<eng::GameObject>(punch);
        if (withControl) control = robot->addComponent<TPUserControl>();
    }

    void run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
    }
    void frame() { world.step(1.0f / 60.0f); }

    glm::vec3 position() const { return robot->transform().position(); }
    float horizontalSpeed() const {
        const glm::vec3 v = body->velocity();
        return glm::length(glm::vec2(v.x, v.z));
    }
    // Metres per second across the ground, measured over a stretch of frames.
    float measuredSpeed(float seconds) {
        const glm::vec3 a = position();
        run(seconds);
        const glm::vec3 b = position();
        return glm::length(glm::vec2(b.x - a.x, b.z - a.z)) / seconds;
    }
    void press(const char* button) { eng::Input::setButton(button, true); }
    void release(const char* button) { eng::Input::setButton(button, false); }
    void tapJump() {
        press("Jump");
        frame();
        release("Jump");
    }
};

} // namespace game::test
