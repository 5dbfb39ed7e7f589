/*
 * Passes control between nested routines by symmetric transfer, keeping the shared state's current
 * handle on the innermost frame so that the scheduler resumes the right one, and hands each wait
 * to the scheduler.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.state) p.state->current = p.parent;
        return p.parent;
    }
    // An outermost routine stays suspended at its end, so its frame can still be destroyed through
    // the handle; the no-op handle returns control to the code that resumed it.
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("Routine stopped by an unknown exception");
    }
    if (state) state->stopRequested = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    if (child.state) child.state->current = h_;
    return h_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* state = h.promise().state;
    if (state) World::current().routines().setWait(*state, kind, seconds, predicate);
}

} // namespace eng
