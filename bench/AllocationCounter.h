#pragma once
// Counts the heap allocations of the benchmark binary (every operator new), so a benchmark can
// report how many a frame makes: read allocationCount() before and after the measured work.
//
// To find where they come from, a benchmark can trace them for a while: every allocation made
// between startAllocationTrace(path) and stopAllocationTrace() writes its call stack (raw
// addresses, one "--" line between stacks) to the file. Resolve them with addr2line -f -C -e
// against the benchmark binary.
#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
// False when the file cannot be opened (nothing is traced then).
bool startAllocationTrace(const char* path);
void stopAllocationTrace();
} // namespace bench
