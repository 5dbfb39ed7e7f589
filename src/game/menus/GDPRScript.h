#pragma once
// The consent screen before the splash: asks the consent client whether the player's consent
// to advertising is settled, shows the client's form when one is required, and falls back to
// the game's own consent panel when the client cannot decide (offline, not required, no form,
// an error). Then it loads the splash scene.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/menus/ConsentClient.h"
#include "game/menus/ConsentFormPanel.h"

namespace game {

class GDPRScript : public eng::Behaviour {
    RS_COMPONENT(GDPRScript, eng::Behaviour)
public:
    static void reflect(eng::Reflector<GDPRScript>& r);
    static constexpr const char* FirstTimeKey = "IsFirsttime";
    static constexpr const char* FirstTimeFormKey = "IsFirsttime1";

    eng::Ref<eng::GameObject> localConsent;
    std::string SplashScreen = "SplashScreen";
    std::shared_ptr<ConsentForm> _consentForm;
    std::string PrivacyPolicyLink, TermConditionsLink;
    eng::Ref<eng::GameObject> Loading;
    bool netAvailable = false;
    // The local client's form panel and its configuration document.
    eng::Ref<ConsentFormPanel> consentFormPanel;
    std::string consentDocument = "ads/consent.json";

    void awake() override;
    void start() override;
    void update() override;

    void Initilize();
    bool IsInternetAvailable() const;
    void checkafterinternetcheck();
    void OnConsentInfoUpdated(const std::string& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> form, const std::string& error);
    void OnShowForm(const std::string& error);
    void LoadLocalConsent();
    void Yes();
    void SwitchScene();
    void SaveFormAndSwtichScene();
    void openPrivacyPolicy();
    void openTermPolicy();

    // Replaces the consent client (another client, or tests).
    void SetClient(std::unique_ptr<ConsentClient> client) { client_ = std::move(client); }
    ConsentClient* Client() const { return client_.get(); }

private:
    void LoadSplash();
    std::unique_ptr<ConsentClient> client_;
    bool leaving_ = false;
};

} // namespace game
