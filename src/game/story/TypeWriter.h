#pragma once
// The typewriter step shared by the dialogue and instruction components: the label is
// cleared, then one character at a time is appended with a pause of real time after each, so
// a line keeps typing while the game stands still (time scale 0).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// The characters of a UTF-8 text, each as its own byte sequence: a letter like "é" is
// appended whole, never as half a character the font cannot draw.
std::vector<std::string> utf8Characters(const std::string& text);

// Types `message` into `label` (if it is still there). `perCharacter` runs before each
// character's pause (the letter sound).
eng::Routine typeText(eng::Ref<eng::Text> label, std::string message, float letterPause, std::function<void()> perCharacter = {});

} // namespace game
