#pragma once
// The key-value settings store: int, float and string values under string keys. A get of a
// missing key answers the given default. Every set is written to disk atomically at once, so
// a crash never loses an answer the player gave. The file is "settings.json" in the data
// folder, a JSON object of {"key": {"type": "int"|"float"|"string", "value": ...}}.
#include <filesystem>
#include <map>
#include <string>

namespace eng {

class SettingsStore {
public:
    static int getInt(const std::string& key, int defaultValue = 0);
    static float getFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string getString(const std::string& key, const std::string& defaultValue = "");
    static void setInt(const std::string& key, int value);
    static void setFloat(const std::string& key, float value);
    static void setString(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();

    // Reloads from the data folder (called at start-up and after the data folder changes).
    // A corrupt file is logged once and the store starts empty; the file is not overwritten
    // until the next set.
    static void load();
    // Everything, for the runner's dump: key -> value as text.
    static std::map<std::string, std::string> snapshot();
    static std::filesystem::path filePath();
};

} // namespace eng
