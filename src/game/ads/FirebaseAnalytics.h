#pragma once
// Starts the analytics client, knows whether it is ready, and sends events after a short
// delay of real time, so that an event survives the scene change that often follows it.
// Events sent before the client is ready are dropped, not queued.
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "game/ads/AnalyticsLog.h"

namespace game {

class FirebaseAnalytics : public eng::Behaviour {
    RS_COMPONENT(FirebaseAnalytics, eng::Behaviour)
public:
    static void reflect(eng::Reflector<FirebaseAnalytics>& r);

    static inline bool isReady = false;
    static inline bool isInitialized = false;
    static inline bool resolutionFailed = false;
    static constexpr double wait = 0.6; // seconds of real time between an event and its sending
    static FirebaseAnalytics* Instance();

    // Empty takes "analyticsCollectorUrl" of the project's "services" section; no address:
    // events go to the file only.
    std::string collectorUrl;
    int batchSize = 20;
    float batchInterval = 10.0f; // seconds of real time

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // One event with one string parameter.
    static void Event(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
    // One event with several parameters of any JSON type (the ad-revenue event).
    static void Event(const std::string& name, const eng::json& parameters);
    static void SetUserProperty(const std::string& name, const std::string& property);
    static std::map<std::string, std::string> UserProperties();

    AnalyticsLog& Sink() { return log_; }

private:
    eng::Routine CheckDependencies();
    eng::Routine SendLater(std::string name, eng::json parameters);

    AnalyticsLog log_;
    bool duplicate_ = false;
};

} // namespace game
