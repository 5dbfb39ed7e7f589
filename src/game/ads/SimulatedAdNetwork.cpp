/*
 * Plays an ad network on the clock that Update() is given. Initialize() and Load() only note when
 * their answer is due; Update() settles what has come due and queues the outcome, as Show() and
 * close() queue theirs, and the callbacks run from that queue at the end of Update(). Each format
 * has its own slot, while all full-screen formats share one overlay. A load counts only after
 * initialization has completed, and a full-screen show needs a filled slot and a free overlay. The
 * settings come from a strictly checked document.
 */
#include "game/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/Random.h"
#include "engine/services/Platform.h"

namespace game {

namespace {

// Both tables are indexed by the value of AdFormat, so their order must follow the enum.
constexpr std::array<std::string_view, kAdFormatCount> kLabels = {"BANNER", "MREC", "INTER", "REWARDED", "REWARDED_INTER", "APPOPEN"};
// The names of the formats in the network document.
constexpr std::array<std::string_view, kAdFormatCount> kDocNames = {"banner", "mrec", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"};

// An absent member takes the fallback, but one that is present and wrong throws instead of being
// clamped. Both limits are allowed values: a fill rate of 0 or 1 passes, 1.01 does not.
double number(const eng::json& net, const char* key, double fallback, double lo, double hi, const std::string& where) {
    if (!net.contains(key)) return fallback;
    const auto& v = net[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
        throw eng::ContentError(where + "." + key + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v.get<double>();
}

// The position in kDocNames doubles as the AdFormat value, so the result can index the per-format
// arrays directly.
int formatIndex(const std::string& name, const std::string& where) {
    for (size_t i = 0; i < kDocNames.size(); ++i)
        if (kDocNames[i] == name) return static_cast<int>(i);
    throw eng::ContentError(where + ": unknown ad format \"" + name + "\"");
}

} // namespace

std::string_view adFormatLabel(AdFormat format) { return kLabels[static_cast<size_t>(format)]; }

bool isFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::MRec; }

SimulatedNetworkConfig parseNetworkConfig(const eng::json& doc, const std::string& networkName) {
    if (!doc.is_object() || !doc.contains("networks") || !doc["networks"].is_object())
        throw eng::ContentError("expected an object with a \"networks\" object");
    if (!doc["networks"].contains(networkName) || !doc["networks"][networkName].is_object())
        throw eng::ContentError("networks." + networkName + ": missing");
    const auto& net = doc["networks"][networkName];
    const std::string where = "networks." + networkName;
    // Unknown members are refused because a misspelt "fillrate" would otherwise go unnoticed and
    // leave the fill rate at its default of 1.0.
    static const std::vector<std::string> known = {"source", "initLatency", "fillRate", "loadLatency", "failurePattern",
                                                   "adLength", "closeButtonWait", "autoCloseAfter", "revenuePerImpression"};
    for (auto it = net.begin(); it != net.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw eng::ContentError(where + ": unknown member \"" + it.key() + "\"");
    SimulatedNetworkConfig c;
    if (net.contains("source")) {
        if (!net["source"].is_string() || net["source"].get<std::string>().empty())
            throw eng::ContentError(where + ".source: expected a name");
        c.source = net["source"].get<std::string>();
    }
    // Passing the field itself as the fallback keeps the defaults in one place, the struct.
    c.initLatency = number(net, "initLatency", c.initLatency, 0, 60, where);
    c.fillRate = number(net, "fillRate", c.fillRate, 0, 1, where);
    c.loadLatency = number(net, "loadLatency", c.loadLatency, 0, 60, where);
    c.adLength = number(net, "adLength", c.adLength, 0, 600, where);
    c.closeButtonWait = number(net, "closeButtonWait", c.closeButtonWait, 0, 600, where);
    c.autoCloseAfter = number(net, "autoCloseAfter", c.autoCloseAfter, -1, 600, where);
    if (net.contains("failurePattern")) {
        const auto& fp = net["failurePattern"];
        if (!fp.is_object()) throw eng::ContentError(where + ".failurePattern: expected {format: [attempt numbers]}");
        for (auto it = fp.begin(); it != fp.end(); ++it) {
            const std::string at = where + ".failurePattern." + it.key();
            const int f = formatIndex(it.key(), at);
            if (!it.value().is_array()) throw eng::ContentError(at + ": expected a list of load attempt numbers");
            for (const auto& n : it.value()) {
                // The range is checked as a long long before the number is narrowed to int, so a
                // huge value is reported and not wrapped.
                if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 1000000)
                    throw eng::ContentError(at + ": attempt numbers start at 1");
                c.failedLoads[static_cast<size_t>(f)].push_back(n.get<int>());
            }
        }
    }
    if (net.contains("revenuePerImpression")) {
        const auto& rp = net["revenuePerImpression"];
        if (!rp.is_object()) throw eng::ContentError(where + ".revenuePerImpression: expected {format: USD}");
        for (auto it = rp.begin(); it != rp.end(); ++it) {
            const std::string at = where + ".revenuePerImpression";
            const int f = formatIndex(it.key(), at + "." + it.key());
            c.revenuePerImpression[static_cast<size_t>(f)] = number(rp, it.key().c_str(), 0, 0, 1000, at);
        }
    }
    return c;
}

SimulatedNetworkConfig loadNetworkConfig(const std::string& contentRelativePath, const std::string& networkName) {
    const auto file = eng::Project::contentPath(contentRelativePath);
    try {
        const eng::json doc = eng::Document::readFile(file);
        try {
            // A parse error names only the member, so the inner handler puts the file's path in
            // front; an error from reading the file goes to the outer handler and is logged as it
            // stands.
            return parseNetworkConfig(doc, networkName);
        } catch (const eng::ContentError& e) {
            eng::Log::error(file.string() + ": " + e.what());
        }
    } catch (const eng::ContentError& e) {
        eng::Log::error(e.what());
    }
    SimulatedNetworkConfig none;
    // The struct's default rate is 1.0, so it has to be set to zero here for a broken document to
    // yield no ads.
    none.fillRate = 0.0;
    return none;
}

void SimulatedAdNetwork::Initialize(std::function<void()> done) {
    // A second call is ignored together with its callback: only the first caller's done is kept.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    // Due times count from the time of the last Update(), not from the moment of the call.
    initDue_ = now_ + config_.initLatency;
    initDone_ = std::move(done);
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& unit) {
    Slot& s = slot(format);
    // A load that is refused here raises no callback and is not counted, so the attempt numbers of
    // the failure pattern run over accepted loads only.
    if (!initialized_ || s.loading || s.ready) return;
    s.unit = unit;
    s.loading = true;
    s.loadDue = now_ + config_.loadLatency;
    ++s.attempts;
}

void SimulatedAdNetwork::impression(AdFormat format) {
    const double value = config_.revenuePerImpression[static_cast<size_t>(format)];
    if (value <= 0) return;
    // The record is built now and copied into the event, so a later Load() with another unit
    // cannot change what is reported.
    AdRevenue r{config_.source, slot(format).unit, std::string(adFormatLabel(format)), value};
    post([this, r] {
        if (callbacks_.revenuePaid) callbacks_.revenuePaid(r);
    });
}

void SimulatedAdNetwork::Show(AdFormat format) {
    Slot& s = slot(format);
    if (!isFullScreen(format)) {
        // A banner or MRec keeps its ready flag when shown, so after Hide() it can be shown again
        // without a new load, and that counts as a new impression. Showing one that is already
        // visible counts nothing, and one that was never loaded is skipped without a callback.
        if (!s.ready && !s.visible) return;
        if (!s.visible) impression(format);
        s.visible = true;
        return;
    }
    if (!s.ready || overlay_.showing) {
        const std::string why = !s.ready ? "no ad loaded" : "another ad is on screen";
        post([this, format, why] {
            if (callbacks_.displayFailed) callbacks_.displayFailed(format, why);
        });
        return;
    }
    // The ad is used up as it goes on screen, so the next one of this format may be loaded while
    // the overlay is still up.
    s.ready = false;
    // Both times run from the same start: shown at 10 with a length of 5 and a close wait of 2,
    // the ad can be closed from 12 and ends at 15.
    overlay_ = Overlay{true, format, now_ + config_.adLength, now_ + config_.closeButtonWait, false};
    post([this, format] {
        if (callbacks_.displayed) callbacks_.displayed(format);
    });
    // Queued after the displayed event, so listeners hear of the ad before its revenue.
    impression(format);
}

void SimulatedAdNetwork::Hide(AdFormat format) {
    // A full-screen ad cannot be hidden; its overlay leaves the screen through close().
    if (!isFullScreen(format)) slot(format).visible = false;
}

bool SimulatedAdNetwork::close() {
    if (!closeButtonShowing()) return false;
    const AdFormat format = overlay_.format;
    // Clearing this also ends the chance of a reward: Update() pays only while the overlay shows,
    // so a rewarded ad of 5 seconds closed after 3 earns nothing.
    overlay_.showing = false;
    post([this, format] {
        if (callbacks_.closed) callbacks_.closed(format);
    });
    return true;
}

void SimulatedAdNetwork::Update(double realtimeNow) {
    // Set before anything else, since the checks below and any call made from a callback measure
    // against it.
    now_ = realtimeNow;
    if (initializing_ && now_ >= initDue_) {
        initializing_ = false;
        initialized_ = true;
        // Runs at the end of this same Update(), when initialized_ is already true, so the
        // callback may call Load() at once.
        if (initDone_) post(std::move(initDone_));
        initDone_ = {};
    }
    for (int i = 0; i < kAdFormatCount; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (!s.loading || now_ < s.loadDue) continue;
        s.loading = false;
        const auto format = static_cast<AdFormat>(i);
        // One draw per answer, whatever decides it, so a seed replays the same fills.
        const float draw = eng::Random::value();
        // With a pattern of 1 and 3, the first and third loads fail and the second is left to the
        // fill rate. Being offline is tested first and hides both other reasons. A rate of 1.0
        // fills whatever the draw; at 0.25 a draw of 0.3 fails and 0.2 fills.
        const auto& pattern = config_.failedLoads[static_cast<size_t>(i)];
        std::string error;
        if (!eng::Reachability::online()) error = "no network";
        else if (std::find(pattern.begin(), pattern.end(), s.attempts) != pattern.end()) error = "no fill (failure pattern)";
        else if (!(config_.fillRate >= 1.0 || draw < config_.fillRate)) error = "no fill";
        if (error.empty()) {
            s.ready = true;
            post([this, format] {
                if (callbacks_.loaded) callbacks_.loaded(format);
            });
        } else {
            post([this, format, error] {
                if (callbacks_.loadFailed) callbacks_.loadFailed(format, error);
            });
        }
    }
    // The rewarded flag makes the payout happen once per overlay. This test stands before the
    // automatic close, so a long frame that passes both moments still pays first and closes
    // second.
    if (overlay_.showing && !overlay_.rewarded && now_ >= overlay_.endsAt &&
        (overlay_.format == AdFormat::Rewarded || overlay_.format == AdFormat::RewardedInterstitial)) {
        overlay_.rewarded = true;
        const AdFormat format = overlay_.format;
        post([this, format] {
            if (callbacks_.rewardEarned) callbacks_.rewardEarned(format);
        });
    }
    // Counts from the later of the ad's end and the close button's appearance, because close()
    // refuses before the button shows. Length 5, close wait 8 and a delay of 2 close the ad 10
    // seconds after it was shown.
    if (overlay_.showing && config_.autoCloseAfter >= 0 && now_ >= std::max(overlay_.endsAt, overlay_.closeReadyAt) + config_.autoCloseAfter)
        close();
    // Events raised by the callbacks themselves wait for the next frame.
    std::deque<std::function<void()>> due;
    // The queue is emptied into a local one before any callback runs: a callback that calls Show()
    // or close() appends to events_, which would invalidate the iterators of a loop over it.
    due.swap(events_);
    for (auto& e : due) e();
}

} // namespace game
