/*
 * Checks the consent document's members and runs the consent steps as a queue of timed events.
 * Update, LoadConsentForm and the form's Show each post their completion, which a later Tick runs
 * once its time has come. A form can be had only after an update has succeeded, so the order is
 * Update, LoadConsentForm, then Show. The answer kept in the settings store outlives the client
 * and overrides the region's rule when it is 1.
 */
#include "game/menus/ConsentClient.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/services/SettingsStore.h"

namespace game {

namespace {

// Indexed by the value of ConsentStatus, so the order here must follow the enum; the parser also
// turns an index back into a status.
constexpr std::array<const char*, 4> kStatusNames = {"unknown", "notRequired", "required", "obtained"};

} // namespace

const char* consentStatusName(ConsentStatus status) {
    // A negative value becomes a huge size_t, so the single bound check below covers both ends.
    const auto i = static_cast<size_t>(status);
    return i < kStatusNames.size() ? kStatusNames[i] : "?";
}

ConsentClientConfig parseConsentConfig(const eng::json& doc) {
    if (!doc.is_object() || !doc.contains("consent") || !doc["consent"].is_object())
        throw eng::ContentError("expected an object with a \"consent\" object");
    const auto& c = doc["consent"];
    // A key outside this list is an error, so a misspelt member is reported instead of silently
    // leaving its default in force.
    static const std::vector<std::string> known = {"regionStatus", "formAvailable", "latency", "updateError", "loadError", "showError"};
    for (auto it = c.begin(); it != c.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw eng::ContentError("consent: unknown member \"" + it.key() + "\"");
    ConsentClientConfig config;
    if (c.contains("regionStatus")) {
        // A value that is not a string skips the loop, leaves found false and ends in the same
        // error as an unknown name.
        const auto& s = c["regionStatus"];
        bool found = false;
        for (size_t i = 0; s.is_string() && i < kStatusNames.size(); ++i)
            if (s.get<std::string>() == kStatusNames[i]) {
                config.regionStatus = static_cast<ConsentStatus>(i);
                found = true;
            }
        // Obtained is the player's answer, never a region's rule.
        if (!found || config.regionStatus == ConsentStatus::Obtained)
            throw eng::ContentError("consent.regionStatus: expected \"unknown\", \"notRequired\" or \"required\"");
    }
    if (c.contains("formAvailable")) {
        if (!c["formAvailable"].is_boolean()) throw eng::ContentError("consent.formAvailable: expected true or false");
        config.formAvailable = c["formAvailable"].get<bool>();
    }
    if (c.contains("latency")) {
        // Both 0 and 60 are accepted. NaN needs the finite test, since it would pass both range
        // comparisons.
        const auto& l = c["latency"];
        if (!l.is_number() || !std::isfinite(l.get<double>()) || l.get<double>() < 0 || l.get<double>() > 60)
            throw eng::ContentError("consent.latency: expected seconds from 0 to 60");
        config.latency = l.get<double>();
    }
    // Pairs each key with the member it fills. A key left out keeps its empty string, which means
    // that step does not fail.
    const std::pair<const char*, std::string*> errors[] = {
        {"updateError", &config.updateError}, {"loadError", &config.loadError}, {"showError", &config.showError}};
    for (const auto& [key, slot] : errors) {
        if (!c.contains(key)) continue;
        if (!c[key].is_string()) throw eng::ContentError(std::string("consent.") + key + ": expected a text");
        *slot = c[key].get<std::string>();
    }
    return config;
}

// The inner catch adds the file's path, because parse errors name only the member; read errors are
// logged as they come. Both paths fall through to the fallback below.
ConsentClientConfig loadConsentConfig(const std::string& contentRelativePath) {
    const auto file = eng::Project::contentPath(contentRelativePath);
    try {
        const eng::json doc = eng::Document::readFile(file);
        try {
            return parseConsentConfig(doc);
        } catch (const eng::ContentError& e) {
            eng::Log::error(file.string() + ": " + e.what());
        }
    } catch (const eng::ContentError& e) {
        eng::Log::error(e.what());
    }
    // Both members are set because the struct's defaults, consent required and a form available,
    // say the opposite.
    ConsentClientConfig undecided;
    undecided.regionStatus = ConsentStatus::NotRequired;
    undecided.formAvailable = false;
    return undecided;
}

// May outlive its client, since callers share ownership of it. The client's destructor clears the
// shared flag, and Show then returns without touching client_ or running done.
class LocalConsentClient::Form final : public ConsentForm {
public:
    Form(LocalConsentClient& client, std::shared_ptr<bool> alive) : client_(client), alive_(std::move(alive)) {}
    void Show(std::function<void(const std::string&)> done) override {
        if (*alive_) client_.ShowForm(std::move(done));
    }

private:
    LocalConsentClient& client_;
    std::shared_ptr<bool> alive_;
};

LocalConsentClient::LocalConsentClient(ConsentClientConfig config, Presenter presenter)
    : config_(std::move(config)), presenter_(std::move(presenter)) {
    // Only a stored 1 counts here; 2 or no answer leaves the status Unknown until an update. The
    // form stays unavailable in either case, as updated_ is still false.
    if (eng::SettingsStore::getInt(AnswerKey, 0) == 1) status_ = ConsentStatus::Obtained;
}

// Time is counted from the last Tick: posted at 12.0 with a delay of 0.3, an event waits through a
// Tick at 12.25 and runs at one of 12.5.
void LocalConsentClient::Post(std::function<void()> event, double delay) { events_.push_back(Event{now_ + delay, std::move(event)}); }

void LocalConsentClient::Update(const ConsentRequestParameters&, Done done) {
    Post([this, done] {
        if (!config_.updateError.empty()) return done(config_.updateError);
        updated_ = true;
        // A stored 2 is not Obtained, so a player who declined gets the region's status again.
        status_ = eng::SettingsStore::getInt(AnswerKey, 0) == 1 ? ConsentStatus::Obtained : config_.regionStatus;
        done("");
    }, config_.latency);
}

void LocalConsentClient::LoadConsentForm(FormLoaded done) {
    // Availability is tested when the event runs, not when it is posted. A load requested right
    // after Update therefore works: with equal latency the update's event runs first.
    Post([this, done] {
        if (!config_.loadError.empty()) return done(nullptr, config_.loadError);
        if (!IsConsentFormAvailable()) return done(nullptr, "no consent form is available");
        done(std::make_shared<Form>(*this, alive_), "");
    }, config_.latency);
}

void LocalConsentClient::ShowForm(Done done) {
    if (!config_.showError.empty()) {
        Post([done, error = config_.showError] { done(error); }, 0.0);
        return;
    }
    // The presenter may keep the callback longer than the client lives, so it carries its own copy
    // of the flag and tests it before using this.
    std::shared_ptr<bool> alive = alive_;
    const bool shown = presenter_ && presenter_([this, alive, done](bool consented) {
        if (!*alive) return;
        eng::SettingsStore::setInt(AnswerKey, consented ? 1 : 2);
        // Declining leaves consent required: the form may ask again on a later run.
        if (consented) status_ = ConsentStatus::Obtained;
        Post([done] { done(""); }, 0.0);
    });
    // An empty presenter also counts as not shown. The error is posted, not called directly, so
    // done never runs inside Show.
    if (!shown) Post([done] { done("the consent form cannot be shown"); }, 0.0);
}

void LocalConsentClient::Tick(double realtimeNow) {
    now_ = realtimeNow;
    // Completions posted by a completion wait for the next tick.
    std::deque<Event> due;
    // The whole queue is scanned because it is in posting order, not due order: a zero-delay event
    // can come due before an older one with latency. Due events are moved out before any runs,
    // since a completion may post and change events_.
    for (auto it = events_.begin(); it != events_.end();) {
        if (it->due <= now_) {
            due.push_back(std::move(*it));
            it = events_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : due) e.run();
}

} // namespace game
