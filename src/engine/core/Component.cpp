/*
 * Gives a component its reflected type, calls by method name (at once, delayed or repeated), its
 * routines and, for a Behaviour, the enabled switch. Names are looked up through the virtual
 * typeInfo(), so they resolve against the object's real class. A component keeps no timers or
 * routines itself: the current world's invoker and scheduler hold them, so those calls need a
 * current world, while setEnabled also works without one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace eng {

// Built on the first call, so the registration below gets a finished TypeInfo even during static
// initialisation.
const TypeInfo& Component::staticType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Component";
        t.cppType = &typeid(Component);
        return t;
    }();
    return info;
}
[[maybe_unused]] static const bool rs_registered_Component = ComponentRegistry::add(&Component::staticType());

const TypeInfo& Component::typeInfo() const { return staticType(); }

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::invoke(std::string_view method, double delay) {
    const MethodInfo* m = typeInfo().method(method);
    if (!m || !m->argTypes.empty()) {
        Log::error("Trying to Invoke method: " + typeInfo().name + "." + std::string(method) + " couldn't be called.");
        return;
    }
    World& w = World::current();
    if (delay < 0.0) delay = 0.0;
    // At time 10 a delay of 2 makes the call due at 12; the interval of 0 marks a single call.
    w.invoker().schedule(*this, *m, w.clock().time + delay, 0.0, w.clock().frameCount);
}

void Component::invokeRepeating(std::string_view method, double delay, double interval) {
    const MethodInfo* m = typeInfo().method(method);
    if (!m || !m->argTypes.empty()) {
        Log::error("Trying to Invoke method: " + typeInfo().name + "." + std::string(method) + " couldn't be called.");
        return;
    }
    // The negated test refuses NaN as well. An interval of 0 is what invoke passes for a single
    // call, so it can't stand for a repeat.
    if (!(interval > 0.0)) {
        Log::error("InvokeRepeating of " + typeInfo().name + "." + std::string(method) + " needs an interval above 0.");
        return;
    }
    World& w = World::current();
    if (delay < 0.0) delay = 0.0;
    w.invoker().schedule(*this, *m, w.clock().time + delay, interval, w.clock().frameCount);
}

void Component::cancelInvoke() { World::current().invoker().cancel(*this); }
void Component::cancelInvoke(std::string_view method) { World::current().invoker().cancel(*this, method); }
bool Component::isInvoking() const { return World::current().invoker().pending(*this); }
bool Component::isInvoking(std::string_view method) const { return World::current().invoker().pending(*this, method); }

RoutineHandle Component::startRoutine(Routine routine) { return World::current().routines().start(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle handle) { World::current().routines().stop(handle); }
void Component::stopAllRoutines() { World::current().routines().stopAll(*this); }
bool Component::isRoutineRunning(RoutineHandle handle) const { return World::current().routines().running(handle); }

// Runs the method before returning. True means only that it was called; an unknown name or
// mismatched arguments are logged and give false.
bool Component::callMethod(std::string_view method, const json& args) {
    const MethodInfo* m = typeInfo().method(method);
    if (!m) {
        Log::error("No method " + typeInfo().name + "." + std::string(method));
        return false;
    }
    if (!argsMatch(*m, args)) {
        Log::error("Wrong arguments for " + typeInfo().name + "." + std::string(method) + ": " + args.dump());
        return false;
    }
    m->call(*this, args);
    return true;
}

// --- Behaviour --------------------------------------------------------------------------
RS_REGISTER_COMPONENT(Behaviour)

void Behaviour::reflect(Reflector<Behaviour>& r) {
    // Writing goes through setEnabled, so a value read from a document has the same effects as a
    // call in code.
    r.property<bool>("enabled", [](const Behaviour& b) { return b.enabled_; }, [](Behaviour& b, const bool& v) { b.setEnabled(v); });
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the checks below, so a switch made while the object is inactive is kept
    // although the world isn't told.
    enabled_ = enabled;
    if (!World::exists() || !owner_ || !owner_->activeInHierarchy() || destroyRequested_) return;
    World& w = World::current();
    if (enabled) w.activateComponent(this);
    else w.deactivateComponent(this);
}

} // namespace eng
