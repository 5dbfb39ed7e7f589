/*
 * Starts a barrel roll on the player's BarrelRoller when the car enters the volume at minVelocity
 * or faster. The number of turns is either the configured one or derived from the speed, and a
 * random voice-over goes with the roll.
 */
#include "game/endless/RollTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

RS_REGISTER_COMPONENT(RollTrigger)

void RollTrigger::reflect(eng::Reflector<RollTrigger>& r) {
    using T = RollTrigger;
    r.field("rollDirection", &T::rollDirection).field("rollRotationAxies", &T::rollRotationAxies);
    r.field("minVelocity", &T::minVelocity).field("rollCount", &T::rollCount).field("automaticRollCount", &T::automaticRollCount);
    r.field("voiceOvers", &T::voiceOvers).field("audioSource", &T::audioSource);
}

int RollTrigger::FindRollCountByVelocity(float velocity) {
    if (velocity > 40.0f && velocity < 60.0f) return 1;
    if (velocity > 60.0f && velocity < 70.0f) return 2;
    return 3;
}

void RollTrigger::start() {
    if (!audioSource) audioSource = getComponent<eng::AudioSource>();
}

void RollTrigger::onTriggerEnter(eng::Collider& other) {
    // The tag and the BarrelRoller are looked up on the root, so a collider on a child part of the
    // car works too.
    eng::GameObject& root = other.gameObject().transform().root()->gameObject();
    if (!root.compareTag("Player")) return;
    BarrelRoller* roller = root.getComponent<BarrelRoller>();
    if (!roller) {
        eng::Log::info("No BarrelRoll Component Found On Triggered Object " + root.name());
        return;
    }
    eng::Rigidbody* body = other.attachedRigidbody();
    // The length covers all directions, including rising and falling. Without a body the speed is
    // 0, which fails any positive minVelocity.
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    if (speed < minVelocity) return;
    if (automaticRollCount) rollCount = FindRollCountByVelocity(speed);
    // Comes after the automatic count so that Neutral wins: at speed 65 the count is first 2, then
    // 1.
    if (rollDirection == RollDirection::Neutral) rollCount = 1;
    roller->DoBarrelRoll(rollRotationAxies, rollDirection, rollCount);
    // A line that is still playing is not overlapped; the roll happens without a new one.
    if (audioSource && !voiceOvers.empty() && !audioSource->isPlaying()) {
        const int i = eng::Random::range(0, static_cast<int>(voiceOvers.size()));
        audioSource->playOneShot(voiceOvers[static_cast<size_t>(i)]);
    }
}

} // namespace game
