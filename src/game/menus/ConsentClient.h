#pragma once
// The consent-form client as the consent screen sees it: the player's consent status, an
// update of the consent information, and a consent form to load and show. Completions arrive
// on the main loop from Tick(), never inside the call that caused them, as a real client's
// do. The working local client takes the region's rule and the form's behaviour from a
// content document and shows its form as a panel in the game; the player's answer is kept in
// the settings store.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Reflect.h"

namespace game {

enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* consentStatusName(ConsentStatus status); // "unknown", "notRequired", "required", "obtained"

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; `done` runs once it is closed, with an empty error or the reason it
    // could not be shown.
    virtual void Show(std::function<void(const std::string& error)> done) = 0;
};

class ConsentClient {
public:
    using Done = std::function<void(const std::string& error)>;
    using FormLoaded = std::function<void(std::shared_ptr<ConsentForm> form, const std::string& error)>;
    virtual ~ConsentClient() = default;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual void Update(const ConsentRequestParameters& parameters, Done done) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(FormLoaded done) = 0;
    virtual void Tick(double realtimeNow) = 0;
};

struct ConsentClientConfig {
    ConsentStatus regionStatus = ConsentStatus::Required; // what an update reports without an answer
    bool formAvailable = true;
    double latency = 0.3; // seconds of real time from a request to its completion
    // Non-empty: that step fails with this error (for trying the screen's fallbacks).
    std::string updateError, loadError, showError;
};

// {"consent": {"regionStatus": "required", "formAvailable": true, "latency": 0.3,
//  "updateError": "", "loadError": "", "showError": ""}}; throws eng::ContentError naming the member.
ConsentClientConfig parseConsentConfig(const eng::json& doc);
// From content; a broken or missing document is one error and a client that cannot decide
// (no form, consent not required), so the game's own panel asks the player.
ConsentClientConfig loadConsentConfig(const std::string& contentRelativePath);

class LocalConsentClient final : public ConsentClient {
public:
    // Settings-store key of the player's answer on the form: 1 consented, 2 declined.
    static constexpr const char* AnswerKey = "ConsentFormAnswer";
    // Puts the form on screen and reports the player's answer (true: consent); false when
    // there is no form panel to show.
    using Presenter = std::function<bool(std::function<void(bool consented)> answered)>;

    LocalConsentClient(ConsentClientConfig config, Presenter presenter);
    ~LocalConsentClient() override { *alive_ = false; }

    ConsentStatus GetConsentStatus() const override { return status_; }
    void Update(const ConsentRequestParameters& parameters, Done done) override;
    bool IsConsentFormAvailable() const override { return updated_ && config_.formAvailable; }
    void LoadConsentForm(FormLoaded done) override;
    void Tick(double realtimeNow) override;

    const ConsentClientConfig& config() const { return config_; }

private:
    class Form;
    void Post(std::function<void()> event, double delay);
    void ShowForm(Done done);

    ConsentClientConfig config_;
    Presenter presenter_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool updated_ = false;
    double now_ = 0.0;
    struct Event {
        double due;
        std::function<void()> run;
    };
    std::deque<Event> events_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace game
