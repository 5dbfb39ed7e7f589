#pragma once
// Holds the typed values of the placement flags. At start it overlays the values saved from
// the last fetch onto the configured list, signs in anonymously, fetches the current
// configuration and, when the fetch completes, takes every value from it and saves it for the
// next start. Reads never wait for a fetch.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/ads/AD_Placeholders.h"
#include "game/ads/RemoteConfigClient.h"

namespace game {

class RemoteConfigManager : public eng::Behaviour {
    RS_COMPONENT(RemoteConfigManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RemoteConfigManager>& r);

    // The one manager of the run, or none.
    static RemoteConfigManager* Instance();

    bool isInitialized = false;
    std::vector<RemoteConfigVariable> remoteConfigVariables;
    // Read when the list above is left empty in the scene.
    std::string placementsDocument = "ads/placements.json";
    // The service address; empty takes "remoteConfigUrl" of the project's "services" section.
    // No address at all means no service: the saved values stay in force.
    std::string serviceUrl;
    float fetchTimeout = 5.0f; // seconds

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void InitializeAfterInternet();
    // The start-up routine: saved values, sign-in, fetch.
    void StartUp();

    bool GetRemoteConfigBoolValue(AD_Placeholders placeholder) const;
    int GetRemoteConfigIntegerValue(AD_Placeholders placeholder) const;
    float GetRemoteConfigFloatValue(AD_Placeholders placeholder) const;
    std::string GetRemoteConfigStringValue(AD_Placeholders placeholder) const;

    // The fetch-completed handler. An answer with a value of the wrong type for a listed key
    // changes nothing (logged once): half-applied configuration would mix two versions.
    void ApplyRemoteConfig(const eng::json& response);
    void GetRemoteConfigValues(const eng::json& response);
    void SaveRemoteConfigValues() const;
    void UpdateRemoteConfigVariableValues();

    // Replaces the service client (another service, or tests).
    void SetClient(std::unique_ptr<RemoteConfigClient> client) { client_ = std::move(client); }
    RemoteConfigClient* Client() const { return client_.get(); }

private:
    const RemoteConfigVariable* Find(AD_Placeholders placeholder) const;
    bool MakeClient();

    std::unique_ptr<RemoteConfigClient> client_;
    bool duplicate_ = false;
    bool noServiceLogged_ = false;
    mutable std::array<bool, kPlaceholderCount> missingLogged_{};
};

} // namespace game
