/*
 * Loads, saves, checks and raises lists of method calls bound by name to components of other
 * objects. Reading parses each JSON entry at once but leaves its target to a deferred step, which
 * resolves the object and runs check on the finished call. Raising looks the component up by name
 * again and runs the listeners after the calls.
 */
#include "engine/core/EventList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

std::string EventList::check(const EventCall& call) {
    GameObject* target = call.target.get();
    if (!target) return "the target object is missing";
    // GameObject is not looked up in the registry, so its single method is checked by hand; invoke
    // reads args[0] as a bool and relies on this test.
    if (call.component == "GameObject") {
        if (call.method != "SetActive") return "GameObject has no method '" + call.method + "' (only SetActive)";
        if (!call.args.is_array() || call.args.size() != 1 || !call.args[0].is_boolean()) return "SetActive takes one bool";
        return {};
    }
    const TypeInfo* type = ComponentRegistry::find(call.component);
    if (!type) return "unknown component '" + call.component + "'";
    if (!target->getComponent(*type)) return '\'' + target->path() + "' has no " + call.component + " component";
    const MethodInfo* m = type->method(call.method);
    if (!m) return call.component + " has no method '" + call.method + "'";
    if (!argsMatch(*m, call.args)) {
        std::string expected;
        for (const auto& a : m->argTypes) expected += (expected.empty() ? "" : ", ") + a;
        return call.component + "." + call.method + " takes (" + expected + "), given " + call.args.dump();
    }
    return {};
}

void EventList::invoke() const {
    // Copy first: a call may change this list (a button that rewires itself).
    std::vector<EventCall> calls = calls_;
    // With a copy, a listener added while the list is being raised is first heard at the next
    // invoke, and removeAllListeners does not cut this one short.
    std::vector<std::function<void()>> listeners = listeners_;
    for (const EventCall& call : calls) {
        GameObject* target = call.target.get();
        // A target that is gone is passed over in silence, and the remaining calls still run.
        if (!target) continue;
        if (call.component == "GameObject") {
            target->setActive(call.args.at(0).get<bool>());
            continue;
        }
        const TypeInfo* type = ComponentRegistry::find(call.component);
        Component* c = type ? target->getComponent(*type) : nullptr;
        if (!c) {
            Log::warning("Event target '" + target->path() + "' has no " + call.component);
            continue;
        }
        c->callMethod(call.method, call.args);
    }
    for (auto& fn : listeners) fn();
}

void FieldTraits<EventList>::read(EventList& v, const json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::wrongType(ctx, "array of event calls", j);
    v.calls().clear();
    // Sized before any step is deferred: the lambdas below keep the list's address and an index,
    // so the list must stay where it is, with its entries, until they have run.
    v.calls().resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const json& e = j[i];
        ctx.fieldPath.push_back('[' + std::to_string(i) + "]");
        if (!e.is_object()) detail::wrongType(ctx, "event call object", e);
        // An unknown member is refused so that a slip such as "arg" is reported rather than read
        // as a call without arguments.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "args")
                ctx.fail("unknown member '" + it.key() + "' (expected target, component, method, args)");
        // A clone writes targets outside the cloned tree as ids of this run instead of paths.
        const bool idTarget = e.contains("target") && e["target"].is_object();
        if (!e.contains("target") || !(e["target"].is_string() || idTarget)) ctx.fail("event call needs a \"target\" path");
        if (!e.contains("component") || !e["component"].is_string()) ctx.fail("event call needs a \"component\" name");
        if (!e.contains("method") || !e["method"].is_string()) ctx.fail("event call needs a \"method\" name");
        EventCall& call = v.calls()[i];
        call.component = e["component"].get<std::string>();
        call.method = e["method"].get<std::string>();
        call.args = e.value("args", json::array());
        if (!call.args.is_array()) ctx.fail("\"args\" must be an array");
        std::string path = idTarget ? std::string() : e["target"].get<std::string>();
        Ref<GameObject> byId = idTarget ? Ref<GameObject>(detail::readObjectRefId(ctx, e["target"])) : Ref<GameObject>();
        EventList* list = &v;
        // The path may name an object not built yet, so lookup and check wait for the deferred
        // step. It captures path and byId by value, as this loop's locals are gone by then.
        ctx.defer([list, i, path, byId](LoadContext& c) {
            EventCall& call = list->calls()[i];
            call.target = byId ? byId : Ref<GameObject>(detail::resolveObjectRef(c, path));
            std::string problem = EventList::check(call);
            if (!problem.empty()) c.fail(problem);
        });
        ctx.fieldPath.pop_back();
    }
}

// Listeners are functions added at run time and have no JSON form, so just the calls are saved, in
// their order.
json FieldTraits<EventList>::write(const EventList& v, SaveContext& ctx) {
    json a = json::array();
    for (const auto& call : v.calls())
        a.push_back(json{{"target", detail::writeObjectRef(call.target.get(), ctx)},
                         {"component", call.component},
                         {"method", call.method},
                         {"args", call.args}});
    return a;
}

} // namespace eng
