/*
 * Keeps one replaceable callback in a function-local static, built on first use, and asks it at
 * each query.
 */
#include "game/combat/AimingLink.h"

namespace game {

namespace {
std::function<bool()>& provider() {
    static std::function<bool()> p;
    return p;
}
} // namespace

bool robotIsAiming() { return provider() ? provider()() : false; }

void setAimingProvider(std::function<bool()> p) { provider() = std::move(p); }

} // namespace game
