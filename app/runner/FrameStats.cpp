/*
 * Keeps one record per frame and works out the figures only when they are asked for. add() files
 * each record under an index into names_, which lists scenes in order of first appearance.
 * summarise() filters the records by that index, and both the JSON and the terminal report are
 * built from its results. Entries of names_ must keep their positions, since stored frames refer
 * to them by number.
 */
#include "runner/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace runner {

void FrameStats::add(const std::string& scene, double ms, double drawMs) {
    // Scenes change rarely: the last one is nearly always the one asked for.
    int index = names_.empty() || names_.back() != scene ? -1 : static_cast<int>(names_.size()) - 1;
    if (index < 0) {
        // A return to an earlier scene lands here too: after A, B and A again, the search gives A
        // its old index 0, so both visits share one summary.
        auto it = std::find(names_.begin(), names_.end(), scene);
        index = static_cast<int>(it - names_.begin());
        if (it == names_.end()) names_.push_back(scene);
    }
    frames_.push_back({index, ms, drawMs});
}

void FrameStats::setStartLoad(const std::string& scene, double ms) {
    startScene_ = scene;
    startLoadMs_ = ms;
}

// Takes its own copy because nth_element reorders the values; the caller's list stays in frame
// order.
double FrameStats::percentile(std::vector<double> ms, double p) {
    if (ms.empty()) return 0.0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(ms.size()));
    // With 150 frames the 99th percentile has rank ceil(148.5) = 149, so index 148, the second
    // slowest. The lower bound of 1 keeps p = 0 from wrapping below index 0.
    const std::size_t at = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(ms.size()))) - 1;
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(at), ms.end());
    return ms[at];
}

FrameStats::Summary FrameStats::summarise(int scene, std::size_t worstCount) const {
    Summary s;
    if (scene >= 0) s.scene = names_[static_cast<std::size_t>(scene)];
    std::vector<double> ms;
    std::vector<Worst> all;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        if (scene >= 0 && f.scene != scene) continue;
        ms.push_back(f.ms);
        // The number is the position in the whole run, not within the scene, so a frame has the
        // same number in both lists.
        all.push_back({static_cast<long>(i), f.ms, f.drawMs});
    }
    s.frames = static_cast<long>(ms.size());
    // Without frames the figures stay 0; going on would divide by zero and dereference the end
    // iterator.
    if (ms.empty()) return s;
    s.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    s.p50Ms = percentile(ms, 50);
    s.p90Ms = percentile(ms, 90);
    s.p99Ms = percentile(ms, 99);
    s.maxMs = *std::max_element(ms.begin(), ms.end());
    // The costliest first; of equal ones the earlier, so the list reads the same every run.
    const std::size_t keep = std::min(worstCount, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end(),
                      [](const Worst& a, const Worst& b) { return a.ms != b.ms ? a.ms > b.ms : a.frame < b.frame; });
    all.resize(keep);
    s.worst = std::move(all);
    return s;
}

std::vector<FrameStats::Summary> FrameStats::scenes(std::size_t worstCount) const {
    std::vector<Summary> out;
    for (std::size_t i = 0; i < names_.size(); ++i) out.push_back(summarise(static_cast<int>(i), worstCount));
    return out;
}

FrameStats::Summary FrameStats::overall(std::size_t worstCount) const { return summarise(-1, worstCount); }

namespace {

// Tenths of a microsecond are below what the clock tells apart; fewer digits keep it readable.
double rounded(double ms) { return std::round(ms * 10000.0) / 10000.0; }

nlohmann::ordered_json summaryJson(const FrameStats::Summary& s) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // The whole-run summary has no name, so its object carries no "scene" key.
    if (!s.scene.empty()) j["scene"] = s.scene;
    j["frames"] = s.frames;
    j["meanMs"] = rounded(s.meanMs);
    j["p50Ms"] = rounded(s.p50Ms);
    j["p90Ms"] = rounded(s.p90Ms);
    j["p99Ms"] = rounded(s.p99Ms);
    j["maxMs"] = rounded(s.maxMs);
    nlohmann::ordered_json worst = nlohmann::ordered_json::array();
    for (const auto& w : s.worst) worst.push_back({{"frame", w.frame}, {"ms", rounded(w.ms)}, {"drawMs", rounded(w.drawMs)}});
    j["worst"] = std::move(worst);
    return j;
}

} // namespace

nlohmann::ordered_json FrameStats::toJson(const std::string& clock, double frameTime) const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["clock"] = clock;
    if (clock == "fixed") j["frameTime"] = frameTime;
    // The time starts at -1, so the key is left out unless setStartLoad() was given a real one.
    if (startLoadMs_ >= 0.0) j["startLoad"] = {{"scene", startScene_}, {"ms", rounded(startLoadMs_)}};
    j["run"] = summaryJson(overall());
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& s : scenes()) list.push_back(summaryJson(s));
    j["scenes"] = std::move(list);
    return j;
}

std::string FrameStats::report() const {
    std::string out;
    char line[512];
    // One worst frame is enough here: it is the frame that took maxMs, the earliest if several
    // tie.
    for (const auto& s : scenes(1)) {
        std::snprintf(line, sizeof line, "roboshift: '%s': %ld frames, p50 %.2f ms, p99 %.2f ms, worst %.2f ms (frame %ld)\n",
                      s.scene.c_str(), s.frames, s.p50Ms, s.p99Ms, s.maxMs, s.worst.empty() ? -1L : s.worst.front().frame);
        out += line;
    }
    return out;
}

} // namespace runner
