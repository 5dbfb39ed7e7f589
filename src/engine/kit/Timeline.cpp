#include "engine/kit/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

RS_REGISTER_COMPONENT(Timeline)

void Timeline::reflect(Reflector<Timeline>& r) {
    r.field("tracks", &Timeline::tracks).field("events", &Timeline::events).field("duration", &Timeline::duration);
    r.field("playOnStart", &Timeline::playOnStart).field("loop", &Timeline::loop).field("unscaledTime", &Timeline::unscaledTime);
    r.method("Play", &Timeline::Play).method("Stop", &Timeline::Stop).method("Seek", &Timeline::Seek);
}

namespace {

// Where `t` falls between the keys: the index of the key before it and the fraction towards
// the next one. Keys are in time order as authored; a key list out of order still gives a
// value (the first key at or after the play head wins).
struct Span {
    size_t from = 0, to = 0;
    float f = 0.0f;
};

Span span(const std::vector<TimelineKey>& keys, float t, bool ease) {
    Span s;
    if (keys.size() == 1 || t <= keys.front().t) return s;
    if (t >= keys.back().t) {
        s.from = s.to = keys.size() - 1;
        return s;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].t) continue;
        s.from = i - 1;
        s.to = i;
        float gap = keys[i].t - keys[i - 1].t;
        s.f = gap > 0.0f ? std::clamp((t - keys[i - 1].t) / gap, 0.0f, 1.0f) : 1.0f;
        if (ease) s.f = s.f * s.f * (3.0f - 2.0f * s.f);
        return s;
    }
    s.from = s.to = keys.size() - 1;
    return s;
}

glm::vec3 lerpKeys(const std::vector<TimelineKey>& keys, float t, bool ease) {
    Span s = span(keys, t, ease);
    return glm::mix(keys[s.from].v, keys[s.to].v, s.f);
}

} // namespace

float Timeline::length() const {
    if (duration > 0.0f) return duration;
    float end = 0.0f;
    for (const TimelineTrack& track : tracks) {
        for (const auto* keys : {&track.position, &track.rotation, &track.scale})
            for (const TimelineKey& k : *keys) end = std::max(end, k.t);
        for (const TimelineSwitch& k : track.active) end = std::max(end, k.t);
    }
    for (const TimelineEvent& e : events) end = std::max(end, e.t);
    return end;
}

void Timeline::start() {
    if (playOnStart) Play();
}

void Timeline::Play() {
    time_ = 0.0f;
    playing_ = true;
    finished_ = false;
    sample(0.0f);
    fireEvents(0.0f, 0.0f, true);
}

void Timeline::Stop() { playing_ = false; }

void Timeline::Seek(float time) {
    time_ = std::clamp(time, 0.0f, length());
    sample(time_);
}

void Timeline::update() {
    if (!playing_) return;
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float end = length();
    float from = time_;
    float to = time_ + dt;
    if (to >= end) {
        if (loop && end > 0.0f) {
            fireEvents(from, end, false);
            if (!playing_) return;
            to = std::fmod(to - end, end);
            from = 0.0f;
            sample(to);
            fireEvents(0.0f, to, true);
            time_ = to;
            return;
        }
        time_ = end;
        sample(end);
        playing_ = false;
        finished_ = true;
        fireEvents(from, end, false);
        return;
    }
    time_ = to;
    sample(to);
    fireEvents(from, to, false);
}

void Timeline::sample(float t) {
    for (TimelineTrack& track : tracks) {
        GameObject* target = track.target.get();
        if (!target) continue;
        Transform& tr = target->transform();
        if (!track.position.empty()) tr.setLocalPosition(lerpKeys(track.position, t, track.ease));
        if (!track.rotation.empty()) {
            Span s = span(track.rotation, t, track.ease);
            tr.setLocalRotation(math::slerp(math::eulerToQuat(track.rotation[s.from].v), math::eulerToQuat(track.rotation[s.to].v), s.f));
        }
        if (!track.scale.empty()) tr.setLocalScale(lerpKeys(track.scale, t, track.ease));
        // The last switch the play head has reached decides; before the first, the object
        // keeps the state the scene gave it.
        const TimelineSwitch* state = nullptr;
        for (const TimelineSwitch& k : track.active)
            if (k.t <= t && (!state || k.t >= state->t)) state = &k;
        if (state && target->activeSelf() != state->on) target->setActive(state->on);
    }
}

void Timeline::fireEvents(float from, float to, bool includeFrom) {
    // In time order; an event may switch off the timeline's own object (the end of a cutscene
    // part), and then the rest waits for nothing: a routine of an inactive object stops too.
    std::vector<const TimelineEvent*> due;
    for (const TimelineEvent& e : events)
        if ((e.t > from || (includeFrom && e.t >= from)) && e.t <= to) due.push_back(&e);
    std::stable_sort(due.begin(), due.end(), [](const TimelineEvent* a, const TimelineEvent* b) { return a->t < b->t; });
    const Ref<Timeline> self(this);
    for (const TimelineEvent* e : due) {
        e->calls.invoke();
        if (!self || !gameObject().activeInHierarchy()) return;
    }
}

} // namespace eng
