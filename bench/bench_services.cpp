// The cost of one atomic whole-file write of a settings-sized text, with and without the
// flushes to disk. A settings set pays the flushed figure once per call.
#include "engine/services/AtomicFile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Entries are added until the text reaches 3000 bytes, then a last one without a trailing comma
// closes the object so the text stays valid JSON. The result is a little over 3000 bytes. Entry 2,
// for instance, holds 0.15838, from 2 * 7919.
std::string settingsLikeText() {
    std::string text = "{\n";
    for (int i = 0; text.size() < 3000; ++i) {
        text += "  \"key" + std::to_string(i) + "\": {\"type\": \"float\", \"value\": 0." + std::to_string(i * 7919) + "},\n";
    }
    text += "  \"end\": {\"type\": \"int\", \"value\": 1}\n}\n";
    return text;
}

void atomicWrite(benchmark::State& state, bool flushToDisk) {
    std::string pattern = (fs::temp_directory_path() / "roboshift-bench-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the template must be a writable string, and from
    // here on pattern holds the real folder's path.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path file = fs::path(pattern) / "settings.json";
    const std::string text = settingsLikeText();
    for (auto _ : state) {
        if (!eng::writeFileAtomically(file, text, {.flushToDisk = flushToDisk})) {
            state.SkipWithError("write failed");
            break;
        }
    }
    // Iterations times text size gives the throughput beside the time per write.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // With an error code, a failed clean-up does not throw out of the benchmark.
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

void BM_WriteFileAtomically_Flushed(benchmark::State& state) { atomicWrite(state, true); }
void BM_WriteFileAtomically_NoFlush(benchmark::State& state) { atomicWrite(state, false); }

} // namespace

BENCHMARK(BM_WriteFileAtomically_Flushed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteFileAtomically_NoFlush)->Unit(benchmark::kMicrosecond);
