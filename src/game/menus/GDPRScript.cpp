/*
 * Takes the player from the consent question to the splash scene. start() schedules Initilize,
 * which leads to checkafterinternetcheck, and from there the client's answers come back through
 * callbacks: the status update, then the form load, then the result of showing the form. Each step
 * goes on to the next one, falls back to LoadLocalConsent, or leaves for the splash. The ways out
 * end in LoadSplash, whose leaving_ flag keeps the scene from being loaded twice.
 */
#include "game/menus/GDPRScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"
#include "game/menus/DeviceSettings.h"

namespace game {

RS_REGISTER_COMPONENT(GDPRScript)

namespace {
// Each step goes on with the next one a moment later, as a delayed call by name.
constexpr double kStepDelay = 0.1;
} // namespace

void GDPRScript::reflect(eng::Reflector<GDPRScript>& r) {
    r.field("localConsent", &GDPRScript::localConsent)
        .field("SplashScreen", &GDPRScript::SplashScreen)
        .field("PrivacyPolicyLink", &GDPRScript::PrivacyPolicyLink)
        .field("TermConditionsLink", &GDPRScript::TermConditionsLink)
        .field("Loading", &GDPRScript::Loading)
        .field("netAvailable", &GDPRScript::netAvailable)
        .field("consentFormPanel", &GDPRScript::consentFormPanel)
        .field("consentDocument", &GDPRScript::consentDocument);
    // The delayed calls find their step by these names, so renaming a step means changing the
    // string here and in every invoke that uses it.
    r.method("Initilize", &GDPRScript::Initilize)
        .method("checkafterinternetcheck", &GDPRScript::checkafterinternetcheck)
        .method("LoadConsentForm", &GDPRScript::LoadConsentForm)
        .method("LoadLocalConsent", &GDPRScript::LoadLocalConsent)
        .method("Yes", &GDPRScript::Yes)
        .method("SwitchScene", &GDPRScript::SwitchScene)
        .method("SaveFormAndSwtichScene", &GDPRScript::SaveFormAndSwtichScene)
        .method("openPrivacyPolicy", &GDPRScript::openPrivacyPolicy)
        .method("openTermPolicy", &GDPRScript::openTermPolicy);
}

void GDPRScript::awake() {
    // A client installed through SetClient before this point is kept; the local one only fills an
    // empty slot.
    if (client_) return;
    eng::Ref<GDPRScript> self(this);
    client_ = std::make_unique<LocalConsentClient>(loadConsentConfig(consentDocument), [self](std::function<void(bool)> answered) {
        ConsentFormPanel* p = self ? self->consentFormPanel.get() : nullptr;
        // Returning false tells the client that no form was put up. Otherwise the panel takes over
        // the callback and reports the player's answer through it.
        if (!p) return false;
        p->Present(std::move(answered));
        return true;
    });
}

void GDPRScript::start() {
    DeviceSettings::sleepTimeout = DeviceSettings::NeverSleep;
    invoke("Initilize", kStepDelay);
}

void GDPRScript::update() {
    // Real time is passed on, so the client's clock does not depend on the game's time scale.
    if (client_) client_->Tick(eng::Time::realtimeSinceStartup());
}

void GDPRScript::Initilize() { checkafterinternetcheck(); }

bool GDPRScript::IsInternetAvailable() const {
    return eng::Reachability::online();
}

void GDPRScript::checkafterinternetcheck() {
    // Without a connection or a client the game's own panel asks instead. This test also guards
    // the uses of client_ below.
    if (!IsInternetAvailable() || !client_) return invoke("LoadLocalConsent", kStepDelay);
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    // The status is read before any request, since a settled one needs no update: Obtained leaves
    // at once and NotRequired goes to the game's own panel. Other values request an update.
    const ConsentStatus status = client_->GetConsentStatus();
    if (status == ConsentStatus::Obtained) return invoke("SwitchScene", kStepDelay);
    if (status == ConsentStatus::NotRequired) return invoke("LoadLocalConsent", kStepDelay);
    // The answer may come after this component is gone. The reference then yields null and the
    // callback does nothing, where a captured raw pointer would dangle.
    eng::Ref<GDPRScript> self(this);
    client_->Update(parameters, [self](const std::string& error) {
        if (GDPRScript* s = self.get()) s->OnConsentInfoUpdated(error);
    });
}

void GDPRScript::OnConsentInfoUpdated(const std::string& error) {
    // A failed update moves on to the splash without showing the game's own panel and stores
    // neither first-time key.
    if (!error.empty()) {
        eng::Log::warning("Consent information update failed: " + error);
        return invoke("SwitchScene", kStepDelay);
    }
    // Obtained is tested before form availability, so a player whose consent is settled is not
    // shown a form again.
    if (client_->GetConsentStatus() == ConsentStatus::Obtained) return invoke("SwitchScene", kStepDelay);
    if (client_->IsConsentFormAvailable()) return LoadConsentForm();
    invoke("LoadLocalConsent", kStepDelay);
}

void GDPRScript::LoadConsentForm() {
    if (!client_) return;
    eng::Ref<GDPRScript> self(this);
    client_->LoadConsentForm([self](std::shared_ptr<ConsentForm> form, const std::string& error) {
        if (GDPRScript* s = self.get()) s->OnLoadConsentForm(std::move(form), error);
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, const std::string& error) {
    // A null form counts as a failure even when the error text is empty; the log then says "no
    // form".
    if (!error.empty() || !form) {
        eng::Log::warning("Consent form failed to load: " + (error.empty() ? std::string("no form") : error));
        return invoke("LoadLocalConsent", kStepDelay);
    }
    // The member shares ownership of the form, so it outlives this call while Show waits to report
    // through its callback.
    _consentForm = std::move(form);
    // The status is read again now that the form has loaded. Only Required shows it; Obtained
    // leaves, and other values fall through to the game's own panel.
    const ConsentStatus status = client_->GetConsentStatus();
    if (status == ConsentStatus::Obtained) return invoke("SwitchScene", kStepDelay);
    if (status == ConsentStatus::Required) {
        eng::Ref<GDPRScript> self(this);
        _consentForm->Show([self](const std::string& showError) {
            if (GDPRScript* s = self.get()) s->OnShowForm(showError);
        });
        return;
    }
    invoke("LoadLocalConsent", kStepDelay);
}

void GDPRScript::OnShowForm(const std::string& error) {
    if (!error.empty()) {
        eng::Log::warning("Consent form failed to show: " + error);
        return invoke("SwitchScene", kStepDelay);
    }
    // A form that closes without an error does not prove consent, so the client is asked once
    // more. Only Obtained stores the two keys; otherwise the game's own panel asks.
    if (client_->GetConsentStatus() == ConsentStatus::Obtained) return invoke("SaveFormAndSwtichScene", kStepDelay);
    invoke("LoadLocalConsent", kStepDelay);
}

void GDPRScript::LoadLocalConsent() {
    // Either key is enough to skip the panel: Yes() stores only the first, the form's path stores
    // both, and a missing key reads as 0.
    if (eng::SettingsStore::getInt(FirstTimeKey, 0) != 0 || eng::SettingsStore::getInt(FirstTimeFormKey, 0) != 0) return SwitchScene();
    if (eng::GameObject* panel = localConsent.get()) return panel->setActive(true);
    // Without the game's own panel nobody could ever answer: go on rather than stay here.
    eng::Log::error("GDPRScript on '" + gameObject().path() + "': no local consent panel; going on to " + SplashScreen);
    SwitchScene();
}

void GDPRScript::Yes() {
    // The answer is stored before the load starts, so the next pass through LoadLocalConsent goes
    // straight to the splash.
    eng::SettingsStore::setInt(FirstTimeKey, 1);
    if (eng::GameObject* panel = localConsent.get()) panel->setActive(false);
    if (eng::GameObject* loading = Loading.get()) loading->setActive(true);
    LoadSplash();
}

void GDPRScript::SwitchScene() { LoadSplash(); }

void GDPRScript::SaveFormAndSwtichScene() {
    eng::Log::info("Obtained");
    eng::SettingsStore::setInt(FirstTimeKey, 1);
    eng::SettingsStore::setInt(FirstTimeFormKey, 1);
    LoadSplash();
}

void GDPRScript::LoadSplash() {
    // A second press while the splash is already loading must not start a second load.
    if (leaving_) return;
    // Nothing in this class resets the flag, so one instance starts at most one load, whichever
    // step or press gets here first.
    leaving_ = true;
    eng::SceneManager::loadSceneAsync(SplashScreen);
}

void GDPRScript::openPrivacyPolicy() { eng::UrlOpener::open(PrivacyPolicyLink); }
void GDPRScript::openTermPolicy() { eng::UrlOpener::open(TermConditionsLink); }

} // namespace game
