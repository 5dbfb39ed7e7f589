#include "game/player/WalkerShove.h"

#include <cmath>
#include <optional>

#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"

namespace game {

RS_REGISTER_COMPONENT(WalkerShove)

void WalkerShove::reflect(eng::Reflector<WalkerShove>& r) {
    r.field("shoveSpeed", &WalkerShove::shoveSpeed).field("targetTag", &WalkerShove::targetTag);
}

namespace {
glm::vec3 flat(const glm::vec3& v) {
    const glm::vec3 f(v.x, 0.0f, v.z);
    return glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0.0f);
}
} // namespace

float WalkerShove::stepLength(float dt) const {
    return std::isfinite(shoveSpeed) && shoveSpeed > 0.0f && dt > 0.0f ? shoveSpeed * dt : 0.0f;
}

glm::vec3 WalkerShove::shovedTo(const glm::vec3& vehicle, const glm::vec3& forward, const glm::vec3& walker, float dt) const {
    const glm::vec3 f = flat(forward);
    const glm::vec3 right(f.z, 0.0f, -f.x);
    // Dead ahead it goes to the vehicle's right, the kerb side of the streets' traffic.
    const float side = glm::dot(walker - vehicle, right) < 0.0f ? -1.0f : 1.0f;
    return walker + right * (side * stepLength(dt));
}

glm::vec3 WalkerShove::pushedOn(const glm::vec3& vehicle, const glm::vec3& forward, const glm::vec3& walker, float dt) const {
    const glm::vec3 f = flat(forward);
    const float way = glm::dot(walker - vehicle, f) < 0.0f ? -1.0f : 1.0f;
    return walker + f * (way * stepLength(dt));
}

void WalkerShove::onCollisionEnter(const eng::Collision& collision) { shove(collision); }
void WalkerShove::onCollisionStay(const eng::Collision& collision) { shove(collision); }

void WalkerShove::shove(const eng::Collision& collision) {
    eng::GameObject* other = collision.gameObject;
    if (!enabled() || !other || !other->compareTag(targetTag)) return;
    eng::NavMeshAgent* agent = other->getComponent<eng::NavMeshAgent>();
    if (!agent || !agent->enabled()) return;
    eng::Transform& t = other->transform();
    const glm::vec3 from = t.position(), at = transform().position(), forward = transform().forward();
    const float dt = eng::Time::deltaTime();
    // Onto the walkable ground only, so that a robot is never pushed into a wall or off a quay.
    // With a wall at its side it is pushed on ahead of the vehicle (or behind it, backing up),
    // which still lets the vehicle roll; where the ground has no mesh at all the move stands.
    eng::NavMesh& mesh = eng::NavMesh::current();
    const glm::vec3 aside = shovedTo(at, forward, from, dt);
    std::optional<glm::vec3> to = mesh.samplePosition(aside, 0.5f);
    if (!to) to = mesh.samplePosition(pushedOn(at, forward, from, dt), 0.5f);
    if (!to && mesh.polygonCount() == 0) to = aside;
    // The crowd sees the robot moved by hand and carries on from there.
    if (to) t.setPosition(*to);
}

} // namespace game
