/*
 * Records named events as JSON lines in a local file and, when a collector address is set, queues
 * the same objects for posting in batches. Write puts the event in the file first and queues it
 * only if that worked, so an event that was not recorded is not uploaded. Update, called from the
 * main loop, collects the last upload's outcome and then starts the next batch.
 */
#include "game/ads/AnalyticsLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/DataFolder.h"

namespace game {

namespace {

// UTC wall-clock time with milliseconds, "2024-05-01T12:00:00.123Z".
std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    // The remainder leaves the part below one second: 1714564800123 ms gives 123, printed as
    // ".123".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return text;
}

} // namespace

std::filesystem::path AnalyticsLog::filePath() { return eng::DataFolder::path() / "analytics.jsonl"; }

bool AnalyticsLog::CanWrite() const {
    std::FILE* f = std::fopen(filePath().c_str(), "ab");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool AnalyticsLog::Write(const std::string& name, const eng::json& parameters) {
    eng::json line = eng::json::object();
    line["time"] = utcNow();
    line["name"] = name;
    line["parameters"] = parameters;
    // Indent -1 keeps the event on one line, and the replace handler swaps invalid UTF-8 for a
    // substitute character where dump would otherwise throw.
    const std::string text = line.dump(-1, ' ', false, eng::json::error_handler_t::replace) + "\n";
    std::FILE* f = std::fopen(filePath().c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here. The
        // call stands left of && so the file is closed even after a short write.
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        if (!warnedUnwritable_)
            eng::Log::warning("Analytics file " + filePath().string() + " cannot be written; events are dropped");
        warnedUnwritable_ = true;
        return false;
    }
    if (!collectorUrl_.empty()) {
        // The age of a batch counts from the event that found the queue empty; later events do not
        // move it. Update must be given the same clock.
        if (pending_.empty()) firstPendingAt_ = eng::Time::realtimeSinceStartup();
        pending_.push_back(std::move(line));
    }
    return true;
}

void AnalyticsLog::SetCollector(std::string url, int batchSize, double batchIntervalSeconds) {
    if (!url.empty() && !splitHttpUrl(url)) {
        eng::Log::error("Analytics collector address is not an http address; events stay in the file only");
        // An empty address turns uploading off: Write stops queueing and Update returns early.
        url.clear();
    }
    collectorUrl_ = std::move(url);
    // At least 1, because a batch size of 0 would make Update post empty arrays.
    batchSize_ = batchSize > 0 ? batchSize : 1;
    batchInterval_ = batchIntervalSeconds >= 0 ? batchIntervalSeconds : 0;
}

void AnalyticsLog::Update(double realtimeNow) {
    // Polling comes first because it frees upload_; the next batch can then start in this same
    // call.
    if (auto outcome = upload_.poll(); outcome && !outcome->ok) {
        if (!warnedUpload_) eng::Log::warning("Analytics upload failed (" + outcome->error + "); the events stay in the file");
        warnedUpload_ = true;
    }
    if (collectorUrl_.empty() || pending_.empty() || upload_.busy()) return;
    const bool full = static_cast<int>(pending_.size()) >= batchSize_;
    const bool old = realtimeNow - firstPendingAt_ >= batchInterval_;
    if (!full && !old) return;
    eng::json batch = eng::json::array();
    // With 45 events waiting and a batch size of 20, successive batches take 20 and 20; the last 5
    // wait for more events or for the interval to pass.
    const size_t n = std::min(pending_.size(), static_cast<size_t>(batchSize_));
    for (size_t i = 0; i < n; ++i) batch.push_back(std::move(pending_[i]));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    firstPendingAt_ = realtimeNow;
    HttpRequest request;
    request.method = "POST";
    request.url = collectorUrl_;
    request.body = batch.dump(-1, ' ', false, eng::json::error_handler_t::replace);
    upload_.start(std::move(request));
}

} // namespace game
