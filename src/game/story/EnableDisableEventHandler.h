#pragma once
// Calls the scene's lists when its object is switched on and off.
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace game {

class EnableDisableEventHandler : public eng::Behaviour {
    RS_COMPONENT(EnableDisableEventHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnableDisableEventHandler>& r);

    eng::EventList onEnableEvent, onDisableEvent;

    void onEnable() override { onEnableEvent.invoke(); }
    void onDisable() override { onDisableEvent.invoke(); }
};

} // namespace game
