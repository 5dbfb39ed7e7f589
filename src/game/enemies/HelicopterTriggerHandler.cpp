/*
 * Releases a waiting helicopter when an object tagged Player enters the trigger.
 */
#include "game/enemies/HelicopterTriggerHandler.h"

#include "engine/physics/Collider.h"
#include "game/endless/GameplayController.h"

namespace game {

RS_REGISTER_COMPONENT(HelicopterTriggerHandler)

void HelicopterTriggerHandler::reflect(eng::Reflector<HelicopterTriggerHandler>& r) {
    r.field("Helicopter", &HelicopterTriggerHandler::Helicopter);
}

void HelicopterTriggerHandler::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    GameplayController* gc = GameplayController::Instance.get();
    // The flag is cleared only after a release, so each arming serves one trigger, and a trigger
    // without a helicopter leaves it set for the next.
    if (!gc || !gc->_isHelicopterActive || !Helicopter) return;
    Helicopter->setActive(true);
    Helicopter->transform().setParent(nullptr, true);
    gc->_isHelicopterActive = false;
}

} // namespace game
