#include "engine/anim/StatePoses.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace eng {

RS_REGISTER_COMPONENT(StatePoses)

void StatePose::reflect(RecordReflector<StatePose>& r) {
    r.field("state", &StatePose::state)
        .field("bone", &StatePose::bone)
        .field("rotation", &StatePose::rotation)
        .field("swing", &StatePose::swing)
        .field("cycles", &StatePose::cycles)
        .field("phase", &StatePose::phase)
        .field("scaleBy", &StatePose::scaleBy);
}

void StatePoses::reflect(Reflector<StatePoses>& r) {
    r.field("animator", &StatePoses::animator).field("poses", &StatePoses::poses).field("blendSpeed", &StatePoses::blendSpeed);
}

void StatePoses::start() {
    if (!animator) animator = gameObject().getComponent<Animator>();
    parts_.clear();
    for (const StatePose& p : poses) {
        bool known = false;
        for (const Part& part : parts_) known = known || part.path == p.bone;
        if (known) continue;
        Transform* t = transform().find(p.bone);
        if (!t) {
            Log::error("StatePoses on " + gameObject().path() + ": no part '" + p.bone + "'");
            continue;
        }
        parts_.push_back({&t->gameObject(), t->localRotation(), p.bone});
    }
    started_ = true;
}

glm::vec3 StatePoses::targetOffset(std::string_view bone) const {
    glm::vec3 sum(0.0f);
    const Animator* a = animator.get();
    if (!a || !a->isActiveAndEnabled()) return sum;
    for (const StatePose& p : poses) {
        if (p.bone != bone) continue;
        for (int layer = 0; layer < a->layerCount(); ++layer) {
            if (a->currentStateName(layer) != p.state) continue;
            sum += p.rotation;
            if (p.swing != glm::vec3(0.0f)) {
                const float scale = p.scaleBy.empty() ? 1.0f : a->getFloat(p.scaleBy);
                const float t = a->normalizedTime(layer);
                sum += p.swing * scale * std::sin(2.0f * glm::pi<float>() * (p.cycles * t + p.phase));
            }
            break;
        }
    }
    return sum;
}

void StatePoses::lateUpdate() {
    if (!started_) return;
    const float k = 1.0f - std::exp(-blendSpeed * Time::deltaTime());
    for (Part& part : parts_) {
        GameObject* o = part.object.get();
        if (!o) continue;
        const glm::quat target = part.rest * math::eulerToQuat(targetOffset(part.path));
        Transform& t = o->transform();
        t.setLocalRotation(glm::slerp(t.localRotation(), target, k));
    }
}

} // namespace eng
