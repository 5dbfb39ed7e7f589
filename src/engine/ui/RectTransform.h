#pragma once
// The rect of a UI object inside its parent's rect, in canvas units (the canvas's reference
// resolution; y grows upwards, anchors (0, 0) are the parent's lower-left corner):
//   the anchors pick a point or a stretch of the parent's rect, the size adds to the span of
//   the anchors, the pivot is the point of the rect that sits at the anchored position.
// The object's local scale scales the rect (and its children) about the pivot.
#include "engine/core/GameObject.h"
#include "engine/ui/ScreenRect.h"

namespace eng {

class RectTransform : public Component {
    RS_COMPONENT(RectTransform, Component)
public:
    static void reflect(Reflector<RectTransform>& r);

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    // Fills the parent: anchors at the corners, no extra size.
    void stretchToParent();

    // Where the UI system last laid the rect out, in screen pixels; empty before the first
    // layout.
    const ScreenRect& screenRect() const { return screenRect_; }
    void setScreenRect(const ScreenRect& r) { screenRect_ = r; }

private:
    ScreenRect screenRect_;
};

} // namespace eng
