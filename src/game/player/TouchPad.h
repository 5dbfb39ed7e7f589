#pragma once
// A drag area of the screen that looks around: while a finger drags across it, the input
// layer's axes ("Mouse X" and "Mouse Y" unless set otherwise) read the drag of this frame in
// screen pixels times `sensitivity`, like a mouse; with no drag in a frame they read 0.
// Dragging up gives a positive "Mouse Y".
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class TouchPad : public eng::Behaviour, public eng::PointerHandler {
    RS_COMPONENT(TouchPad, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TouchPad>& r);

    float sensitivity = 0.1f; // axis units per pixel of drag
    std::string axisX = "Mouse X";
    std::string axisY = "Mouse Y";

    // The drag gathered since the last frame ended, in pixels (y up).
    glm::vec2 pending() const { return pending_; }

    void onDrag(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void publish();
    std::string source() const;
    glm::vec2 pending_{0.0f};
};

} // namespace game
