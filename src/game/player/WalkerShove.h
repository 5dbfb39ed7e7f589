#pragma once
// A vehicle form (the car, the bike) that presses against a robot on foot shoves it aside, out
// of its path. Robots walk as kinematic bodies that nothing pushes, and a pack of them closing
// on the rider stands against the vehicle's nose; with a wall or a stopped car behind, the
// vehicle could then go neither on nor back. Each physics step the vehicle touches a walker,
// the walker is moved sideways away from the vehicle's centre line (to the side it already
// stands on), staying on the walkable ground, until the two no longer touch. Only objects that
// walk by a navigation agent give way: walls, cars and the flying enemies are left alone.
#include <string>

#include "engine/core/GameObject.h"

namespace eng {
struct Collision;
}

namespace game {

class WalkerShove : public eng::Behaviour {
    RS_COMPONENT(WalkerShove, eng::Behaviour)
public:
    static void reflect(eng::Reflector<WalkerShove>& r);

    float shoveSpeed = 5.0f;         // m/s a touched walker is moved aside (faster than it walks)
    std::string targetTag = "Enemy";

    // Where a walker standing at `walker` is moved this step by a vehicle at `vehicle` heading
    // along `forward` (flat), over `dt` seconds: straight sideways, away from the centre line.
    glm::vec3 shovedTo(const glm::vec3& vehicle, const glm::vec3& forward, const glm::vec3& walker, float dt) const;
    // Where it is moved instead when its side is walled: on along the heading, away from the
    // vehicle (ahead of the nose, or behind the tail of a vehicle backing into it).
    glm::vec3 pushedOn(const glm::vec3& vehicle, const glm::vec3& forward, const glm::vec3& walker, float dt) const;

    void onCollisionEnter(const eng::Collision& collision) override;
    void onCollisionStay(const eng::Collision& collision) override;

private:
    float stepLength(float dt) const;
    void shove(const eng::Collision& collision);
};

} // namespace game
