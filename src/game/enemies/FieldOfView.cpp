/*
 * Runs a repeating scan while the component is enabled and stores what it finds for other code to
 * read. Each scan gathers colliders in a sphere on the target layers, then narrows them with the
 * cone test. GiveSingleTarget chooses between keeping one remembered target and rebuilding a list
 * that also needs a clear line of sight. Both kinds of scan share one static buffer, so its
 * contents hold only until the next scan.
 */
#include "game/enemies/FieldOfView.h"

#include <cmath>
#include <numbers>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

RS_REGISTER_COMPONENT(FieldOfView)

void FieldOfView::reflect(eng::Reflector<FieldOfView>& r) {
    r.field("GiveSingleTarget", &FieldOfView::GiveSingleTarget)
        .field("viewRadius", &FieldOfView::viewRadius)
        .field("viewAngle", &FieldOfView::viewAngle)
        .field("targetMask", &FieldOfView::targetMask)
        .field("obstacleMask", &FieldOfView::obstacleMask)
        .field("visibleTargets", &FieldOfView::visibleTargets)
        .field("Target", &FieldOfView::Target)
        .field("LookAt", &FieldOfView::LookAt)
        .field("Sec", &FieldOfView::Sec);
    r.method("FindSingleTarget", &FieldOfView::FindSingleTarget).method("FindVisibleTargets", &FieldOfView::FindVisibleTargets);
}

void FieldOfView::onEnable() {
    // Stopping the old handle first ensures that one loop runs at a time, even if enabling happens
    // twice in a row.
    stopRoutine(scan_);
    scan_ = startRoutine(FindTargetsWithDelay());
}

void FieldOfView::onDisable() {
    stopRoutine(scan_);
    scan_ = {};
}

eng::Routine FieldOfView::FindTargetsWithDelay() {
    for (;;) {
        // The wait comes first, so nothing is scanned until Sec has passed after enabling. Sec and
        // GiveSingleTarget are read anew in each round, so changes to them take effect without a
        // restart.
        co_await eng::wait(Sec);
        if (GiveSingleTarget) FindSingleTarget();
        else FindVisibleTargets();
    }
}

glm::vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    // Angle 0 points along +z and 90 along +x. With a yaw of 30, a local angle of 60 becomes 90
    // and gives about (1, 0, 0).
    if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
    const float a = angleInDegrees * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(a), 0.0f, std::cos(a)};
}

namespace {
// One list for every enemy's scans, which never run inside each other: a hundred scans a
// second per enemy allocate nothing once it has grown.
std::vector<eng::Collider*>& scanBuffer() {
    static std::vector<eng::Collider*> found;
    return found;
}

glm::vec3 directionTo(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    const float len = glm::length(d);
    // Points that practically coincide give a zero vector instead of a division by zero.
    return len > 0.00001f ? d / len : glm::vec3(0.0f);
}
} // namespace

bool FieldOfView::inViewCone(const glm::vec3& point) const {
    const glm::vec3 dir = directionTo(transform().position(), point);
    // viewAngle is the full opening, so 90 accepts less than 45 degrees to either side, measured
    // in three dimensions and therefore up and down as well.
    return eng::math::angle(transform().forward(), dir) < viewAngle / 2.0f;
}

void FieldOfView::FindSingleTarget() {
    auto& found = scanBuffer();
    eng::Physics::overlapSphere(transform().position(), viewRadius, found, targetMask);
    // Nothing on the target layers near: the target is gone. Something near but outside the
    // cone keeps the old target, so a robot does not lose the player who steps round it.
    if (found.empty()) {
        Target.reset();
        return;
    }
    // Each match overwrites the one before, so with several candidates in the cone the last in the
    // buffer becomes Target, not the nearest.
    for (eng::Collider* c : found)
        if (inViewCone(c->transform().position())) Target = eng::Ref<eng::GameObject>(&c->gameObject());
    eng::GameObject* target = Target.get();
    if (!target) return;
    for (eng::GameObject* child : target->transform().children())
        if (child->compareTag("LookAt")) LookAt = eng::Ref<eng::GameObject>(child);
}

void FieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    const glm::vec3 origin = transform().position();
    auto& found = scanBuffer();
    eng::Physics::overlapSphere(origin, viewRadius, found, targetMask);
    for (eng::Collider* c : found) {
        const glm::vec3 p = c->transform().position();
        // The test uses the object's position, not its collider's extent: something that reaches
        // into the cone with its pivot outside is left out.
        if (!inViewCone(p)) continue;
        const float distance = glm::length(p - origin);
        // The ray ends at the target's own distance, so an obstacle standing behind the target
        // does not hide it.
        if (!eng::Physics::raycast(origin, directionTo(origin, p), nullptr, distance, obstacleMask))
            visibleTargets.emplace_back(&c->gameObject());
    }
}

} // namespace game
