// What BENCHMARK_MAIN() expands to, with the log kept off stderr so it does not mix with
// the figures.
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    eng::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
