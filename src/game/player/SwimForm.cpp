/*
 * Supplies the steps from which a derived water form builds its movement. They communicate through
 * flags: readButtons sets Up and Down on button edges, keepInBand clears them outside the height
 * band, and riseAndSink turns what remains into a shift. Running keepInBand between the other two
 * cancels a press outside the band before it moves the form. senseShore separately records which
 * ways are open, and drive applies the velocity and turn the form has chosen.
 */
#include "game/player/SwimForm.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/kit/ProjectileLauncher.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

RS_REGISTER_COMPONENT(SwimForm)

void SwimForm::reflect(eng::Reflector<SwimForm>& r) {
    using S = SwimForm;
    r.field("backwards", &S::backwards)
        .field("move", &S::move)
        .field("LeftRightCheck", &S::LeftRightCheck)
        .field("Up", &S::Up)
        .field("Down", &S::Down)
        .field("Horizontal", &S::Horizontal)
        .field("Vertical", &S::Vertical)
        .field("Dolphin_anim", &S::Dolphin_anim)
        .field("_Rigidbody", &S::_Rigidbody)
        .field("TurnSpeed", &S::TurnSpeed, eng::atLeast(0))
        .field("MoveSpeed", &S::MoveSpeed, eng::atLeast(0))
        .field("Move_Up_Down_Speed", &S::Move_Up_Down_Speed, eng::atLeast(0))
        .field("UperHeight", &S::UperHeight)
        .field("LowerHeight", &S::LowerHeight)
        .field("_Mask", &S::_Mask)
        .field("RayDistance", &S::RayDistance, eng::atLeast(0))
        .field("Up_Button", &S::Up_Button)
        .field("Down_Button", &S::Down_Button)
        .field("RayCastPoints", &S::RayCastPoints)
        .field("RayCastPointsLeftRight", &S::RayCastPointsLeftRight)
        .field("RaycastBackwardsCheck", &S::RaycastBackwardsCheck)
        .field("RobotTranformButton", &S::RobotTranformButton)
        .field("Launcher", &S::Launcher)
        .field("riseButton", &S::riseButton)
        .field("sinkButton", &S::sinkButton)
        .field("fireButton", &S::fireButton);
    r.method("MoveUpEnter", &S::MoveUpEnter)
        .method("MoveUpExit", &S::MoveUpExit)
        .method("MoveDownEnter", &S::MoveDownEnter)
        .method("MoveDownEit", &S::MoveDownEit)
        .method("OnShoot", &S::OnShoot);
}

void SwimForm::awake() {
    // Fills only references left unset, so ones assigned in content win over the components on
    // this object.
    if (!Dolphin_anim) Dolphin_anim = eng::Ref<eng::Animator>(getComponent<eng::Animator>());
    if (!_Rigidbody) _Rigidbody = eng::Ref<eng::Rigidbody>(getComponent<eng::Rigidbody>());
}

eng::Rigidbody* SwimForm::body() const { return _Rigidbody.get(); }

void SwimForm::OnShoot() {
    for (auto& l : Launcher)
        if (eng::ProjectileLauncher* launcher = l.get()) launcher->fire();
}

void SwimForm::readButtons() {
    // Press is handled before release, so a tap that begins and ends within one frame leaves the
    // flag down rather than stuck on.
    if (eng::Input::getButtonDown(riseButton)) MoveUpEnter();
    if (eng::Input::getButtonUp(riseButton)) MoveUpExit();
    if (eng::Input::getButtonDown(sinkButton)) MoveDownEnter();
    if (eng::Input::getButtonUp(sinkButton)) MoveDownEit();
    // Tests the button as held, not as an edge, so OnShoot runs on every call while it is down. An
    // empty name disables firing from input.
    if (!fireButton.empty() && eng::Input::getButton(fireButton) && !eng::Time::paused()) OnShoot();
}

namespace {

// Casts from each point along its forward direction, in order; the first hit answers true.
// An empty list answers nothing: its flag is left as it was.
std::optional<bool> blocked(const std::vector<eng::Ref<eng::GameObject>>& points, float distance, int mask) {
    if (points.empty()) return std::nullopt;
    for (const auto& p : points) {
        const eng::GameObject* o = p.get();
        // Unset points are skipped, yet a list holding nothing but unset points still answers
        // false, meaning clear, unlike an empty list.
        if (!o) continue;
        if (eng::Physics::raycast(o->transform().position(), o->transform().forward(), nullptr, distance, mask,
                                  eng::QueryTriggerInteraction::Ignore))
            return true;
    }
    return false;
}

void showButton(const eng::Ref<eng::GameObject>& button, bool visible) {
    if (eng::GameObject* b = button.get()) b->setActive(visible);
}

} // namespace

void SwimForm::senseShore() {
    // The condition tests whether there is an answer, not the answer itself: a clear path returns
    // false, still enters, and sets move to true.
    if (auto ahead = blocked(RayCastPoints, RayDistance, _Mask)) move = !*ahead;
    if (auto side = blocked(RayCastPointsLeftRight, RayDistance, _Mask)) LeftRightCheck = *side;
    if (auto behind = blocked(RaycastBackwardsCheck, RayDistance, _Mask)) backwards = !*behind;
}

void SwimForm::keepInBand() {
    const float y = transform().position().y;
    if (y > UperHeight) {
        showButton(Up_Button, false);
        // Hiding the button is not enough: with the finger still down Up would stay set and keep
        // lifting the form. As readButtons sets it only on a press, clearing it here lasts until
        // the next one.
        Up = false;
    } else {
        showButton(Up_Button, true);
    }
    if (y < LowerHeight) {
        showButton(Down_Button, false);
        Down = false;
    } else {
        showButton(Down_Button, true);
    }
}

void SwimForm::riseAndSink(float dt) {
    glm::vec3 shift(0.0f);
    // The shift follows the form's own up axis, so a tilted form also drifts sideways. With both
    // flags set the two shifts cancel and the position is not written.
    if (Up) shift += transform().up() * Move_Up_Down_Speed * dt;
    if (Down) shift -= transform().up() * Move_Up_Down_Speed * dt;
    if (shift == glm::vec3(0.0f)) return;
    if (eng::Rigidbody* rb = body()) rb->setPosition(rb->position() + shift);
    else transform().setPosition(transform().position() + shift);
}

// The velocity is per second, but turnDegrees is the whole turn for this call, so the caller
// scales it by time. Without a body the position advances by one fixed step (5 units per second
// over 0.02 s is 0.1), which ties this method to the fixed update. With a body, the velocity
// replaces all three components, the vertical one included.
void SwimForm::drive(const glm::vec3& velocity, float turnDegrees) {
    // The turn is about the vertical, after the current rotation.
    const glm::quat turned = glm::angleAxis(glm::radians(turnDegrees), glm::vec3(0, 1, 0)) * transform().rotation();
    if (eng::Rigidbody* rb = body()) {
        rb->setRotation(turned);
        rb->setVelocity(velocity);
    } else {
        transform().setPositionAndRotation(transform().position() + velocity * eng::Time::fixedDeltaTime(), turned);
    }
}

} // namespace game
