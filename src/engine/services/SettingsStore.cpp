#include "engine/services/SettingsStore.h"
#include "engine/core/JsonReader.h"

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace eng {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;

struct StoreState {
    // Remote configuration may write its cache from an HTTP callback thread.
    std::mutex mutex;
    std::map<std::string, Value> values;
    std::optional<fs::path> loadedFrom; // empty until the first access loads the file
    bool dirty = false;                 // the last write failed: the file lags behind memory
};

StoreState& state() {
    static StoreState* s = new StoreState;
    return *s;
}

// The shortest text that reads back as the same float.
std::string floatText(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// That text parsed as a double: the file says 0.1 rather than 0.10000000149011612, and
// reading it back gives the very same float.
double readableFloat(float value) {
    const std::string text = floatText(value);
    double result = value;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

std::optional<Value> parseEntry(const Json& entry) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) return std::nullopt;
    const Json& type = entry["type"];
    const Json& value = entry["value"];
    if (!type.is_string()) return std::nullopt;
    const std::string& kind = type.get_ref<const std::string&>();
    if (kind == "int" && value.is_number_integer()) {
        // 2^64 - 1 is an unsigned number; read as a signed one it would pass as -1.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX))
            return std::nullopt;
        const auto n = value.get<long long>();
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        return Value{static_cast<int>(n)};
    }
    if (kind == "float" && value.is_number()) {
        // Values up to half a step above the largest float round to it (the file holds
        // FLT_MAX as 3.4028235e+38, just above it); from 2^128 - 2^103 on they would be infinite.
        const double d = value.get<double>();
        constexpr double kRoundsToInfinity = 3.4028235677973366e38;
        if (!(std::fabs(d) < kRoundsToInfinity)) return std::nullopt;
        return Value{std::fabs(d) > FLT_MAX ? (d > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(d)};
    }
    if (kind == "string" && value.is_string()) return Value{value.get<std::string>()};
    return std::nullopt;
}

void loadLocked(StoreState& s) {
    const fs::path file = SettingsStore::filePath();
    s.values.clear();
    s.loadedFrom = file;
    s.dirty = false;
    const std::optional<std::string> text = readWholeFile(file);
    if (!text) return; // no file yet: a first run
    std::string error;
    const std::optional<Json> parsed = parseJson(*text, file.string(), error, {.maxDepth = 8, .maxBytes = 4u << 20});
    if (!parsed || !parsed->is_object()) {
        Log::warning("The settings file " + file.string() + " is corrupt" + (parsed ? "" : " (" + error + ")") +
                     "; starting with empty settings");
        return;
    }
    const Json& root = *parsed;
    std::string skipped;
    for (const auto& [key, entry] : root.items()) {
        if (std::optional<Value> value = parseEntry(entry)) {
            s.values[key] = std::move(*value);
        } else {
            skipped += skipped.empty() ? "" : ", ";
            skipped += '"' + key + '"';
        }
    }
    if (!skipped.empty()) {
        Log::warning("The settings file " + file.string() + " has unreadable entries, skipped: " + skipped);
    }
}

// Loads on first use, and again when the data folder has moved since the last load.
void ensureLoaded(StoreState& s) {
    if (!s.loadedFrom || *s.loadedFrom != SettingsStore::filePath()) loadLocked(s);
}

Json toJson(const std::map<std::string, Value>& values) {
    Json root = Json::object();
    for (const auto& [key, value] : values) {
        Json entry = Json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = "float";
            entry["value"] = readableFloat(*f);
        } else {
            entry["type"] = "string";
            entry["value"] = std::get<std::string>(value);
        }
        root[key] = std::move(entry);
    }
    return root;
}

void saveLocked(StoreState& s) {
    // Replacing invalid UTF-8 keeps dump() from throwing on a string that is not text.
    const std::string text =
        toJson(s.values).dump(2, ' ', false, nlohmann::detail::error_handler_t::replace) + "\n";
    s.dirty = !writeFileAtomically(*s.loadedFrom, text);
}

template <typename T>
void setValue(const std::string& key, T value) {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it != s.values.end() && !s.dirty) {
        if (const T* old = std::get_if<T>(&it->second); old && *old == value) return; // already on disk
    }
    s.values[key] = std::move(value);
    saveLocked(s);
}

template <typename T>
T getValue(const std::string& key, const T& fallback) {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    // Typed: a key stored as a string answers the default to getInt, and so on.
    if (const T* stored = std::get_if<T>(&it->second)) return *stored;
    return fallback;
}

} // namespace

int SettingsStore::getInt(const std::string& key, int defaultValue) { return getValue<int>(key, defaultValue); }
float SettingsStore::getFloat(const std::string& key, float defaultValue) { return getValue<float>(key, defaultValue); }
std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) {
    return getValue<std::string>(key, defaultValue);
}

void SettingsStore::setInt(const std::string& key, int value) { setValue<int>(key, value); }
void SettingsStore::setFloat(const std::string& key, float value) {
    // JSON has no form for NaN or infinity; storing one would corrupt the entry on disk.
    if (!std::isfinite(value)) {
        Log::error("The setting \"" + key + "\" was not stored: " + floatText(value) + " is not a finite number");
        return;
    }
    setValue<float>(key, value);
}
void SettingsStore::setString(const std::string& key, const std::string& value) { setValue<std::string>(key, value); }

bool SettingsStore::hasKey(const std::string& key) {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    return s.values.count(key) > 0;
}

void SettingsStore::deleteKey(const std::string& key) {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    if (s.values.erase(key) > 0 || s.dirty) saveLocked(s);
}

void SettingsStore::deleteAll() {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    s.values.clear();
    saveLocked(s);
}

void SettingsStore::load() {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    loadLocked(s);
}

std::map<std::string, std::string> SettingsStore::snapshot() {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : s.values) {
        if (const int* i = std::get_if<int>(&value)) {
            out[key] = std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            out[key] = floatText(*f);
        } else {
            out[key] = std::get<std::string>(value);
        }
    }
    return out;
}

fs::path SettingsStore::filePath() { return DataFolder::path() / "settings.json"; }

} // namespace eng
