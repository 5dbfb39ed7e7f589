#include "game/enemies/HealthBarFill.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/TurnTo.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Image.h"

namespace game {

RS_REGISTER_COMPONENT(HealthBarFill)

void HealthBarFill::reflect(eng::Reflector<HealthBarFill>& r) { r.field("width", &HealthBarFill::width); }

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
    if (fill != shown_) {
        shown_ = fill;
        glm::vec3 scale = t.localScale();
        scale.x = std::max(width * fill, 0.0001f);
        t.setLocalScale(scale);
        glm::vec3 p = t.localPosition();
        p.x = -width * (1.0f - fill) * 0.5f;
        t.setLocalPosition(p);
    }
    eng::Transform* bar = t.parent();
    const eng::Camera* cam = eng::Camera::main();
    if (!bar || !cam) return;
    glm::vec3 toCamera = cam->transform().position() - bar->position();
    toCamera.y = 0.0f;
    if (glm::length(toCamera) > 0.001f) eng::turnTo(*bar, eng::math::lookRotation(-toCamera));
}

} // namespace game
