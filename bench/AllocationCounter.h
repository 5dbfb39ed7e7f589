#pragma once
// Counts the heap allocations of the benchmark binary (every operator new), so a benchmark can
// report how many a frame makes: read allocationCount() before and after the measured work.
#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
} // namespace bench
