/*
 * Runs component methods at set times from a heap with the earliest due entry on top. schedule
 * pushes an entry, the cancel overloads mark entries, and fireDue takes due ones off, calls them
 * and puts repeating ones back. live_ counts entries not cancelled, so each path that ends one
 * lowers it once.
 */
#include "engine/core/Invoker.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace eng {

void Invoker::schedule(Component& target, const MethodInfo& method, double due, double interval, uint64_t frame) {
    heap_.push_back(Entry{due, ++seq_, frame, interval, target.id(), &method, false});
    std::push_heap(heap_.begin(), heap_.end(), later);
    ++live_;
}

void Invoker::cancel(const Component& target) {
    for (auto& e : heap_) {
        // Marked rather than removed, since taking an entry from the middle would break the heap;
        // fireDue drops it at the top without lowering live_ again.
        if (!e.cancelled && e.target == target.id()) {
            e.cancelled = true;
            --live_;
        }
    }
}

void Invoker::cancel(const Component& target, std::string_view method) {
    for (auto& e : heap_) {
        if (!e.cancelled && e.target == target.id() && e.method->name == method) {
            e.cancelled = true;
            --live_;
        }
    }
}

bool Invoker::pending(const Component& target) const {
    return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) { return !e.cancelled && e.target == target.id(); });
}

bool Invoker::pending(const Component& target, std::string_view method) const {
    return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
        return !e.cancelled && e.target == target.id() && e.method->name == method;
    });
}

void Invoker::fireDue(double time, uint64_t frame) {
    // Calls made while firing (a method that invokes again) go into the heap and fire only
    // when due in a later frame, because their frame is this one.
    std::vector<Entry> deferred;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = heap_.back();
        if (e.cancelled) {
            heap_.pop_back();
            continue;
        }
        // The tolerance absorbs rounding: a call due at 0.1 + 0.2, slightly over 0.3, still fires
        // at 0.3.
        if (e.due > time + 1e-9) {
            std::push_heap(heap_.begin(), heap_.end(), later);
            break;
        }
        heap_.pop_back();
        // Set aside, not pushed back at once, or this loop would keep popping it.
        if (e.frame >= frame) {
            deferred.push_back(e);
            continue;
        }
        auto* target = static_cast<Component*>(Object::resolve(e.target));
        if (!target) {
            --live_;
            continue;
        }
        // The next turn counts from the due time, so a slow frame catches up: due 1.0, interval
        // 0.5 and time 2.1 give three calls, for 1.0, 1.5 and 2.0. It enters the heap before the
        // call so that the method can cancel it.
        if (e.interval > 0.0) {
            Entry next = e;
            next.due = e.due + e.interval;
            next.seq = ++seq_;
            heap_.push_back(next);
            std::push_heap(heap_.begin(), heap_.end(), later);
        } else {
            --live_;
        }
        static const json kNoArguments = json::array(); // made once: a call due allocates nothing
        e.method->call(*target, kNoArguments);
    }
    for (const Entry& e : deferred) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
}

void Invoker::clear() {
    heap_.clear();
    live_ = 0;
}

} // namespace eng
