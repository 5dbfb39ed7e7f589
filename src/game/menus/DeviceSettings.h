#pragma once
// The few device settings the menus change that the engine has no home for yet: the
// screen's sleep timeout, the rendering quality level and a request to quit. A front-end
// reads them (and may set the quit hook); headless runs and tests read them back.
#include <functional>

namespace game {

class DeviceSettings {
public:
    static constexpr int NeverSleep = -1;
    static inline int sleepTimeout = 0; // seconds; NeverSleep keeps the screen on
    static inline int qualityLevel = 0; // index into the quality presets (0 lowest)
    static inline bool quitRequested = false;
    // Called on a quit request when a front-end set it.
    static inline std::function<void()> quitHook;

    static void Quit();
    static void ResetForTests();
};

} // namespace game
