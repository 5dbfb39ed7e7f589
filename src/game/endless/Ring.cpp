/*
 * Pays its reward through Handler on the first contact with a "Player" collider, then hides its
 * visible parts and switches itself off after a delay.
 */
#include "game/endless/Ring.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(Ring)

void Ring::reflect(eng::Reflector<Ring>& r) {
    r.field("RewardType", &Ring::RewardType).field("amount", &Ring::amount);
    // Registered under the name that invoke() uses in onTriggerEnter(); the two strings have to
    // match.
    r.method("Disable", &Ring::Disable);
}

void Ring::onTriggerEnter(eng::Collider& other) {
    if (taken_ || !other.gameObject().compareTag("Player")) return;
    Handler* handler = Handler::Instance.get();
    // Checked before taken_ is set, so a ring touched without a handler can still pay later.
    if (!handler) {
        eng::Log::warning("Ring '" + gameObject().name() + "': no player handler in the scene, the ring pays nothing");
        return;
    }
    taken_ = true;
    handler->UpdateReward(amount, RewardType);
    if (auto* sound = gameObject().getComponent<eng::AudioSource>()) sound->play();
    if (auto* mesh = gameObject().getComponent<eng::MeshRenderer>()) mesh->setEnabled(false);
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(false);
    // The object stays active meanwhile, which leaves its AudioSource time to sound.
    invoke("Disable", 0.8);
}

void Ring::Disable() { gameObject().setActive(false); }

} // namespace game
