#pragma once
// What each frame of a run cost on the wall clock, kept per scene, so that a hitch (a frame
// far over the rest) shows as the worst frames of its scene and not as a small bump in an
// average. Written by --frame-stats as JSON: the 50th, 90th and 99th percentile and the worst
// frames of each scene the run played, and of the whole run.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace runner {

class FrameStats {
public:
    // `drawMs` is the part of `ms` spent drawing (0 where nothing is drawn, headless).
    void add(const std::string& scene, double ms, double drawMs = 0.0);
    // The scene the run started with took this long to load before its first frame.
    void setStartLoad(const std::string& scene, double ms);

    struct Worst {
        long frame;    // the run's frame number, from 0
        double ms;
        double drawMs;
    };
    struct Summary {
        std::string scene; // empty for the whole run
        long frames = 0;
        double meanMs = 0, p50Ms = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;
        std::vector<Worst> worst; // the costliest first
    };
    // Nearest-rank percentiles: the p-th is the smallest time that at least p % of the frames
    // do not exceed, so the 99th of a run with one slow frame in fifty is that frame.
    static double percentile(std::vector<double> ms, double p);

    std::vector<Summary> scenes(std::size_t worstCount = kWorst) const;
    Summary overall(std::size_t worstCount = kWorst) const;
    long frames() const { return static_cast<long>(frames_.size()); }

    // {"clock": ..., "frameTime": ..., "startLoad": {...}, "run": {...}, "scenes": [{...}]}
    nlohmann::ordered_json toJson(const std::string& clock, double frameTime) const;
    // One line per scene for the terminal.
    std::string report() const;

    static constexpr std::size_t kWorst = 10;

private:
    struct Frame {
        int scene; // into names_
        double ms;
        double drawMs;
    };
    Summary summarise(int scene, std::size_t worstCount) const; // scene -1: every frame
    std::vector<std::string> names_;
    std::vector<Frame> frames_;
    std::string startScene_;
    double startLoadMs_ = -1.0;
};

} // namespace runner
