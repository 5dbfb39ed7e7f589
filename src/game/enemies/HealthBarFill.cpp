/*
 * Each frame, after the updates, this turns the fill amount of an Image into the size and place of
 * the fill box, then turns and scales the parent bar for the main camera. The fill step touches
 * only this object and runs only when the amount changed; the camera step touches only the parent
 * and is skipped when there is no parent or camera.
 */
#include "game/enemies/HealthBarFill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/TurnTo.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Image.h"

namespace game {

RS_REGISTER_COMPONENT(HealthBarFill)

void HealthBarFill::reflect(eng::Reflector<HealthBarFill>& r) { r.field("width", &HealthBarFill::width); }

// The cached pointer is looked up again when the object has lost a component since the last
// lookup, or when the image is about to be destroyed. While none is found, the lookup repeats on
// every call.
const eng::Image* HealthBarFill::image() {
    const uint64_t losses = gameObject().lossesBelow();
    if (!image_ || imageLosses_ != losses || image_->isDestroyRequested()) {
        image_ = getComponent<eng::Image>();
        imageLosses_ = losses;
    }
    return image_;
}

void HealthBarFill::lateUpdate() {
    const eng::Image* image = this->image();
    const float fill = image ? eng::math::clamp01(image->fillAmount) : 1.0f;
    eng::Transform& t = transform();
    // shown_ starts at -1, which no clamped amount can equal, so the first frame always sizes the
    // box.
    if (fill != shown_) {
        shown_ = fill;
        glm::vec3 scale = t.localScale();
        // The small floor keeps an empty bar from getting a scale of zero.
        scale.x = std::max(width * fill, 0.0001f);
        t.setLocalScale(scale);
        glm::vec3 p = t.localPosition();
        // Moves the centre left by half of the missing width, so the left end stays put. With
        // width 2 and fill 0.25 the scale is 0.5 and x is -0.75: a unit box then spans -1 to -0.5.
        p.x = -width * (1.0f - fill) * 0.5f;
        t.setLocalPosition(p);
    }
    eng::Transform* bar = t.parent();
    const eng::Camera* cam = eng::Camera::main();
    if (!bar || !cam) return;
    const glm::vec3 fromBar = cam->transform().position() - bar->position();
    glm::vec3 toCamera = fromBar;
    toCamera.y = 0.0f;
    // With the camera straight above or below, the flattened direction has no length to turn
    // toward, so the bar keeps its last rotation.
    if (glm::length(toCamera) > 0.001f) eng::turnTo(*bar, eng::math::lookRotation(-toCamera));
    // Taken once, before the first scaling below. Reading the scale afresh each frame would
    // multiply one frame's factor into the next.
    if (!authoredScale_) authoredScale_ = bar->localScale();
    // How big the bar is drawn depends on its depth in the view, not on its distance: a bar off
    // to the side of a close camera is drawn as large as one straight ahead at that depth.
    const float depth = std::max(glm::dot(-fromBar, cam->transform().forward()), cam->nearClipPlane);
    const float s = ScreenScale(width * authoredScale_->x, depth, *cam);
    const glm::vec3 scale = *authoredScale_ * s;
    if (glm::length(scale - bar->localScale()) > 1e-4f) bar->setLocalScale(scale);
}

float HealthBarFill::ScreenScale(float barWidth, float distance, const eng::Camera& cam) {
    const float view = cam.orthographic ? 2.0f * cam.orthographicSize
                                        : 2.0f * distance * std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Written as negations so that a NaN also ends here, with the scale left unchanged.
    if (!(view > 0.0f) || !(barWidth > 0.0f)) return 1.0f;
    const float share = barWidth / view;
    // In an orthographic view 10 units high, a bar 2 wide has a share of 0.2 and is scaled by 0.8.
    // One 0.1 wide has a share of 0.01 and would need 3.5, but stops at kMostGrowth, 2.5.
    if (share > kMostOfView) return kMostOfView / share;
    if (share < kLeastOfView) return std::min(kMostGrowth, kLeastOfView / share);
    return 1.0f;
}

} // namespace game
