#pragma once
// Whether the robot is in its aiming view (the aim-and-shoot component's Aiming). The on-foot
// controller strafes instead of walking while it is set, and the water check keeps the other
// transform buttons on screen. The aim-and-shoot component installs the answer when it is
// created, so the controller does not depend on it; until one does, the robot never aims.
#include <functional>

namespace game {

bool robotIsAiming();
// Replaces the answer; an empty function restores "not aiming".
void setAimingProvider(std::function<bool()> provider);

} // namespace game
