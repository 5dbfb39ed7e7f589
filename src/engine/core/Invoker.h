#pragma once
// Delayed and repeated calls by name, in scaled time. They keep firing while their component
// is disabled or its object inactive, and are dropped when the component is destroyed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Component;
struct MethodInfo;

class Invoker {
public:
    void schedule(Component& target, const MethodInfo& method, double due, double interval, uint64_t frame);
    void cancel(const Component& target);
    void cancel(const Component& target, std::string_view method);
    bool pending(const Component& target) const;
    bool pending(const Component& target, std::string_view method) const;
    // Fires every call due by `time`, skipping calls made during `frame`.
    void fireDue(double time, uint64_t frame);
    size_t size() const { return live_; }
    void clear();

private:
    struct Entry {
        double due;
        uint64_t seq;
        uint64_t frame;      // frame in which it was made; never fires in that frame
        double interval;     // 0: once
        ObjectId target;
        const MethodInfo* method;
        bool cancelled;
    };
    static bool later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
    std::vector<Entry> heap_;
    uint64_t seq_ = 0;
    size_t live_ = 0;
};

} // namespace eng
