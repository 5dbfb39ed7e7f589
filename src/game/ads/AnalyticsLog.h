#pragma once
// Where analytics events go: one JSON line per event ({"time", "name", "parameters"}) appended
// to "analytics.jsonl" in the data folder, and, when a collector address is configured, the
// same lines posted in batches as a JSON array. The file is the record; the collector is best
// effort (a failed upload is logged once and that batch is not retried).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/ads/BackgroundRequest.h"

namespace game {

class AnalyticsLog {
public:
    static std::filesystem::path filePath();

    // The dependency check: the file can be opened for appending.
    bool CanWrite() const;
    // Appends one event; when the file cannot be written the event is dropped (one warning
    // for the whole run of failures).
    bool Write(const std::string& name, const eng::json& parameters);

    void SetCollector(std::string url, int batchSize, double batchIntervalSeconds);
    // Main loop: posts a batch when it is full or old enough, and collects upload outcomes.
    void Update(double realtimeNow);
    std::size_t PendingUploads() const { return pending_.size(); }

private:
    bool warnedUnwritable_ = false;
    std::string collectorUrl_;
    int batchSize_ = 20;
    double batchInterval_ = 10.0;
    double firstPendingAt_ = -1.0;
    std::vector<eng::json> pending_;
    BackgroundRequest upload_;
    bool warnedUpload_ = false;
};

} // namespace game
