/*
 * Turns level progress and paid ad impressions into named analytics events and hands them to
 * FirebaseAnalytics. Level calls build the event name from a mode prefix and the level number and
 * go through LogEvents::Event with one string parameter. The ad event carries several typed
 * parameters, so it uses the JSON overload directly. No state is kept here.
 */
#include "game/ads/LogEvents.h"

#include "game/ads/FirebaseAnalytics.h"

namespace game {

namespace {

// "careermode" or "spaceshipmode"; empty for modes without level events.
std::string modePrefix(ModeType mode) {
    if (mode == ModeType::WarMode) return "careermode";
    if (mode == ModeType::SpaceShipMode) return "spaceshipmode";
    return {};
}

} // namespace

void LogEvents::Event(const std::string& SceneName, const std::string& Identifier, const std::string& value) {
    FirebaseAnalytics::Event(SceneName, Identifier, value);
}

// War mode, level 7 sends "careermode_gameplay_7_started" with the parameter "gameplay_7_started"
// = "7".
void LogEvents::LevelStarted(ModeType mode, int level) {
    const std::string prefix = modePrefix(mode);
    if (prefix.empty()) return;
    const std::string n = std::to_string(level);
    Event(prefix + "_gameplay_" + n + "_started", "gameplay_" + n + "_started", n);
}

void LogEvents::LevelCompleted(ModeType mode, int level, bool lastLevel) {
    const std::string prefix = modePrefix(mode);
    if (prefix.empty()) return;
    const std::string n = std::to_string(level);
    // The last level gets a name without a number; only the value still tells which level it was.
    if (lastLevel)
        Event(prefix + "_gameplay_completed", "gameplay_completed", n);
    else
        Event(prefix + "_gameplay_" + n + "_completed", "gameplay_" + n + "_completed", n);
}

void LogEvents::LevelFailed(ModeType mode, int level) {
    const std::string n = std::to_string(level);
    // The spaceship failure event has no "_gameplay_" part in its name.
    if (mode == ModeType::WarMode)
        Event("careermode_gameplay_" + n + "_failed", "gameplay_" + n + "_failed", n);
    else if (mode == ModeType::SpaceShipMode)
        Event("spaceshipmode" + n + "_failed", "gameplay_" + n + "_failed", n);
}

void LogEvents::AdImpression(const std::string& adSource, const std::string& adUnitName, const std::string& adFormat, double value) {
    // Without an initialized client the impression is dropped here, before any JSON is built.
    if (!FirebaseAnalytics::Instance() || !FirebaseAnalytics::isInitialized) return;
    eng::json p = eng::json::object();
    p["ad_platform"] = "AppLovin";
    p["ad_source"] = adSource;
    p["ad_unit_name"] = adUnitName;
    p["ad_format"] = adFormat;
    // Stays a JSON number, unlike the level events, whose values are text.
    p["value"] = value;
    p["currency"] = "USD";
    FirebaseAnalytics::Event("ad_impression", p);
}

} // namespace game
