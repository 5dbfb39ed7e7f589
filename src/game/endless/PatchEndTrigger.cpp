/*
 * Finds the road regenerator among its parents at start and calls it when a collider leaves the
 * trigger, provided the root of that collider's hierarchy is tagged Player. Without a regenerator
 * it does nothing.
 */
#include "game/endless/PatchEndTrigger.h"

#include "engine/physics/Collider.h"
#include "game/endless/EnvironmentRegenerator.h"

namespace game {

RS_REGISTER_COMPONENT(PatchEndTrigger)

void PatchEndTrigger::start() { regenerator_ = getComponentInParent<EnvironmentRegenerator>(); }

void PatchEndTrigger::onTriggerExit(eng::Collider& other) {
    if (!regenerator_ || !other.gameObject().transform().root()->gameObject().compareTag("Player")) return;
    regenerator_->Regenerate();
}

} // namespace game
