#pragma once
// The root of a UI tree. Its rect is the whole screen measured in canvas units: the reference
// resolution scaled so that it fits the screen whole, and grown in the other direction to the
// screen's shape. A 1280x720 window shows a 1920x1080 canvas, a 2400x1080 phone a wider one of
// the same height, and a 1024x768 tablet or a 720x1280 phone held upright a taller one of the
// same width, so what is laid out for the reference fits every screen shape. Canvases
// with a higher sort order draw on top and are hit first.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class Canvas : public Behaviour {
    RS_COMPONENT(Canvas, Behaviour)
public:
    static void reflect(Reflector<Canvas>& r);

    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    int sortOrder = 0;

    // Screen pixels per canvas unit on a screen of this size.
    float scaleFactor(glm::vec2 screenSize) const;

    // The active, enabled canvases in the order a walk of the scene meets them. Laid out on every
    // touch, key press and drawn frame, so they are kept as they come and go, not looked for.
    static std::vector<Canvas*> enabled();

    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
