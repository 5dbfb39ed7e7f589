#pragma once
// The skydiver: falls at a steady speed while the joystick steers, opens the parachute when it
// reaches the parachute marker, lands at the landing marker and, a second later, stands on
// the ground with the objective in view.
#include <string>

#include "engine/core/GameObject.h"

namespace eng {
class Collider;
class Rigidbody;
} // namespace eng

namespace game {

class JoystickMove;

class CutscenePlayer : public eng::Behaviour {
    RS_COMPONENT(CutscenePlayer, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CutscenePlayer>& r);

    eng::Ref<eng::GameObject> Parachute, joyStick, leftTrail, rightTrail, Objective;
    eng::Ref<JoystickMove> joystickMove;
    float horSpeed = 500.0f, vertSpeed = 500.0f, gravityMultiplier = 12.0f;

    // Run state.
    bool isGrounded = false;
    float h = 0.0f, v = 0.0f;
    glm::vec3 m_Move{0.0f};

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void GameStart();

private:
    void setFlag(const char* name, bool on);
    eng::Ref<eng::Rigidbody> body_;
};

} // namespace game
