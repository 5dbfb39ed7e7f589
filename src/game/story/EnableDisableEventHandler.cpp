/*
 * Makes both event lists available to the scene; the header's onEnable and onDisable overrides
 * call them directly.
 */
#include "game/story/EnableDisableEventHandler.h"

namespace game {

RS_REGISTER_COMPONENT(EnableDisableEventHandler)

void EnableDisableEventHandler::reflect(eng::Reflector<EnableDisableEventHandler>& r) {
    r.field("onEnableEvent", &EnableDisableEventHandler::onEnableEvent).field("onDisableEvent", &EnableDisableEventHandler::onDisableEvent);
}

} // namespace game
