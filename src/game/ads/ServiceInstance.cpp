/*
 * Waits in real time, then runs the action unless it is empty.
 */
#include "game/ads/ServiceInstance.h"

namespace game {

eng::Routine afterRealtime(double seconds, std::function<void()> action) {
    co_await eng::waitRealtime(seconds);
    if (action) action();
}

} // namespace game
