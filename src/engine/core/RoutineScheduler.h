#pragma once
// Keeps the started routines and resumes them in their phase of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class Component;

struct RoutineState {
    uint64_t id = 0;
    ObjectId owner;
    Routine::Handle top;         // the routine that was started
    std::coroutine_handle<> current; // the innermost awaiting sub-routine
    WaitKind wait = WaitKind::None;
    double waitStart = 0.0;
    double waitSeconds = 0.0;
    uint64_t waitFrame = 0;
    uint64_t waitFixedStep = 0;
    uint64_t waitPass = 0; // end-of-frame pass to resume in
    std::function<bool()> predicate;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool running(RoutineHandle handle) const;

    // Phases of the frame.
    void afterFixedStep(uint64_t fixedStepIndex);
    void afterUpdate();
    void atEndOfFrame();

    size_t size() const { return states_.size(); }
    void clear();

    // Called by the awaiters.
    void setWait(RoutineState& state, WaitKind kind, double seconds, std::function<bool()> predicate);
    uint64_t fixedSteps() const { return fixedSteps_; }

private:
    void resume(RoutineState& state);
    void finish(size_t index);
    void sweep();
    std::vector<std::unique_ptr<RoutineState>> states_;
    uint64_t nextId_ = 1;
    uint64_t fixedSteps_ = 0;
    bool inEndOfFrame_ = false;
    int depth_ = 0; // >0 while a phase walks the list; sweeping waits until it is done
    uint64_t endOfFramePass_ = 0;
};

} // namespace eng
