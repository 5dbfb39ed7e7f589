/*
 * Turns parts of a figure according to the animator's current states, easing each one toward its
 * rest rotation combined with the offsets of the matching pose entries. start finds the parts and
 * groups the entries by part. Each lateUpdate then reads the state and time of every layer once,
 * sums the offsets for each part and turns it. Object pointers are cached until gameObject's loss
 * count or the animator reference changes, and state names are mapped to indices until the
 * animator or its controller changes.
 */
#include "engine/anim/StatePoses.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace eng {

RS_REGISTER_COMPONENT(StatePoses)

void StatePose::reflect(RecordReflector<StatePose>& r) {
    r.field("state", &StatePose::state)
        .field("bone", &StatePose::bone)
        .field("rotation", &StatePose::rotation)
        .field("swing", &StatePose::swing)
        .field("cycles", &StatePose::cycles)
        .field("phase", &StatePose::phase)
        .field("scaleBy", &StatePose::scaleBy);
}

void StatePoses::reflect(Reflector<StatePoses>& r) {
    r.field("animator", &StatePoses::animator).field("poses", &StatePoses::poses).field("blendSpeed", &StatePoses::blendSpeed);
}

// The rest rotation is whatever the part has at this moment. Entries added to poses later are not
// picked up by lateUpdate until start runs again.
void StatePoses::start() {
    if (!animator) animator = gameObject().getComponent<Animator>();
    parts_.clear();
    partPoses_.clear();
    // Makes mapStates rebuild its table even if the animator is the same one.
    mappedAnimator_ = nullptr;
    // Each part once, in the order its first entry names it, with all the entries that turn it.
    std::vector<std::string_view> paths;
    // paths, entries and parts_ grow together, so one index means the same part in all three. An
    // entry whose part is missing joins none of them.
    std::vector<std::vector<uint32_t>> entries;
    for (size_t i = 0; i < poses.size(); ++i) {
        const StatePose& p = poses[i];
        const auto known = std::find(paths.begin(), paths.end(), std::string_view(p.bone));
        if (known != paths.end()) {
            entries[static_cast<size_t>(known - paths.begin())].push_back(static_cast<uint32_t>(i));
            continue;
        }
        Transform* t = transform().find(p.bone);
        if (!t) {
            Log::error("StatePoses on " + gameObject().path() + ": no part '" + p.bone + "'");
            continue;
        }
        Part part;
        part.object = &t->gameObject();
        part.rest = t->localRotation();
        parts_.push_back(part);
        paths.push_back(p.bone);
        entries.push_back({static_cast<uint32_t>(i)});
    }
    // Flattens the groups into one array. Entries {0, 2} for the first part and {1} for the second
    // give partPoses_ 0, 2, 1, with firstPose 0 and 2 and poseCount 2 and 1.
    for (size_t n = 0; n < parts_.size(); ++n) {
        parts_[n].firstPose = static_cast<uint32_t>(partPoses_.size());
        parts_[n].poseCount = static_cast<uint32_t>(entries[n].size());
        partPoses_.insert(partPoses_.end(), entries[n].begin(), entries[n].end());
    }
    // A value the count is not expected to hold, so that the first lateUpdate calls keep.
    keptLosses_ = ~uint64_t{0};
    started_ = true;
}

// Keeps raw pointers only to objects below this one, whose loss shows in lossesBelow. Anything
// elsewhere stays null here and is resolved through its reference at each use.
void StatePoses::keep() {
    const Transform& figure = transform();
    const auto below = [&](const GameObject* o) { return o && o->transform().isChildOf(figure); };
    for (Part& part : parts_) {
        GameObject* o = part.object.get();
        part.kept = below(o) ? o : nullptr;
    }
    keptAnimatorId_ = animator.id();
    keptAnimator_ = animator.get();
    animatorKept_ = keptAnimator_ && below(&keptAnimator_->gameObject());
    keptLosses_ = gameObject().lossesBelow();
}

// Repeats the checks instead of relying on lateUpdate, because targetOffset can be called after a
// loss and before the next keep.
Animator* StatePoses::liveAnimator() const {
    const bool kept = animatorKept_ && animator.id() == keptAnimatorId_ && gameObject().lossesBelow() == keptLosses_;
    return kept ? keptAnimator_ : animator.get();
}

// Builds a table with one row per pose entry and one column per layer, holding -1 where the layer
// lacks the state. With 2 layers, entry 3 on layer 1 sits at 3 * 2 + 1 = 7.
void StatePoses::mapStates(const Animator& a) const {
    const AnimatorController* c = a.controller();
    const size_t layers = static_cast<size_t>(a.layerCount());
    if (&a == mappedAnimator_ && a.controllerChanges() == mappedController_ && stateIndex_.size() == poses.size() * layers) return;
    mappedAnimator_ = &a;
    mappedController_ = a.controllerChanges();
    stateIndex_.assign(poses.size() * layers, -1);
    for (size_t i = 0; i < poses.size() && c; ++i)
        for (size_t l = 0; l < layers && l < c->layers.size(); ++l) stateIndex_[i * layers + l] = c->layers[l].stateIndex(poses[i].state);
}

// A missing, inactive or disabled animator gives an empty list, which makes each offset zero and
// lets the parts ease back to rest.
void StatePoses::layersNow(std::vector<LayerNow>& now) const {
    const Animator* a = liveAnimator();
    const size_t layers = a && a->isActiveAndEnabled() ? static_cast<size_t>(a->layerCount()) : 0;
    now.resize(layers);
    if (layers == 0) return;
    mapStates(*a);
    for (size_t layer = 0; layer < layers; ++layer) {
        now[layer].state = a->currentStateIndex(static_cast<int>(layer));
        now[layer].time = a->normalizedTime(static_cast<int>(layer));
    }
}

// The first layer that is in the entry's state decides, and later layers are not added. now must
// come from layersNow, since its size is the row width of the table.
glm::vec3 StatePoses::offsetOf(size_t i, const std::vector<LayerNow>& now) const {
    const StatePose& p = poses[i];
    const int* states = stateIndex_.data() + i * now.size();
    for (size_t l = 0; l < now.size(); ++l) {
        // The test for -1 keeps an unknown state from matching a layer that has no current state,
        // which is also -1.
        if (states[l] < 0 || states[l] != now[l].state) continue;
        glm::vec3 offset = p.rotation;
        if (p.swing != glm::vec3(0.0f)) {
            const float scale = p.scaleBy.empty() ? 1.0f : liveAnimator()->getFloat(p.scaleBy);
            // With cycles 1 and phase 0, a time of 0.25 adds the full swing, 0.5 adds none and
            // 0.75 subtracts it.
            offset += p.swing * scale * std::sin(2.0f * glm::pi<float>() * (p.cycles * now[l].time + p.phase));
        }
        return offset;
    }
    return glm::vec3(0.0f);
}

// Gives the offset being aimed for, not the eased one the part shows. It uses its own list, so
// now_ is left alone.
glm::vec3 StatePoses::targetOffset(std::string_view bone) const {
    std::vector<LayerNow> now;
    layersNow(now);
    glm::vec3 sum(0.0f);
    for (size_t i = 0; i < poses.size(); ++i)
        if (poses[i].bone == bone) sum += offsetOf(i, now);
    return sum;
}

void StatePoses::lateUpdate() {
    if (!started_) return;
    if (gameObject().lossesBelow() != keptLosses_ || animator.id() != keptAnimatorId_) keep();
    // The animator's states are read once a frame, not once for every entry of every part,
    // into a list that keeps its room from frame to frame.
    layersNow(now_);
    // Exponential easing, independent of frame rate: at blendSpeed 10 one step of 0.1 s covers
    // about 63% of the way, and two steps of 0.05 s cover the same. A delta of 0 leaves the parts
    // where they are.
    const float k = 1.0f - std::exp(-blendSpeed * Time::deltaTime());
    // The targets first, which need nothing of the parts themselves; meanwhile the parts (each
    // an object of its own somewhere in memory) are fetched all at once rather than one by one
    // when each is turned.
    for (Part& part : parts_) {
        // Stays null for a part that is gone, and both loops then skip it.
        part.live = part.kept ? part.kept : part.object.get();
        if (!part.live) continue;
        const auto* at = reinterpret_cast<const char*>(&part.live->transform());
        // Only a hint to the processor; the results do not depend on it.
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        glm::vec3 offset(0.0f);
        for (uint32_t n = 0; n < part.poseCount; ++n) offset += offsetOf(partPoses_[part.firstPose + n], now_);
        // Offsets are summed as Euler angles before the conversion, and multiplying on the right
        // applies them in the rest pose's own axes.
        part.target = part.rest * math::eulerToQuat(offset);
    }
    for (const Part& part : parts_) {
        if (!part.live) continue;
        Transform& t = part.live->transform();
        // Starts from the part's present rotation, so a state change eases on from wherever the
        // part is.
        t.setLocalRotation(glm::slerp(t.localRotation(), part.target, k));
    }
}

} // namespace eng
