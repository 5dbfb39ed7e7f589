#pragma once
// Components that react to pointers (buttons, sliders, the game's joysticks). A press goes
// to the nearest handler at or above the top-most graphic under the pointer; drags and the
// release go to the handler that took the press.
#include <glm/glm.hpp>

namespace eng {

struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};      // screen pixels, origin top-left
    glm::vec2 delta{0.0f};         // since the last event of this pointer
    glm::vec2 pressPosition{0.0f}; // where the press began
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
};

} // namespace eng
