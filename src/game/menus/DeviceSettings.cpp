/*
 * Records a quit request, then runs the hook if set, which can already see the flag.
 */
#include "game/menus/DeviceSettings.h"

#include "engine/core/Log.h"

namespace game {

void DeviceSettings::Quit() {
    quitRequested = true;
    eng::Log::info("Application quit requested");
    if (quitHook) quitHook();
}

void DeviceSettings::ResetForTests() {
    sleepTimeout = 0;
    quitRequested = false;
    quitHook = {};
}

} // namespace game
