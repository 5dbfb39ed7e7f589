/*
 * Each update first settles the form's height if keepOnGround is set, then turns the stick into a
 * flat world direction, yaws the form toward it at a limited rate and steps along it unless a
 * sphere cast finds an obstacle. The step follows the stick, not the facing, so the form slides
 * sideways until its turn catches up.
 */
#include "game/player/PlaceholderFormMover.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace game {

RS_REGISTER_COMPONENT(PlaceholderFormMover)

void PlaceholderFormMover::reflect(eng::Reflector<PlaceholderFormMover>& r) {
    using M = PlaceholderFormMover;
    r.field("speed", &M::speed)
        .field("turnSpeed", &M::turnSpeed)
        .field("view", &M::view)
        .field("keepOnGround", &M::keepOnGround)
        .field("fallSpeed", &M::fallSpeed)
        .field("groundLayers", &M::groundLayers)
        .field("obstacleLayers", &M::obstacleLayers)
        .field("radius", &M::radius)
        .field("bodyHeight", &M::bodyHeight);
}

namespace {

// Compares sizes but returns the signed value: -0.8 wins over 0.5, and a tie goes to the first.
float stronger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

} // namespace

glm::vec2 PlaceholderFormMover::stick() {
    glm::vec2 s(stronger(eng::Input::getAxis("Horizontal"), eng::Input::getAxis("Joystick Move X")),
                stronger(eng::Input::getAxis("Vertical"), eng::Input::getAxis("Joystick Move Y")));
    // Two full axes give (1, 1), about 1.41 long, cut to (0.71, 0.71) so a diagonal is no faster;
    // shorter deflections keep their length for partial speed.
    const float length = glm::length(s);
    return length > 1.0f ? s / length : s;
}

void PlaceholderFormMover::update() {
    const float dt = eng::Time::deltaTime();
    if (dt <= 0.0f) return;
    if (keepOnGround) settleOnGround(dt);

    const glm::vec2 s = stick();
    // Besides ignoring stick noise, this keeps a zero vector out of the normalize below.
    if (glm::length(s) < 0.05f) return;
    float viewYaw = 0.0f;
    if (view) {
        const glm::vec3 f = view->transform().forward();
        viewYaw = std::atan2(f.x, f.z);
    }
    const float c = std::cos(viewYaw), sn = std::sin(viewYaw);
    // Stick right is the view's right, stick up the view's forward, both flat on the ground.
    const glm::vec3 direction = glm::normalize(glm::vec3(s.x * c + s.y * sn, 0.0f, -s.x * sn + s.y * c));

    eng::Transform& t = transform();
    const float currentYaw = t.eulerAngles().y;
    const float goalYaw = glm::degrees(std::atan2(direction.x, direction.z));
    // Picks the shorter way round: from 350 to 10 degrees, 10 - 350 + 540 is 200, less 180 is a
    // turn of +20, not -340.
    float delta = std::fmod(goalYaw - currentYaw + 540.0f, 360.0f) - 180.0f;
    const float maxTurn = turnSpeed * dt;
    if (delta > maxTurn) delta = maxTurn;
    if (delta < -maxTurn) delta = -maxTurn;
    t.setRotation(eng::math::eulerToQuat({0.0f, currentYaw + delta, 0.0f}));

    const float step = speed * glm::length(s) * dt;
    const glm::vec3 body = t.position() + glm::vec3(0.0f, bodyHeight, 0.0f);
    // The turn is already applied, so a blocked form can still rotate away.
    if (eng::Physics::sphereCast(body, radius, direction, nullptr, step, obstacleLayers, eng::QueryTriggerInteraction::Ignore))
        return; // a wall or a building: stand still in front of it
    t.setPosition(t.position() + direction * step);
}

void PlaceholderFormMover::settleOnGround(float dt) {
    eng::Transform& t = transform();
    const glm::vec3 p = t.position();
    eng::RaycastHit hit;
    // From a little above the feet, so a form that sank in a step finds the ground again.
    if (!eng::Physics::raycast(p + glm::vec3(0.0f, 0.5f, 0.0f), {0.0f, -1.0f, 0.0f}, &hit, 200.0f, groundLayers,
                               eng::QueryTriggerInteraction::Ignore))
        return;
    const float ground = hit.point.y;
    // The max stops a fall from overshooting: at 0.1 above ground, a drop of 0.4 lands exactly on
    // it.
    if (p.y <= ground) t.setPosition({p.x, ground, p.z});
    else t.setPosition({p.x, std::max(ground, p.y - fallSpeed * dt), p.z});
}

} // namespace game
