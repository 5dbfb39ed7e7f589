/*
 * Translates placement flags and value types to their text names and back, and turns a JSON
 * placement list into typed records. Parsing stops at the first bad entry by throwing, so a caller
 * gets a complete list or none; the loading function turns that exception into a log line and an
 * empty list. In each record only the value field matching its type is read from the document, and
 * the others keep their defaults.
 */
#include "game/ads/AD_Placeholders.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"

namespace game {

namespace {

// Indexed by the enumerator's number, so the order must match the enumeration: entry 4 is
// "LevelSelection". A missing string would still compile and leave an empty key at the end.
constexpr std::array<std::string_view, kPlaceholderCount> kKeys = {
    "BannerShow",        "HideAllAds",          "MainMenu",         "ModeSelection",
    "LevelSelection",    "PlayerSelection",     "LoadingScreen",    "GamePlay",
    "RewardedInterstitial", "AppOpen",          "AdaptiveBanner",   "CurrentVersion",
    "IsNoInternetPanel", "IsUpdateVersionpanel", "useAdomobBanner", "canShowAppOpen",
    "useAdmobAppOpen",   "canShowRewarded",     "useAdmobAdaptive", "interstitialCapTime",
    "canShowAppOpenOnResume", "canShowAppOpenOnStart", "OnPause",   "OnFailed",
    "OnComplete",
};

// Compares against variableTypeName, so both directions share one spelling. The bound 4 is the
// number of enumerators and has to grow with them.
std::optional<RemoteConfigVariableType> typeFromName(std::string_view name) {
    for (int i = 0; i < 4; ++i) {
        auto t = static_cast<RemoteConfigVariableType>(i);
        if (variableTypeName(t) == name) return t;
    }
    return std::nullopt;
}

} // namespace

std::string_view placeholderKey(AD_Placeholders placeholder) {
    const auto i = static_cast<std::int32_t>(placeholder);
    // A cast can put any 32-bit number in the enumeration, so the range is tested before indexing;
    // 25 already answers "".
    if (i < 0 || i >= kPlaceholderCount) return {};
    return kKeys[static_cast<size_t>(i)];
}

// The match is exact, including case: "bannershow" is not found.
std::optional<AD_Placeholders> placeholderFromKey(std::string_view key) {
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i] == key) return static_cast<AD_Placeholders>(i);
    return std::nullopt;
}

std::string_view variableTypeName(RemoteConfigVariableType type) {
    switch (type) {
    case RemoteConfigVariableType::BoolType: return "bool";
    case RemoteConfigVariableType::IntegerType: return "int";
    case RemoteConfigVariableType::FloatType: return "float";
    case RemoteConfigVariableType::StringType: return "string";
    }
    // Reached only by a number cast from outside the enumeration.
    return "";
}

void RemoteConfigVariable::reflect(eng::RecordReflector<RemoteConfigVariable>& r) {
    r.field("placeholderName", &RemoteConfigVariable::placeholderName)
        .field("variableType", &RemoteConfigVariable::variableType)
        .field("boolValue", &RemoteConfigVariable::boolValue)
        .field("integerValue", &RemoteConfigVariable::integerValue)
        .field("floatValue", &RemoteConfigVariable::floatValue)
        .field("stringValue", &RemoteConfigVariable::stringValue);
}

std::vector<RemoteConfigVariable> parsePlacementList(const eng::json& doc) {
    // Each test guards the next: members are looked up only in an object, and the array test only
    // runs on a member that exists.
    if (!doc.is_object() || !doc.contains("placements") || !doc["placements"].is_array())
        throw eng::ContentError("expected an object with a \"placements\" array");
    std::vector<RemoteConfigVariable> out;
    // One mark per flag, indexed by its number, so a repeated key is caught wherever in the list
    // it returns.
    std::array<bool, kPlaceholderCount> seen{};
    const auto& list = doc["placements"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        // Counted from 0, so the third entry is reported as placements[2].
        const std::string where = "placements[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("type") ||
            !e["type"].is_string() || !e.contains("default"))
            throw eng::ContentError(where + ": expected {\"key\", \"type\", \"default\"}");
        const std::string key = e["key"].get<std::string>();
        const auto placeholder = placeholderFromKey(key);
        if (!placeholder) throw eng::ContentError(where + ": unknown placement \"" + key + "\"");
        auto& wasSeen = seen[static_cast<size_t>(*placeholder)];
        if (wasSeen) throw eng::ContentError(where + ": placement \"" + key + "\" listed twice");
        wasSeen = true;
        const auto type = typeFromName(e["type"].get<std::string>());
        if (!type) throw eng::ContentError(where + ": type must be bool, int, float or string");
        RemoteConfigVariable v;
        v.placeholderName = *placeholder;
        v.variableType = *type;
        const auto& d = e["default"];
        // Builds the error and leaves the throw to each case, which keeps the wording the same for
        // the four types.
        const auto bad = [&] {
            return eng::ContentError(where + ": default of \"" + key + "\" is not a " +
                                     std::string(variableTypeName(*type)));
        };
        switch (*type) {
        case RemoteConfigVariableType::BoolType:
            if (!d.is_boolean()) throw bad();
            v.boolValue = d.get<bool>();
            break;
        case RemoteConfigVariableType::IntegerType:
            // The range is tested on the wide value before narrowing, so 2147483648 is refused
            // instead of turning negative. A number written as 5.0 is not an integer in JSON and
            // is refused too.
            if (!d.is_number_integer() || d.get<long long>() < std::numeric_limits<std::int32_t>::min() ||
                d.get<long long>() > std::numeric_limits<std::int32_t>::max())
                throw bad();
            v.integerValue = static_cast<std::int32_t>(d.get<long long>());
            break;
        case RemoteConfigVariableType::FloatType:
            // Whole numbers are accepted here: a default of 2 is read as 2.0.
            if (!d.is_number() || !std::isfinite(d.get<double>())) throw bad();
            v.floatValue = d.get<float>();
            break;
        case RemoteConfigVariableType::StringType:
            if (!d.is_string()) throw bad();
            v.stringValue = d.get<std::string>();
            break;
        }
        out.push_back(v);
    }
    return out;
}

std::vector<RemoteConfigVariable> loadPlacementList(const std::string& contentRelativePath) {
    const auto file = eng::Project::contentPath(contentRelativePath);
    eng::json doc;
    try {
        doc = eng::Document::readFile(file); // its errors already name the file
    } catch (const eng::ContentError& e) {
        eng::Log::error(e.what());
        return {};
    }
    try {
        return parsePlacementList(doc);
    } catch (const eng::ContentError& e) {
        // Parse errors name only the entry, so the file is added here. The caller sees the same
        // empty list as for a file with no placements.
        eng::Log::error(file.string() + ": " + e.what());
    }
    return {};
}

} // namespace game
