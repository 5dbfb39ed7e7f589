#pragma once
// The few device settings the menus change that the engine has no home for yet: the
// screen's sleep timeout and a request to quit (the quality level is eng::QualitySettings). A front-end
// reads them (and may set the quit hook); headless runs and tests read them back.
#include <functional>

namespace game {

class DeviceSettings {
public:
    static constexpr int NeverSleep = -1;
    static inline int sleepTimeout = 0; // seconds; NeverSleep keeps the screen on
    static inline bool quitRequested = false;
    // Called on a quit request when a front-end set it.
    static inline std::function<void()> quitHook;

    static void Quit();
    static void ResetForTests();
};

} // namespace game
