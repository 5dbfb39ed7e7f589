/*
 * Sums the frame's drag events into pending_ and publishes the running total as two axis values,
 * then zeroes both once the frame ends or the finger lifts.
 */
#include "game/player/TouchPad.h"

#include <cmath>

#include "engine/input/Input.h"

namespace game {

RS_REGISTER_COMPONENT(TouchPad)

void TouchPad::reflect(eng::Reflector<TouchPad>& r) {
    r.field("sensitivity", &TouchPad::sensitivity).field("axisX", &TouchPad::axisX).field("axisY", &TouchPad::axisY);
}

void TouchPad::onDrag(const eng::PointerEvent& e) {
    if (!isActiveAndEnabled()) return;
    // Screen positions grow downwards; looking up is positive.
    const glm::vec2 d{e.delta.x, -e.delta.y};
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    // Drags of 10 and 5 pixels to the right in one frame give 15, an axis value of 1.5 at
    // sensitivity 0.1.
    pending_ += d;
    publish();
}

void TouchPad::onPointerUp(const eng::PointerEvent&) {
    pending_ = glm::vec2(0.0f);
    publish();
}

// The frame's readers have had the drag; the next frame starts from rest.
void TouchPad::lateUpdate() {
    if (pending_ == glm::vec2(0.0f)) return;
    pending_ = glm::vec2(0.0f);
    publish();
}

// lateUpdate no longer runs then, so the last axis value would otherwise stay held.
void TouchPad::onDisable() {
    pending_ = glm::vec2(0.0f);
    eng::Input::releaseSource(source());
}

void TouchPad::publish() {
    if (!axisX.empty()) eng::Input::setAxis(axisX, pending_.x * sensitivity, source());
    if (!axisY.empty()) eng::Input::setAxis(axisY, pending_.y * sensitivity, source());
}

std::string TouchPad::source() const { return "touchpad:" + std::to_string(id().index) + "." + std::to_string(id().generation); }

} // namespace game
