#pragma once
// Routines are C++20 coroutines owned by a component. They read like the prose that
// describes them:
//
//     eng::Routine Handler::GameEndDelay() {
//         co_await eng::wait(3.0f);
//         GameManager::Instance().TaskComplete();
//     }
//     startRoutine(GameEndDelay());
//
// A routine runs synchronously up to its first wait inside startRoutine. Deactivating its
// object stops it for good; disabling the component does not. A routine may co_await another
// routine, which then runs to its end before the first goes on.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace eng {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& other) noexcept : h_(other.h_) { other.h_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = other.h_;
            other.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it as a sub-routine.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// A started routine, for stopRoutine and isRunning queries.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, FixedStep, Until };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return kind == WaitKind::Until && predicate && predicate(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which this much scaled time has passed (0: the next frame).
inline WaitAwaiter wait(double seconds) { return WaitAwaiter{WaitKind::Scaled, seconds, {}}; }
// The same in unscaled time; goes on while the time scale is 0.
inline WaitAwaiter waitRealtime(double seconds) { return WaitAwaiter{WaitKind::Realtime, seconds, {}}; }
inline WaitAwaiter nextFrame() { return WaitAwaiter{WaitKind::NextFrame, 0.0, {}}; }
inline WaitAwaiter endOfFrame() { return WaitAwaiter{WaitKind::EndOfFrame, 0.0, {}}; }
inline WaitAwaiter fixedStep() { return WaitAwaiter{WaitKind::FixedStep, 0.0, {}}; }
// Checked once per frame after the updates; goes on at once if already true.
inline WaitAwaiter until(std::function<bool()> predicate) { return WaitAwaiter{WaitKind::Until, 0.0, std::move(predicate)}; }

} // namespace eng
