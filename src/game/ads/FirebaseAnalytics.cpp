/*
 * Passes named game events to an AnalyticsLog through a single claimed component. awake() claims
 * the instance and sets the collector, start() launches a check that the file is writable, and
 * update() drives the uploads. Event() starts a delayed routine on the instance, which writes only
 * if that check has succeeded.
 */
#include "game/ads/FirebaseAnalytics.h"

#include "engine/core/Log.h"
#include "game/ads/ServiceInstance.h"
#include "engine/core/Project.h"
#include "engine/core/Time.h"

namespace game {

RS_REGISTER_COMPONENT(FirebaseAnalytics)

namespace {
eng::Ref<FirebaseAnalytics> g_instance;
std::map<std::string, std::string> g_userProperties;
} // namespace

void FirebaseAnalytics::reflect(eng::Reflector<FirebaseAnalytics>& r) {
    r.field("collectorUrl", &FirebaseAnalytics::collectorUrl)
        .field("batchSize", &FirebaseAnalytics::batchSize)
        .field("batchInterval", &FirebaseAnalytics::batchInterval);
}

FirebaseAnalytics* FirebaseAnalytics::Instance() { return g_instance.get(); }

void FirebaseAnalytics::awake() {
    if (!claimServiceInstance(g_instance, this)) {
        // Remembered so that start() and update() leave a second component idle.
        duplicate_ = true;
        return;
    }
    // A new client starts unready, whatever an earlier one reached.
    isReady = isInitialized = resolutionFailed = false;
    g_userProperties.clear();
    std::string url = collectorUrl;
    // The component's own address wins; the project's "services" section is consulted only when it
    // is empty, and a value that is not a string is ignored.
    if (url.empty()) {
        const auto& services = eng::Project::section("services");
        if (services.is_object() && services.contains("analyticsCollectorUrl") && services["analyticsCollectorUrl"].is_string())
            url = services["analyticsCollectorUrl"].get<std::string>();
    }
    log_.SetCollector(url, batchSize, batchInterval);
}

void FirebaseAnalytics::start() {
    if (!duplicate_) startRoutine(CheckDependencies());
}

void FirebaseAnalytics::update() {
    if (!duplicate_) log_.Update(eng::Time::realtimeSinceStartup());
}

void FirebaseAnalytics::onDestroy() {
    // A duplicate being destroyed must not clear the instance or the ready flags of the real one.
    if (g_instance.get() != this) return;
    g_instance.reset();
    isReady = isInitialized = false;
}

eng::Routine FirebaseAnalytics::CheckDependencies() {
    co_await eng::waitRealtime(0.2);
    if (log_.CanWrite()) {
        isReady = true;
        isInitialized = true;
        eng::Log::info("Analytics initialized: events go to " + AnalyticsLog::filePath().string());
    } else {
        resolutionFailed = true;
        eng::Log::warning("Analytics dependency status: unavailable (" + AnalyticsLog::filePath().string() + " cannot be written)");
    }
}

// Name and parameters are taken by value, since the caller's objects may be gone when the routine
// resumes after its wait.
eng::Routine FirebaseAnalytics::SendLater(std::string name, eng::json parameters) {
    co_await eng::waitRealtime(wait);
    // Readiness is tested after the wait, so an event raised during the start-up check is still
    // written if the check passes in time; otherwise it is dropped.
    if (!isReady) co_return;
    try {
        log_.Write(name, parameters);
    } catch (const std::exception&) {
        eng::Log::warning("Failed to log event");
    }
}

void FirebaseAnalytics::Event(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
    eng::json parameters = eng::json::object();
    // Wraps the single pair in an object, so both overloads share one path.
    parameters[parameterName] = parameterValue;
    Event(name, parameters);
}

void FirebaseAnalytics::Event(const std::string& name, const eng::json& parameters) {
    // Without an instance the event is silently dropped.
    if (FirebaseAnalytics* self = g_instance.get()) self->startRoutine(self->SendLater(name, parameters));
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property) {
    // Properties set before the check has passed are ignored, not stored for later.
    if (isReady) g_userProperties[name] = property;
}

std::map<std::string, std::string> FirebaseAnalytics::UserProperties() { return g_userProperties; }

} // namespace game
