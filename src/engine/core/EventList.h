#pragma once
// An event list is data: calls of methods by name on components of target objects (a
// button's clicks, "raised at death"), resolved when the document loads, plus listeners the
// game adds at run time. In content:
//   [{"target": "Canvas/Pause", "component": "Cobalt_GameController", "method": "PauseGame", "args": []},
//    {"target": "Canvas/Pause", "component": "GameObject", "method": "SetActive", "args": [false]}]
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng {

struct EventCall {
    Ref<GameObject> target;
    std::string component; // a component type name, or "GameObject" for SetActive
    std::string method;
    json args = json::array();
};

class EventList {
public:
    void invoke() const;
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    std::vector<EventCall>& calls() { return calls_; }
    const std::vector<EventCall>& calls() const { return calls_; }
    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

    // Checks that the call can run: the target has the component and the method takes these
    // arguments. Returns an empty string when it can, else the reason.
    static std::string check(const EventCall& call);

private:
    std::vector<EventCall> calls_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldTraits<EventList> {
    static const char* name() { return "event list"; }
    static void read(EventList& v, const json& j, LoadContext& ctx);
    static json write(const EventList& v, SaveContext& ctx);
};

} // namespace eng
