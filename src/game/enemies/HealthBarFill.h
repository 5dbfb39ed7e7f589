#pragma once
// The health bar over an enemy's head is drawn in the world with two boxes: the bar (this
// object's parent) and its fill (this object). The fill keeps the enemy's health as the fill
// amount of an Image on this object, like every other bar in the game, and this component
// turns that amount into the fill box's width, growing from the left end; the bar turns to
// face the main camera.
#include "engine/core/GameObject.h"

namespace eng {
class Image;
}

namespace game {

class HealthBarFill : public eng::Behaviour {
    RS_COMPONENT(HealthBarFill, eng::Behaviour)
public:
    static void reflect(eng::Reflector<HealthBarFill>& r);

    float width = 1.0f; // of the full bar, in the bar's units

    void lateUpdate() override;

private:
    // The Image on this object as last looked up (the lookup walks every component of the
    // object, each its own place in memory, and did so every frame for every bar): good while
    // the object lost no component and the image is not on its way out.
    const eng::Image* image();
    const eng::Image* image_ = nullptr;
    uint64_t imageLosses_ = 0;
    float shown_ = -1.0f; // the fill the box was last sized for
};

} // namespace game
