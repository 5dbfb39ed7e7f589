#pragma once
// A rectangle on the screen in pixels, origin at the top-left corner, y growing downwards:
// the convention of windows, touch events and the UI drawing.
#include <glm/glm.hpp>

namespace eng {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

} // namespace eng
