#pragma once
// The knob of an on-screen drag joystick. Dragging moves the knob within a circle around its
// resting place; the outputs H and V are the knob's offset from the centre in screen pixels,
// each held to -100..100 (so on a wide screen the knob travels further than the outputs go).
// It also feeds the input layer's axes ("Joystick Move X" and "Joystick Move Y" unless set
// otherwise), which is what the forms' controllers read: -1..1, the whole travel or the
// outputs' limit of 100, whichever is shorter, being all the way.
//
// Screen positions here have y growing upwards, so pushing the knob up gives a positive V.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class JoystickMove : public eng::Behaviour, public eng::PointerHandler {
    RS_COMPONENT(JoystickMove, eng::Behaviour)
public:
    static void reflect(eng::Reflector<JoystickMove>& r);

    // The joystick most recently activated; cleared when it is deactivated.
    static inline eng::Ref<JoystickMove> instance;

    float R = 90.0f;       // travel radius at a reference screen width of 960 pixels
    float _r = 0.0f;       // travel radius on this screen
    glm::vec2 centerPos{0.0f};
    float _h = 0.0f, _v = 0.0f;
    float _speed = 6.0f;   // kept for content; nothing reads it
    std::string axisX = "Joystick Move X";
    std::string axisY = "Joystick Move Y";

    float H() const { return _h; }
    float V() const { return _v; }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onPointerDown(const eng::PointerEvent& e) override;
    void onDrag(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;
    void OnEndDrag();

private:
    void firstFrame();
    void measure();
    void placeKnob(glm::vec2 offset);
    void publish();
    std::string source() const;
    float pixelsPerUnit() const;

    bool started_ = false;
    glm::vec2 restAnchored_{0.0f};
    glm::vec2 measuredScreen_{0.0f};
};

} // namespace game
