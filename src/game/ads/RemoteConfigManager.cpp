/*
 * Moves each value of the list along one path: configured value, saved value, fetched value.
 * awake() claims the single slot and fills an empty list from the document; start() then runs
 * StartUp(), which reads the settings store, makes a client if there is none and asks it for the
 * current values. The answer comes back through ApplyRemoteConfig(), which checks it whole before
 * GetRemoteConfigValues() writes the list and SaveRemoteConfigValues() stores it. Getters read the
 * list through Find() and touch neither the store nor the client.
 */
#include "game/ads/RemoteConfigManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/ads/ServiceInstance.h"
#include "engine/core/Project.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"

namespace game {

RS_REGISTER_COMPONENT(RemoteConfigManager)

namespace {

eng::Ref<RemoteConfigManager> g_instance;

// The same key names a value in the service's answer and in the settings store, so a changed key
// also loses sight of what was saved under the old one.
std::string keyOf(const RemoteConfigVariable& v) { return std::string(placeholderKey(v.placeholderName)); }

// Unsigned numbers are compared as unsigned first: 18446744073709551615 read as a long long would
// turn into -1 and pass the range test. A number written as 5.0 is not an integer here and is
// refused.
bool fitsInt(const eng::json& j) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) return j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max());
    const long long v = j.get<long long>();
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// No conversion between types is accepted: 1 is not a bool and "5" is not an integer. The one
// leniency is that a float entry also takes a whole number such as 3.
bool hasType(const eng::json& j, RemoteConfigVariableType type) {
    switch (type) {
    case RemoteConfigVariableType::BoolType: return j.is_boolean();
    case RemoteConfigVariableType::IntegerType: return fitsInt(j);
    // A float value must stay finite once it is a float: 1e39 is a finite double but an
    // infinite float, which the settings store then refuses to keep.
    case RemoteConfigVariableType::FloatType:
        return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
    case RemoteConfigVariableType::StringType: return j.is_string();
    }
    return false;
}

} // namespace

void RemoteConfigManager::reflect(eng::Reflector<RemoteConfigManager>& r) {
    r.field("isInitialized", &RemoteConfigManager::isInitialized)
        .field("remoteConfigVariables", &RemoteConfigManager::remoteConfigVariables)
        .field("placementsDocument", &RemoteConfigManager::placementsDocument)
        .field("serviceUrl", &RemoteConfigManager::serviceUrl)
        .field("fetchTimeout", &RemoteConfigManager::fetchTimeout);
    r.method("InitializeAfterInternet", &RemoteConfigManager::InitializeAfterInternet);
}

RemoteConfigManager* RemoteConfigManager::Instance() { return g_instance.get(); }

void RemoteConfigManager::awake() {
    // A copy that loses the slot has its object destroyed; the flag keeps start() from running a
    // second fetch should it still be called on that copy.
    if (!claimServiceInstance(g_instance, this)) {
        duplicate_ = true;
        return;
    }
    // A list filled in the scene wins, and the document is then not read at all.
    if (remoteConfigVariables.empty() && !placementsDocument.empty())
        remoteConfigVariables = loadPlacementList(placementsDocument);
}

void RemoteConfigManager::start() {
    if (!duplicate_) StartUp();
}

void RemoteConfigManager::onDestroy() {
    // Only the holder empties the slot; without the test, a duplicate going away would take the
    // live manager out of Instance().
    if (g_instance.get() == this) g_instance.reset();
}

void RemoteConfigManager::update() {
    if (client_) client_->Update();
}

void RemoteConfigManager::InitializeAfterInternet() {
    // The flag is set once an answer has been applied, so after an offline start or a refused
    // answer this call tries again, and after a success it does nothing.
    if (!isInitialized) StartUp();
}

bool RemoteConfigManager::MakeClient() {
    // A client already in place is kept, so one given through SetClient() before start() is used
    // whatever the address says, and a later change of serviceUrl has no effect on it.
    if (client_) return true;
    std::string url = serviceUrl;
    if (url.empty()) {
        const auto& services = eng::Project::section("services");
        if (services.is_object() && services.contains("remoteConfigUrl") && services["remoteConfigUrl"].is_string())
            url = services["remoteConfigUrl"].get<std::string>();
    }
    if (url.empty()) {
        // StartUp() may run several times; this flag, shared with the bad-address message below,
        // keeps the log to one line per manager.
        if (!noServiceLogged_) eng::Log::info("Remote configuration: no service address configured; the saved values stay in force");
        noServiceLogged_ = true;
        return false;
    }
    if (!splitHttpUrl(url)) {
        if (!noServiceLogged_) eng::Log::error("Remote configuration: the service address is not an http address; the saved values stay in force");
        noServiceLogged_ = true;
        return false;
    }
    // NaN, infinity, zero and negative timeouts all become 5 seconds; a setting of 2.5 is passed
    // on as it is.
    const double timeout = std::isfinite(fetchTimeout) && fetchTimeout > 0 ? fetchTimeout : 5.0;
    client_ = std::make_unique<HttpRemoteConfigClient>(url, timeout);
    return true;
}

void RemoteConfigManager::StartUp() {
    // Comes before every early return below, so the saved values are in force even with no service
    // or no network.
    UpdateRemoteConfigVariableValues();
    if (!MakeClient()) return;
    if (!eng::Reachability::online()) {
        // Nothing can arrive while offline; the ad start-up runs this again once the network
        // is back.
        eng::Log::info("Remote configuration: offline; the saved values stay in force");
        return;
    }
    if (!client_->IsSignedIn()) client_->SignInAnonymously();
    // A repeated start-up while a fetch is under way leaves it to that fetch to deliver the
    // answer.
    if (client_->IsFetching()) return;
    // The callback holds a Ref and asks it again when the answer arrives, because the manager may
    // have been destroyed in the meantime; a plain pointer would dangle.
    eng::Ref<RemoteConfigManager> self(this);
    client_->Fetch([self](const eng::json& values) {
        if (RemoteConfigManager* m = self.get()) m->ApplyRemoteConfig(values);
    });
}

// The first entry wins when a placeholder is listed twice. The pointer leads into the vector, so
// it must not be kept across a change of the list.
const RemoteConfigVariable* RemoteConfigManager::Find(AD_Placeholders placeholder) const {
    for (const auto& v : remoteConfigVariables)
        if (v.placeholderName == placeholder) return &v;
    const auto index = static_cast<std::int32_t>(placeholder);
    // The range test guards the array index: a placeholder cast from a number outside the table
    // gets null without a log line. Others are logged once each, which is why the array is mutable
    // in a const method.
    if (index >= 0 && index < kPlaceholderCount && !missingLogged_[static_cast<size_t>(index)]) {
        missingLogged_[static_cast<size_t>(index)] = true;
        eng::Log::error("Remote configuration has no entry for \"" + std::string(placeholderKey(placeholder)) + "\"; it reads as false, 0 or empty");
    }
    return nullptr;
}

// Each getter reads the field of the type it is named for and does not look at variableType, so
// the caller must ask for the type the entry was listed with.
bool RemoteConfigManager::GetRemoteConfigBoolValue(AD_Placeholders placeholder) const {
    const auto* v = Find(placeholder);
    return v && v->boolValue;
}
int RemoteConfigManager::GetRemoteConfigIntegerValue(AD_Placeholders placeholder) const {
    const auto* v = Find(placeholder);
    return v ? v->integerValue : 0;
}
float RemoteConfigManager::GetRemoteConfigFloatValue(AD_Placeholders placeholder) const {
    const auto* v = Find(placeholder);
    return v ? v->floatValue : 0.0f;
}
std::string RemoteConfigManager::GetRemoteConfigStringValue(AD_Placeholders placeholder) const {
    const auto* v = Find(placeholder);
    return v ? v->stringValue : std::string();
}

void RemoteConfigManager::ApplyRemoteConfig(const eng::json& response) {
    if (!response.is_object()) {
        eng::Log::warning("Remote configuration answer is not a JSON object; the saved values stay in force");
        return;
    }
    // Every listed key is checked before any is written: if nine values are right and the tenth is
    // a string where an integer is expected, all ten stay as they were. A key that is absent
    // passes, and keys outside the list are ignored.
    for (const auto& v : remoteConfigVariables) {
        const std::string key = keyOf(v);
        if (response.contains(key) && !hasType(response[key], v.variableType)) {
            eng::Log::warning("Remote configuration answer has a value of the wrong type for \"" + key + "\" (expected " +
                              std::string(variableTypeName(v.variableType)) + "); the saved values stay in force");
            return;
        }
    }
    isInitialized = true;
    GetRemoteConfigValues(response);
    // Saves the fallbacks too: an integer configured as 7 but absent from the answer is now 0, and
    // the next start reads 0 from the store.
    SaveRemoteConfigValues();
    eng::Log::info("RemoteConfigInIt");
}

void RemoteConfigManager::GetRemoteConfigValues(const eng::json& response) {
    // A key the service does not know takes the fetch's own fallback, not the configured value.
    for (auto& v : remoteConfigVariables) {
        const std::string key = keyOf(v);
        // The type is tested again because this method is public and can be called without the
        // check in ApplyRemoteConfig(); a value of the wrong type then counts as absent.
        const bool has = response.is_object() && response.contains(key) && hasType(response[key], v.variableType);
        switch (v.variableType) {
        case RemoteConfigVariableType::BoolType: v.boolValue = has && response[key].get<bool>(); break;
        case RemoteConfigVariableType::IntegerType: v.integerValue = has ? response[key].get<std::int32_t>() : 0; break;
        case RemoteConfigVariableType::FloatType: v.floatValue = has ? response[key].get<float>() : 0.0f; break;
        case RemoteConfigVariableType::StringType: v.stringValue = has ? response[key].get<std::string>() : std::string(); break;
        }
    }
}

void RemoteConfigManager::SaveRemoteConfigValues() const {
    for (const auto& v : remoteConfigVariables) {
        const std::string key = keyOf(v);
        switch (v.variableType) {
        // Bools are stored as the integers 1 and 0, and the reading side must use getInt() to
        // match.
        case RemoteConfigVariableType::BoolType: eng::SettingsStore::setInt(key, v.boolValue ? 1 : 0); break;
        case RemoteConfigVariableType::IntegerType: eng::SettingsStore::setInt(key, v.integerValue); break;
        case RemoteConfigVariableType::FloatType: eng::SettingsStore::setFloat(key, v.floatValue); break;
        case RemoteConfigVariableType::StringType: eng::SettingsStore::setString(key, v.stringValue); break;
        }
    }
}

void RemoteConfigManager::UpdateRemoteConfigVariableValues() {
    for (auto& v : remoteConfigVariables) {
        const std::string key = keyOf(v);
        switch (v.variableType) {
        // The value now in the list is passed as the default, so a key that was never saved keeps
        // its configured value.
        case RemoteConfigVariableType::BoolType: v.boolValue = eng::SettingsStore::getInt(key, v.boolValue ? 1 : 0) != 0; break;
        case RemoteConfigVariableType::IntegerType: v.integerValue = eng::SettingsStore::getInt(key, v.integerValue); break;
        case RemoteConfigVariableType::FloatType: v.floatValue = eng::SettingsStore::getFloat(key, v.floatValue); break;
        case RemoteConfigVariableType::StringType: v.stringValue = eng::SettingsStore::getString(key, v.stringValue); break;
        }
    }
}

} // namespace game
