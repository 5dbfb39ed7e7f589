/*
 * Plays state machines on game objects: each frame every enabled animator moves its layers' state
 * times on, fires the animation events passed, takes at most one transition per layer, then
 * applies root motion and poses the hands. Parameters of all types sit in one float array, in the
 * order of the controller's parameter list, and the setters, the conditions and the root motion
 * scale all read or write it. The controller loads on first need, and replacing it resets
 * parameters and layers. Events and state behaviours may call back into the animator, so the frame
 * step checks for a changed state after running them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(Animator)

namespace {

// The animators of a world, stepped in the animation phase.
struct AnimatorSystem {
    // Raw pointers, kept valid by onDisable, which takes the animator out and which the destructor
    // calls too.
    std::vector<Animator*> live;
};

// The hook walks a copy made of weak references, because events and behaviours run by advance may
// enable, disable or destroy animators and so change the live list. One destroyed on the way no
// longer resolves, one disabled is skipped, and one enabled during the pass waits for the next.
[[maybe_unused]] const bool registered = World::registerInitializer([](World& w) {
    w.addPhaseHook(FramePhase::Animation, [&w] {
        AnimatorSystem* sys = w.findExtension<AnimatorSystem>();
        if (!sys || sys->live.empty()) return;
        std::vector<Ref<Animator>> batch(sys->live.begin(), sys->live.end());
        float dt = Time::deltaTime();
        for (auto& a : batch)
            if (Animator* an = a.get(); an && an->isActiveAndEnabled()) an->advance(dt);
    });
});

const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

} // namespace

void Animator::reflect(Reflector<Animator>& r) {
    r.field("controller", &Animator::controllerName).field("speed", &Animator::speed).field("applyRootMotion", &Animator::applyRootMotion)
        .field("leftHand", &Animator::leftHand).field("rightHand", &Animator::rightHand);
}

Animator::~Animator() { onDisable(); }

void Animator::awake() { ensureController(); }

void Animator::onEnable() {
    if (registered_) return;
    World::current().extension<AnimatorSystem>().live.push_back(this);
    registered_ = true;
}

// Runs for a disable and again from the destructor; the registered_ flag makes the second call do
// nothing. The world may already be gone at that point, and findExtension is used so that leaving
// does not create a list just to search it.
void Animator::onDisable() {
    if (!registered_) return;
    registered_ = false;
    if (!World::exists()) return;
    if (auto* sys = World::current().findExtension<AnimatorSystem>()) {
        auto& v = sys->live;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

// Starts over from the new controller: one value is pushed per parameter, in order, so a
// parameter's index is also its index in values_. Layers are only set to their default state here,
// not entered; the first advance does that, so entry events and onStateEnter wait until then. A
// null controller leaves both lists empty.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ++controllerChanges_;
    layers_.clear();
    values_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        switch (p.type) {
        case AnimatorParameterType::Float: values_.push_back(p.defaultFloat); break;
        case AnimatorParameterType::Int: values_.push_back(static_cast<float>(p.defaultInt)); break;
        case AnimatorParameterType::Bool: values_.push_back(p.defaultBool ? 1.0f : 0.0f); break;
        case AnimatorParameterType::Trigger: values_.push_back(0.0f); break;
        }
    }
    layers_.resize(controller_->layers.size());
    for (size_t l = 0; l < layers_.size(); ++l) {
        const auto& def = controller_->layers[l];
        layers_[l].behaviours.resize(def.states.size());
        for (size_t s = 0; s < def.states.size(); ++s)
            for (const auto& name : def.states[s].behaviours)
                if (auto b = StateBehaviourRegistry::create(name)) layers_[l].behaviours[s].push_back(std::move(b));
        layers_[l].state = def.defaultState;
    }
}

// A failed load is not tried again: the marker goes into reported_ before loading. Its leading
// control character keeps it apart from the parameter names stored in the same set. With an empty
// controllerName no marker is left, so a name given later still gets its attempt.
bool Animator::ensureController() {
    if (controller_) return true;
    if (controllerName.empty() || reported_.count("\x01load")) return false;
    reported_.insert("\x01load"); // one attempt, one error at most
    setController(AnimatorController::load(controllerName));
    return controller_ != nullptr;
}

// Turns a name into an index into values_, or -1 when there is no controller, no such parameter or
// one of another type. The setters then do nothing and the getters return zero or false. Each
// problem is logged once per name, as these calls may come every frame. The const_cast lets a
// getter trigger the first load.
int Animator::param(std::string_view name, AnimatorParameterType type) const {
    if (!const_cast<Animator*>(this)->ensureController()) {
        if (reported_.insert("\x02none").second) Log::error(gameObject().path() + ": the Animator has no controller");
        return -1;
    }
    int i = controller_->parameterIndex(name);
    if (i < 0) {
        if (reported_.insert(std::string(name)).second)
            Log::error(gameObject().path() + ": animator parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        if (reported_.insert(std::string(name)).second)
            Log::error(gameObject().path() + ": animator parameter '" + std::string(name) + "' is a " + typeName(actual) + ", not a " + typeName(type));
        return -1;
    }
    return i;
}

void Animator::setFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::error(gameObject().path() + ": animator parameter '" + std::string(name) + "' cannot be set to a value that is not finite");
        return;
    }
    if (int i = param(name, AnimatorParameterType::Float); i >= 0) values_[static_cast<size_t>(i)] = value;
}

// Moves the value by the share deltaTime / (dampTime + deltaTime) of what is left to the target.
// With both at 0.1, a value of 0 heading for 1 becomes 0.5, then 0.75. A dampTime of zero or less
// jumps straight to the target, and a result that is not finite is dropped, leaving the old value.
void Animator::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    int i = param(name, AnimatorParameterType::Float);
    if (i < 0) return;
    float& v = values_[static_cast<size_t>(i)];
    float next = dampTime <= 0.0f ? target : v + (target - v) * deltaTime / (dampTime + deltaTime);
    if (std::isfinite(next)) v = next;
}

float Animator::getFloat(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Float);
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}
// Integers share the float array, which holds whole numbers exactly up to 16,777,216.
void Animator::setInteger(std::string_view name, int value) {
    if (int i = param(name, AnimatorParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::getInteger(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Int);
    return i < 0 ? 0 : static_cast<int>(values_[static_cast<size_t>(i)]);
}
void Animator::setBool(std::string_view name, bool value) {
    if (int i = param(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}
// The trigger stays set until a transition that has it as a condition is taken, or until
// resetTrigger.
void Animator::setTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1.0f;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0.0f;
}
bool Animator::getTrigger(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}
// Unlike the getters, this neither loads the controller nor logs, so it is false until a
// controller is there.
bool Animator::hasParameter(std::string_view name) const { return controller_ && controller_->parameterIndex(name) >= 0; }

// --- states -----------------------------------------------------------------------------------

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= layerCount()) return info;
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    const auto& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(L.state)];
    info.name = st.name;
    info.layer = layer;
    // Counted in state lengths and not wrapped: 2.25 in a looping state is a quarter into the
    // third cycle.
    info.normalizedTime = L.time;
    info.length = st.length;
    info.loop = st.loop;
    return info;
}

int Animator::currentStateClipCount(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return 0;
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(L.state)].clipCount;
}

int Animator::currentStateIndex(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return -1;
    return layers_[static_cast<size_t>(layer)].state;
}

std::string Animator::currentStateName(int layer) const { return currentStateInfo(layer).name; }
bool Animator::isInState(std::string_view state, int layer) const { return controller_ && currentStateName(layer) == state; }
float Animator::normalizedTime(int layer) const {
    return controller_ && layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].time : 0.0f;
}

void Animator::enter(int layer, int state, float time) {
    LayerState& L = layers_[static_cast<size_t>(layer)];
    L.state = state;
    L.time = time;
    // Set before events and behaviours run, so that if one of them calls play, exitState sees an
    // entered state and sends its onStateExit.
    L.entered = true;
    // Events at the entry time fire at once.
    fireEvents(layer, time, time, true);
    AnimatorStateInfo info = currentStateInfo(layer);
    for (auto& b : L.behaviours[static_cast<size_t>(state)]) b->onStateEnter(*this, info);
}

void Animator::exitState(int layer) {
    LayerState& L = layers_[static_cast<size_t>(layer)];
    if (!L.entered) return;
    AnimatorStateInfo info = currentStateInfo(layer);
    // Cleared before the behaviours run, so a play call from onStateExit does not send the exit a
    // second time.
    L.entered = false;
    for (auto& b : L.behaviours[static_cast<size_t>(L.state)]) b->onStateExit(*this, info);
}

// A negative layer searches all layers and takes the first that has the state. Playing the current
// state restarts it, with its exit and enter calls. A start time that is negative or not finite
// becomes 0.
void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!ensureController()) {
        Log::error(gameObject().path() + ": the Animator has no controller to play '" + std::string(state) + "' in");
        return;
    }
    int found = -1, index = -1;
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        index = controller_->layers[static_cast<size_t>(l)].stateIndex(state);
        if (index >= 0) {
            found = l;
            break;
        }
    }
    if (found < 0) {
        Log::error(gameObject().path() + ": animator state '" + std::string(state) + "' does not exist");
        return;
    }
    exitState(found);
    enter(found, index, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

// All conditions must hold, so an empty list holds at once, as for a transition that waits only
// for its exit time. Bools and triggers are stored as 0 or 1 and tested with If and IfNot.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If: ok = v != 0.0f; break;
        case ConditionMode::IfNot: ok = v == 0.0f; break;
        case ConditionMode::Greater: ok = v > c.threshold; break;
        case ConditionMode::Less: ok = v < c.threshold; break;
        case ConditionMode::Equals: ok = v == c.threshold; break;
        case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Example: an event at 0.5 and a step from 0.4 to 1.6 give lo = 0 and hi = 1, so a looping state
// fires it at 0.5 and 1.5, any other state once. A step starting exactly at 0.5 gives lo = 1, so
// an event already fired by the step that ended there, or on entry, is not repeated. When time
// runs backwards hi stays below lo and nothing fires.
void Animator::fireEvents(int layer, float from, float to, bool inclusiveFrom) {
    const auto& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)];
    for (const auto& e : st.events) {
        // Event times k + e for whole cycles k that fall in (from, to] (or [from, to]).
        double lo = inclusiveFrom ? std::ceil(from - e.time) : std::floor(from - e.time) + 1.0;
        double hi = std::floor(to - e.time);
        // Cycles before the first do not count: entering at 0 with an event at 1 gives lo = hi =
        // -1, which would otherwise fire the end event on entry.
        lo = std::max(lo, 0.0);
        if (!st.loop) hi = std::min(hi, 0.0);
        // At most 64 firings per event and step, so one huge time step cannot keep the loop busy
        // for long.
        for (double k = lo; k <= hi && k < lo + 64; k += 1.0) {
            int state = layers_[static_cast<size_t>(layer)].state;
            callEvent(e);
            if (layers_[static_cast<size_t>(layer)].state != state) return; // the event changed the state
        }
    }
}

// Calls every component that has the method, not just the first. The list is copied as weak
// references because a receiver may add or destroy components while it runs.
void Animator::callEvent(const AnimationEvent& e) {
    std::vector<Ref<Component>> comps;
    for (const auto& c : gameObject().components()) comps.emplace_back(c.get());
    bool heard = false;
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || !c->typeInfo().method(e.method)) continue;
        heard = true;
        c->callMethod(e.method, e.args);
    }
    if (!heard && reported_.insert("\x03" + e.method).second)
        Log::error(gameObject().path() + ": animation event '" + e.method + "' has no receiver");
}

void Animator::advance(float dt) {
    // Cleared before the early return, so a frame that is not played reports no root motion
    // instead of the last frame's.
    rootVelocity_ = deltaPosition_ = glm::vec3(0.0f);
    if (!ensureController() || !std::isfinite(dt) || dt < 0.0f) return;
    float step = dt * speed;
    for (int l = 0; l < layerCount(); ++l) {
        LayerState& L = layers_[static_cast<size_t>(l)];
        const auto& def = controller_->layers[static_cast<size_t>(l)];
        // The first entry after a controller is set happens here, in the default state at time 0.
        if (!L.entered) enter(l, L.state, 0.0f);
        int stateIndex = L.state;
        const auto& st = def.states[static_cast<size_t>(stateIndex)];
        float prev = L.time;
        // Time advances in state lengths: half a second in a state of length 2 at speed 1 adds
        // 0.25. The new time is stored before the events fire, so receivers read it.
        float next = prev + step * st.speed / st.length;
        L.time = next;
        fireEvents(l, prev, next, false);
        // An event moved the layer to another state, so the old state's motion, updates and
        // transitions no longer apply this frame.
        if (L.state != stateIndex) continue;
        // Only layer 0 moves the object. Animator speed 2, state speed 1 and a scaling parameter
        // of 0.5 give a scale of 1; the rotation then turns the velocity from the object's own
        // axes into the world's.
        if (l == 0 && st.rootVelocity != glm::vec3(0.0f)) {
            float scale = st.speed * speed;
            for (int p : st.rootScaleBy) scale *= values_[static_cast<size_t>(p)];
            rootVelocity_ = transform().rotation() * (st.rootVelocity * scale);
        }
        if (auto& behaviours = L.behaviours[static_cast<size_t>(stateIndex)]; !behaviours.empty()) {
            const AnimatorStateInfo info = currentStateInfo(l);
            for (auto& b : behaviours) b->onStateUpdate(*this, info);
            if (L.state != stateIndex) continue;
        }
        for (const auto& t : def.transitions) {
            // A negative from means any state, but such a transition does not lead into the state
            // already playing. The list order matters: the first transition that qualifies wins.
            if (t.from != stateIndex && !(t.from < 0 && t.to != stateIndex)) continue;
            if (t.exitTime) {
                float et = *t.exitTime;
                // In a looping state an exit time up to 1 counts only in the step that crosses it,
                // once per cycle. For 0.75, going from 0.7 to 0.8 gives floors of -1 and 0, so it
                // is reached; going from 1.2 to 1.3 gives 0 both times, so it is not. Otherwise it
                // stays reached once passed, and the conditions may come true later.
                bool reached = (st.loop && et <= 1.0f) ? std::floor(next - et) > std::floor(prev - et) : next >= et;
                if (!reached) continue;
            }
            if (!conditionsHold(t)) continue;
            // Only the triggers of the transition being taken are used up. This comes before the
            // exit and enter calls, so a trigger set again by a behaviour there survives.
            for (const auto& c : t.conditions)
                if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0.0f;
            exitState(l);
            enter(l, t.to, 0.0f);
            break;
        }
    }
    applyRoot(dt);
    runIK();
}

void Animator::applyRoot(float dt) {
    if (rootVelocity_ == glm::vec3(0.0f)) return;
    // Filled in even when applyRootMotion is off, so the motion can be read without being applied.
    // It multiplies by the plain dt because the animator's speed is already in rootVelocity_.
    deltaPosition_ = rootVelocity_ * dt;
    if (!applyRootMotion) return;
    if (Rigidbody* rb = getComponent<Rigidbody>()) {
        if (rb->isKinematic()) {
            rb->movePosition(rb->position() + deltaPosition_);
        } else {
            // The body keeps its fall; the animation drives it across the ground.
            glm::vec3 v = rb->velocity();
            // A root velocity of (2, 0, 0) on a body falling at -3 gives (2, -3, 0); a vertical
            // part other than zero replaces the fall.
            rb->setVelocity({rootVelocity_.x, rootVelocity_.y != 0.0f ? rootVelocity_.y : v.y, rootVelocity_.z});
        }
        return;
    }
    transform().setPosition(transform().position() + deltaPosition_);
}

// --- inverse kinematics ------------------------------------------------------------------------

namespace {
// Out-of-range goals, negative ones included since they become huge as size_t, land on index 3.
size_t goalIndex(AvatarIKGoal g) { return std::min<size_t>(static_cast<size_t>(g), 3); }
// The finite test comes first because clamp would let a NaN through.
float weight01(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) { ik_[goalIndex(goal)].positionWeight = weight01(weight); }
void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) { ik_[goalIndex(goal)].rotationWeight = weight01(weight); }
void Animator::setIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
    if (finite(position)) ik_[goalIndex(goal)].position = position;
}
// Stored at unit length, as slerp expects. A rotation too short to normalise, or not finite,
// leaves the former goal in place.
void Animator::setIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
    const float len = glm::length(rotation);
    if (std::isfinite(len) && len > 1e-6f) ik_[goalIndex(goal)].rotation = rotation / len;
}
float Animator::getIKPositionWeight(AvatarIKGoal goal) const { return ik_[goalIndex(goal)].positionWeight; }
float Animator::getIKRotationWeight(AvatarIKGoal goal) const { return ik_[goalIndex(goal)].rotationWeight; }
glm::vec3 Animator::getIKPosition(AvatarIKGoal goal) const { return ik_[goalIndex(goal)].position; }
glm::quat Animator::getIKRotation(AvatarIKGoal goal) const { return ik_[goalIndex(goal)].rotation; }

// Rebuilds the receiver list only when the components changed, which spares a dynamic_cast per
// component each frame. The count alone would miss one component removed and another added, so the
// loss counter is compared too. The weak reference beside each raw receiver pointer tells whether
// that pointer may still be used.
void Animator::refreshIKReceivers() {
    const auto& all = gameObject().components();
    const uint64_t losses = gameObject().lossesBelow();
    if (all.size() == ikSeenCount_ && losses == ikSeenLosses_) return;
    ikSeenCount_ = all.size();
    ikSeenLosses_ = losses;
    ikReceivers_.clear();
    for (const auto& c : all)
        if (auto* r = dynamic_cast<AnimatorIKReceiver*>(c.get())) ikReceivers_.push_back({Ref<Component>(c.get()), r});
}

void Animator::runIK() {
    // Weights last for one pass: a receiver must set them in every onAnimatorIK call, and one set
    // between passes is cleared here. Goal positions and rotations stay.
    for (auto& g : ik_) g.positionWeight = g.rotationWeight = 0.0f;
    refreshIKReceivers();
    const int layers = std::max(1, layerCount());
    // The receivers of the pass's start: one a receiver adds joins at the next pass, and one
    // destroyed on the way no longer resolves.
    for (int l = 0; l < layers; ++l)
        for (const IKReceiverRef& r : ikReceivers_)
            if (Component* c = r.component.get(); c && c->isActiveAndEnabled()) r.receiver->onAnimatorIK(l);
    // The hands are posed once, after all layers and receivers, so the last weight and goal set
    // are the ones used.
    poseHand(leftHand, ik_[goalIndex(AvatarIKGoal::LeftHand)], handRest_[0]);
    poseHand(rightHand, ik_[goalIndex(AvatarIKGoal::RightHand)], handRest_[1]);
}

void Animator::poseHand(const Ref<GameObject>& bone, const IKGoalState& goal, HandRest& rest) {
    GameObject* b = bone.get();
    if (!b) return;
    Transform& t = b->transform();
    const bool pulling = goal.positionWeight > 0.0f || goal.rotationWeight > 0.0f;
    // When the field points to another bone, the pose saved for the former one must not be put on
    // it.
    if (rest.bone.get() != b) rest = HandRest{bone};
    if (!pulling) {
        // On release the bone gets its saved pose back once; after that it is left alone until the
        // next pull.
        if (rest.pulled) {
            t.setLocalPosition(rest.localPosition);
            t.setLocalRotation(rest.localRotation);
            rest.pulled = false;
        }
        return;
    }
    // The pose is saved only when a pull begins. Saved on every pass, it would be the already
    // pulled pose, and a weight of 0.5 would creep on from 0.5 to 0.75 of the way instead of
    // holding at half.
    if (!rest.pulled) {
        rest.localPosition = t.localPosition();
        rest.localRotation = t.localRotation();
        rest.pulled = true;
    }
    // Start every pass from the bone's own pose, so a weight below 1 holds the hand part way.
    t.setLocalPosition(rest.localPosition);
    t.setLocalRotation(rest.localRotation);
    if (goal.positionWeight > 0.0f) t.setPosition(glm::mix(t.position(), goal.position, goal.positionWeight));
    if (goal.rotationWeight > 0.0f) t.setRotation(glm::slerp(t.rotation(), goal.rotation, goal.rotationWeight));
}

} // namespace eng
