#pragma once
// The health bar over an enemy's head is drawn in the world with two boxes: the bar (this
// object's parent) and its fill (this object). The fill keeps the enemy's health as the fill
// amount of an Image on this object, like every other bar in the game, and this component
// turns that amount into the fill box's width, growing from the left end; the bar turns to
// face the main camera. Seen from close by, a bar in the world would fill the view, and from
// far off it would shrink to a dot: the bar is scaled so that its width stays between a
// readable and a modest share of the view's height.
#include <optional>

#include "engine/core/GameObject.h"

namespace eng {
class Camera;
class Image;
}

namespace game {

class HealthBarFill : public eng::Behaviour {
    RS_COMPONENT(HealthBarFill, eng::Behaviour)
public:
    static void reflect(eng::Reflector<HealthBarFill>& r);

    float width = 1.0f; // of the full bar, in the bar's units

    void lateUpdate() override;

    // The share of the view's height a bar's width keeps to, and how far a distant bar grows.
    static constexpr float kMostOfView = 0.16f;
    static constexpr float kLeastOfView = 0.035f;
    static constexpr float kMostGrowth = 2.5f;
    // The factor on the bar's authored scale that keeps a bar `barWidth` wide, `distance` deep in
    // the camera's view, within those shares.
    static float ScreenScale(float barWidth, float distance, const eng::Camera& cam);

private:
    // The Image on this object as last looked up (the lookup walks every component of the
    // object, each its own place in memory, and did so every frame for every bar): good while
    // the object lost no component and the image is not on its way out.
    const eng::Image* image();
    const eng::Image* image_ = nullptr;
    uint64_t imageLosses_ = 0;
    float shown_ = -1.0f; // the fill the box was last sized for
    std::optional<glm::vec3> authoredScale_; // the bar's own scale, before any screen scaling
};

} // namespace game
