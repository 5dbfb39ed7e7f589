#pragma once
// The few tweens the menus use, as routines in real time (menus also show over a paused
// game). Start them on the component that owns the animated object.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

// The eased progress for t in 0..1: "linear", "out-quad", "out-back", "out-bounce".
// An unknown name eases linearly.
float menuEase(const std::string& ease, float t);

// Scales the object uniformly from its current scale to `to` over `seconds`.
eng::Routine tweenScale(eng::Ref<eng::GameObject> object, float to, double seconds, std::string ease);
// Moves the image's fill amount to `to` over `seconds`.
eng::Routine tweenFill(eng::Ref<eng::Image> image, float to, double seconds);

} // namespace game
