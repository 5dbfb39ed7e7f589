/*
 * On contact with a collider tagged Player, plays a sound, raises the shared filling flag and
 * hides the first child for 0.2 s. Only the child is switched off, so the trigger's own object
 * stays active. Delay2 is called by the name registered in reflect.
 */
#include "game/endless/Petrol.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(Petrol)

void Petrol::reflect(eng::Reflector<Petrol>& r) { r.method("Delay2", &Petrol::Delay2); }

void Petrol::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (auto* a = getComponent<eng::AudioSource>()) a->play();
    GameManager::Instance().PetrolFilling = true;
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(false);
    invoke("Delay2", 0.2);
}

void Petrol::Delay2() {
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(true);
}

} // namespace game
