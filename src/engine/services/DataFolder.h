#pragma once
// Where the game keeps its files: the save file, the settings store, the analytics log and
// the debug log. `$XDG_DATA_HOME/roboshift` (default `~/.local/share/roboshift`) unless the
// command line gives `--data-dir`. The config folder (`$XDG_CONFIG_HOME/roboshift`) holds files
// a player may edit, like input bindings.
#include <filesystem>
#include <string>

namespace eng {

class DataFolder {
public:
    // The data folder; created on first use.
    static std::filesystem::path path();
    static void setPath(const std::filesystem::path& dir); // --data-dir
    // Whether files can be created in the data folder (making it when missing); `why` names the folder and
    // what stands in the way. A run that cannot save would lose the player's progress unnoticed.
    static bool writable(std::string& why);
    // Takes the data folder for this process until it ends ("roboshift.lock", held with flock):
    // two games on one save would each write their own progress over the other's. False, with
    // `why` saying so, when another process holds it.
    static bool claim(std::string& why);
    static std::filesystem::path configPath();
    static void setConfigPath(const std::filesystem::path& dir);
    // Resets to the environment's defaults (tests).
    static void reset();
};

} // namespace eng
