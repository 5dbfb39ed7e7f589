/*
 * Turns a horizontal drag into a short press of the "LEFT" or "RIGHT" button, at most one per
 * touch. onDrag() presses and update() releases.
 */
#include "game/endless/SwipeArea.h"

#include <cmath>

#include "engine/input/Input.h"

namespace game {

RS_REGISTER_COMPONENT(SwipeArea)

namespace {
constexpr const char* kSource = "swipe";
}

void SwipeArea::reflect(eng::Reflector<SwipeArea>& r) { r.field("minDistance", &SwipeArea::minDistance); }

void SwipeArea::onPointerDown(const eng::PointerEvent&) { swiped_ = false; }

void SwipeArea::onDrag(const eng::PointerEvent& e) {
    if (swiped_) return;
    const glm::vec2 d = e.position - e.pressPosition;
    // A drag of (-60, 20) counts as LEFT if minDistance is 60 or less; (30, 50) is too steep.
    if (std::fabs(d.x) < minDistance || std::fabs(d.x) < std::fabs(d.y)) return;
    swiped_ = true;
    pressed_ = d.x < 0.0f ? "LEFT" : "RIGHT";
    eng::Input::setButton(pressed_, true, kSource);
    pressFrames_ = 1;
}

void SwipeArea::onPointerUp(const eng::PointerEvent&) { swiped_ = false; }

void SwipeArea::update() {
    // The press lasts one frame, so it reads as one tap of the lane button.
    if (pressed_.empty()) return;
    // The first update() after the press only lowers the counter from 1 to 0; the next one
    // releases.
    if (pressFrames_-- > 0) return;
    eng::Input::setButton(pressed_, false, kSource);
    pressed_.clear();
}

void SwipeArea::onDisable() {
    // Releases a button still held, since update() may no longer run to do it.
    if (!pressed_.empty()) eng::Input::setButton(pressed_, false, kSource);
    pressed_.clear();
}

} // namespace game
