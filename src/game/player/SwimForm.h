#pragma once
// What the two water forms share: up and down buttons inside a band of heights, short rays
// that sense the shore ahead, at the sides and behind, and the launchers fired together.
// The dolphin and the crocodile differ in how they read the stick and how they move (see
// Dolphin_Controller and Crocodile_Controller).
//
// The up and down buttons are hold buttons of the input layer ("Rise" and "Sink", also on keys
// and the gamepad); their press and release reach MoveUpEnter / MoveUpExit and MoveDownEnter /
// MoveDownEit, so a button the band hides stays released until it is pressed again.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {
class Animator;
class ProjectileLauncher;
class Rigidbody;
} // namespace eng

namespace game {

class SwimForm : public eng::Behaviour {
    RS_COMPONENT(SwimForm, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SwimForm>& r);

    bool backwards = true;       // no obstacle behind
    bool move = true;            // no obstacle ahead
    bool LeftRightCheck = false; // an obstacle at a side
    bool Up = false, Down = false;
    float Horizontal = 0.0f, Vertical = 0.0f;
    eng::Ref<eng::Animator> Dolphin_anim;
    eng::Ref<eng::Rigidbody> _Rigidbody;
    float TurnSpeed = 60.0f;
    float MoveSpeed = 400.0f;
    float Move_Up_Down_Speed = 3.0f;
    float UperHeight = 0.0f, LowerHeight = -10.0f;
    int _Mask = ~0;
    float RayDistance = 3.0f;
    eng::Ref<eng::GameObject> Up_Button, Down_Button;
    std::vector<eng::Ref<eng::GameObject>> RayCastPoints, RayCastPointsLeftRight, RaycastBackwardsCheck;
    eng::Ref<eng::GameObject> RobotTranformButton;
    std::vector<eng::Ref<eng::ProjectileLauncher>> Launcher;
    // The input layer's names of the up, down and fire buttons.
    std::string riseButton = "Rise", sinkButton = "Sink", fireButton = "Fire";

    void MoveUpEnter() { Up = true; }
    void MoveUpExit() { Up = false; }
    void MoveDownEnter() { Down = true; }
    void MoveDownEit() { Down = false; }
    void OnShoot();

    void awake() override;

protected:
    SwimForm() = default;
    // The press and release edges of the hold buttons, and the fire button held.
    void readButtons();
    void senseShore();
    void keepInBand();
    // Up and down along the form's own axis at Move_Up_Down_Speed.
    void riseAndSink(float dt);
    // Velocity and turn, through the body when there is one.
    void drive(const glm::vec3& velocity, float turnDegrees);
    eng::Rigidbody* body() const;
};

} // namespace game
