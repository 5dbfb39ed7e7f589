#include "game/player/JoystickMove.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace game {

RS_REGISTER_COMPONENT(JoystickMove)

void JoystickMove::reflect(eng::Reflector<JoystickMove>& r) {
    r.field("R", &JoystickMove::R).field("_speed", &JoystickMove::_speed)
        .field("axisX", &JoystickMove::axisX).field("axisY", &JoystickMove::axisY);
    r.method("OnEndDrag", &JoystickMove::OnEndDrag);
}

void JoystickMove::onEnable() { instance = eng::Ref<JoystickMove>(this); }

void JoystickMove::onDisable() {
    if (instance.get() == this) instance = {};
    eng::Input::releaseSource(source());
}

void JoystickMove::start() { firstFrame(); }

void JoystickMove::firstFrame() {
    if (started_) return;
    started_ = true;
    if (auto* rt = getComponent<eng::RectTransform>()) restAnchored_ = rt->anchoredPosition;
    measure();
}

// The travel and the resting centre on this screen, taken with the knob at rest.
void JoystickMove::measure() {
    eng::UiSystem& ui = eng::UiSystem::get();
    measuredScreen_ = ui.screenSize();
    _r = R * (measuredScreen_.x / 960.0f);
    placeKnob(glm::vec2(0.0f));
    ui.computeScreenRects();
    if (auto* rt = getComponent<eng::RectTransform>()) {
        const glm::vec2 c = rt->screenRect().center();
        centerPos = {c.x, measuredScreen_.y - c.y};
    }
}

// A window resized (or turned to full screen) since the last measure moves the knob on the
// screen and changes its travel: measured again as a finger comes down, with the knob at rest,
// the stick keeps answering from where it is drawn.
void JoystickMove::onPointerDown(const eng::PointerEvent&) {
    firstFrame();
    if (eng::UiSystem::get().screenSize() != measuredScreen_) measure();
}

void JoystickMove::onDrag(const eng::PointerEvent& e) {
    firstFrame();
    const glm::vec2 pointer{e.position.x, eng::UiSystem::get().screenSize().y - e.position.y};
    glm::vec2 offset = pointer - glm::vec2(2.0f, 2.0f) - centerPos;
    const float len = glm::length(offset);
    if (len > _r) offset = len > 0.0f ? offset * (_r / len) : glm::vec2(0.0f);
    placeKnob(offset);
    _h = std::clamp(offset.x, -100.0f, 100.0f);
    _v = std::clamp(offset.y, -100.0f, 100.0f);
    publish();
}

// A finger lifted ends the drag.
void JoystickMove::onPointerUp(const eng::PointerEvent&) { OnEndDrag(); }

void JoystickMove::OnEndDrag() {
    placeKnob(glm::vec2(0.0f));
    _h = _v = 0.0f;
    publish();
}

void JoystickMove::placeKnob(glm::vec2 offset) {
    auto* rt = getComponent<eng::RectTransform>();
    if (!rt) return;
    const float ppu = pixelsPerUnit();
    rt->anchoredPosition = restAnchored_ + (ppu > 0.0f ? offset / ppu : glm::vec2(0.0f));
}

// Screen pixels per unit of the knob's parent: the canvas's, times the scale of every object
// between (a layer drawn larger on a screen held upright), so that the knob stays under the
// finger.
float JoystickMove::pixelsPerUnit() const {
    const eng::Canvas* canvas = getComponentInParent<eng::Canvas>();
    if (!canvas) return 1.0f;
    float ppu = canvas->scaleFactor(eng::UiSystem::get().screenSize());
    for (const eng::Transform* t = transform().parent(); t && &t->gameObject() != &canvas->gameObject(); t = t->parent())
        ppu *= std::fabs(t->localScale().y);
    return ppu;
}

void JoystickMove::publish() {
    // The knob at the edge of its travel is the stick pushed all the way. On a screen narrower
    // than about 1070 pixels (a phone held upright) the travel is shorter than the outputs'
    // limit of 100, and dividing by 100 would cap the robot, the car and every form below
    // full speed there.
    // (A knob with no travel never leaves the centre: its outputs are 0 whatever they are divided by.)
    const float full = _r > 0.0f ? std::min(100.0f, _r) : 100.0f;
    if (!axisX.empty()) eng::Input::setAxis(axisX, _h / full, source());
    if (!axisY.empty()) eng::Input::setAxis(axisY, _v / full, source());
}

std::string JoystickMove::source() const {
    return "joystick:" + std::to_string(id().index) + "." + std::to_string(id().generation);
}

} // namespace game
