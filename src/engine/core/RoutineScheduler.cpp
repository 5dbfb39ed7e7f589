/*
 * Keeps started routines in a list and resumes each one when its recorded wait is met. A routine
 * runs inside start up to its first wait, where setWait notes the clock, frame and step; the three
 * passes later compare those notes with the present. Stopping only sets a flag, and sweep does the
 * destroying once no pass is walking the list.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (auto& s : states_)
        if (s->top && !s->running) s->top.destroy();
    states_.clear();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::error("Coroutine couldn't be started because the game object '" + owner.gameObject().name() + "' is inactive!");
        // Ownership was taken by release, so the frame must be freed here.
        h.destroy();
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = nextId_++;
    state->owner = owner.id();
    state->top = h;
    state->current = h;
    h.promise().state = state.get();
    RoutineState& s = *state;
    states_.push_back(std::move(state));
    // Copied before resuming, since a routine that ends without waiting is freed by the sweep
    // below.
    RoutineHandle handle{s.id};
    resume(s);
    sweep();
    return handle;
}

void RoutineScheduler::resume(RoutineState& s) {
    if (s.done || s.stopRequested) return;
    s.wait = WaitKind::None;
    s.running = true;
    s.current.resume();
    s.running = false;
}

void RoutineScheduler::setWait(RoutineState& s, WaitKind kind, double seconds, std::function<bool()> predicate) {
    const Clock& c = World::current().clock();
    s.wait = kind;
    s.waitSeconds = seconds < 0.0 ? 0.0 : seconds;
    s.waitStart = kind == WaitKind::Realtime ? c.unscaledTime : c.time;
    s.waitFrame = c.frameCount;
    s.waitFixedStep = fixedSteps_;
    s.predicate = std::move(predicate);
    // A wait made inside the end-of-frame pass must skip that pass: during pass 5 it records 6,
    // while one made before the pass records 5 and resumes in it.
    if (kind == WaitKind::EndOfFrame) s.waitPass = inEndOfFrame_ ? endOfFramePass_ + 1 : endOfFramePass_;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& s : states_)
        if (s->id == handle.id) s->stopRequested = true;
    sweep();
}

void RoutineScheduler::stopAll(const Component& owner) {
    bool any = false;
    for (auto& s : states_) {
        if (s->owner == owner.id() && !s->done) {
            s->stopRequested = true;
            any = true;
        }
    }
    if (any) sweep();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    for (const auto& s : states_)
        if (s->id == handle.id) return !s->done && !s->stopRequested;
    return false;
}

// Removes finished and stopped routines that are not on the call stack right now.
void RoutineScheduler::sweep() {
    // Passes walk the list by index, so compacting it must wait until they finish.
    if (depth_ > 0) return;
    size_t out = 0;
    for (size_t i = 0; i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        // A running routine can reach this by starting or stopping another, and a coroutine may be
        // destroyed only while suspended.
        if ((s.done || s.stopRequested) && !s.running) {
            s.top.destroy();
            states_[i].reset();
            continue;
        }
        if (out != i) states_[out] = std::move(states_[i]);
        ++out;
    }
    states_.resize(out);
}

void RoutineScheduler::afterFixedStep(uint64_t fixedStepIndex) {
    // Set before the loop so that a routine waiting again during step 8 records 8, fails 8 < 8 and
    // resumes at step 9.
    fixedSteps_ = fixedStepIndex;
    ++depth_;
    size_t n = states_.size();
    for (size_t i = 0; i < n && i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.wait == WaitKind::FixedStep && s.waitFixedStep < fixedStepIndex) resume(s);
    }
    --depth_;
    sweep();
}

void RoutineScheduler::afterUpdate() {
    const Clock& c = World::current().clock();
    ++depth_;
    // Routines started during the pass are appended beyond this count and left for a later pass.
    size_t n = states_.size();
    for (size_t i = 0; i < n && i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        // A wait made in frame 10 is first looked at in frame 11, even with zero seconds.
        if (s.running || s.done || s.stopRequested || s.waitFrame >= c.frameCount) continue;
        bool ready = false;
        switch (s.wait) {
        case WaitKind::NextFrame: ready = true; break;
        // The small tolerance absorbs rounding: in doubles 0.3 - 0.2 falls just short of 0.1,
        // which would cost an extra frame.
        case WaitKind::Scaled: ready = c.time - s.waitStart + 1e-9 >= s.waitSeconds; break;
        case WaitKind::Realtime: ready = c.unscaledTime - s.waitStart + 1e-9 >= s.waitSeconds; break;
        case WaitKind::Until: ready = !s.predicate || s.predicate(); break;
        default: break;
        }
        if (ready) resume(s);
    }
    --depth_;
    sweep();
}

void RoutineScheduler::atEndOfFrame() {
    inEndOfFrame_ = true;
    ++depth_;
    size_t n = states_.size();
    for (size_t i = 0; i < n && i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.wait == WaitKind::EndOfFrame && s.waitPass <= endOfFramePass_ && !s.running) resume(s);
    }
    inEndOfFrame_ = false;
    ++endOfFramePass_;
    --depth_;
    sweep();
}

} // namespace eng
