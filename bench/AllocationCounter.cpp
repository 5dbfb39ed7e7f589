/*
 * Replaces the global operator new and delete with malloc and free, so that allocations through
 * them pass allocate(), which counts each one and, during a trace, writes its call stack. The
 * descriptor in g_traceFd is also the switch: -1 means no trace.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<int> g_traceFd{-1};
thread_local bool t_tracing = false; // a stack being written allocates nothing, but be sure

void trace() {
    const int fd = g_traceFd.load(std::memory_order_relaxed);
    // An allocation made while a stack is being written comes back here; the per-thread flag ends
    // that recursion without silencing other threads.
    if (fd < 0 || t_tracing) return;
    t_tracing = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, fd); // without this file's two frames
    [[maybe_unused]] const ssize_t w = write(fd, "--\n", 3);
    t_tracing = false;
}

void* allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    trace();
    // malloc(0) may return null, which would be thrown as bad_alloc, so zero asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

std::uint64_t bench::allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

bool bench::startAllocationTrace(const char* path) {
    void* warm[2];
    backtrace(warm, 2); // its first call loads the unwinder, which allocates
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    g_traceFd.store(fd, std::memory_order_relaxed);
    return true;
}

void bench::stopAllocationTrace() {
    // Swapping in -1 makes a repeated stop close nothing.
    const int fd = g_traceFd.exchange(-1, std::memory_order_relaxed);
    if (fd >= 0) close(fd);
}

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
