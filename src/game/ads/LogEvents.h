#pragma once
// The analytics entry point the screens call, and the names of the game's events.
#include <string>

#include "game/core/Enums.h"

namespace game {

class LogEvents {
public:
    // Event `SceneName` with the one parameter `Identifier` = `value`.
    static void Event(const std::string& SceneName, const std::string& Identifier, const std::string& value);

    // A screen event whose parameter is named like the event: ("main_menu_started", "started").
    static void Screen(const std::string& name, const std::string& value) { Event(name, name, value); }

    // Level events; only war mode and spaceship mode report them, other modes send nothing.
    static void LevelStarted(ModeType mode, int level);
    // `lastLevel`: the last playable level of the mode was completed.
    static void LevelCompleted(ModeType mode, int level, bool lastLevel);
    static void LevelFailed(ModeType mode, int level);
    // "gameplay_to_replay_level", "gameplay_to_next_level", "gameplay_to_main_menu": every mode.
    static void LeftLevel(const std::string& name, int level) { Event(name, name, std::to_string(level)); }

    // The ad-revenue event of one paid impression.
    static void AdImpression(const std::string& adSource, const std::string& adUnitName, const std::string& adFormat, double value);
};

} // namespace game
