#pragma once
// The placement flags. The member name is the flag's key on the remote-configuration service
// and in the settings store, so the spelling here is part of the game's stored data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflect.h"

namespace game {

enum class AD_Placeholders : std::int32_t {
    BannerShow = 0,
    HideAllAds = 1,
    MainMenu = 2,
    ModeSelection = 3,
    LevelSelection = 4,
    PlayerSelection = 5,
    LoadingScreen = 6,
    GamePlay = 7,
    RewardedInterstitial = 8,
    AppOpen = 9,
    AdaptiveBanner = 10,
    CurrentVersion = 11,
    IsNoInternetPanel = 12,
    IsUpdateVersionpanel = 13,
    useAdomobBanner = 14,
    canShowAppOpen = 15,
    useAdmobAppOpen = 16,
    canShowRewarded = 17,
    useAdmobAdaptive = 18,
    interstitialCapTime = 19,
    canShowAppOpenOnResume = 20,
    canShowAppOpenOnStart = 21,
    OnPause = 22,
    OnFailed = 23,
    OnComplete = 24,
};

inline constexpr int kPlaceholderCount = 25;

// "BannerShow", ..., "OnComplete"; "" for a value outside the enumeration.
std::string_view placeholderKey(AD_Placeholders placeholder);
std::optional<AD_Placeholders> placeholderFromKey(std::string_view key);

enum class RemoteConfigVariableType : std::int32_t { BoolType = 0, IntegerType = 1, FloatType = 2, StringType = 3 };

std::string_view variableTypeName(RemoteConfigVariableType type); // "bool", "int", "float", "string"

// One flag with its typed value. A new entry reads bool true, int 0, float 0 and "".
struct RemoteConfigVariable {
    AD_Placeholders placeholderName = AD_Placeholders::BannerShow;
    RemoteConfigVariableType variableType = RemoteConfigVariableType::BoolType;
    bool boolValue = true;
    std::int32_t integerValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;

    static void reflect(eng::RecordReflector<RemoteConfigVariable>& r);
};

// Reads the placement list document: {"placements": [{"key": "BannerShow", "type": "bool",
// "default": true}, ...]}. A malformed document throws eng::ContentError naming the entry.
std::vector<RemoteConfigVariable> parsePlacementList(const eng::json& doc);
// The list from content (content/ads/placements.json); on a broken or missing file writes one
// error and answers an empty list.
std::vector<RemoteConfigVariable> loadPlacementList(const std::string& contentRelativePath);

} // namespace game
