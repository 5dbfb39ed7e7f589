#pragma once
// A cutscene's motion as data: keyframed tracks that move, turn, scale and switch objects
// (cameras included), and timed event lists that call methods by name (the jump of a
// skydive, the end of a cutscene). A cutscene is changed by editing its scene document, not
// its code. In content:
//   {"type": "Timeline", "duration": 12,
//    "tracks": [{"target": "Plane", "ease": true,
//                "position": [{"t": 0, "v": [0, 80, -60]}, {"t": 6, "v": [0, 80, 40]}],
//                "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 6, "v": [0, 0, 15]}],
//                "active": [{"t": 9, "on": false}]}],
//    "events": [{"t": 4, "calls": [{"target": "Plane", "component": "CutScenePlane", "method": "Jump", "args": []}]}]}
// Positions, Euler rotations (degrees) and scales are local; between two keys the value is
// interpolated (rotations the short way round), before the first and after the last key it
// holds that key's value. An "active" key switches its object when the play head reaches it.
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace eng {

struct TimelineKey {
    float t = 0.0f;
    glm::vec3 v{0.0f};
    static void reflect(RecordReflector<TimelineKey>& r) { r.field("t", &TimelineKey::t).field("v", &TimelineKey::v); }
};

struct TimelineSwitch {
    float t = 0.0f;
    bool on = true;
    static void reflect(RecordReflector<TimelineSwitch>& r) { r.field("t", &TimelineSwitch::t).field("on", &TimelineSwitch::on); }
};

struct TimelineTrack {
    Ref<GameObject> target;
    bool ease = false; // slow in and out of every key instead of moving at an even pace
    std::vector<TimelineKey> position;
    std::vector<TimelineKey> rotation;
    std::vector<TimelineKey> scale;
    std::vector<TimelineSwitch> active;
    static void reflect(RecordReflector<TimelineTrack>& r) {
        r.field("target", &TimelineTrack::target).field("ease", &TimelineTrack::ease);
        r.field("position", &TimelineTrack::position).field("rotation", &TimelineTrack::rotation);
        r.field("scale", &TimelineTrack::scale).field("active", &TimelineTrack::active);
    }
};

struct TimelineEvent {
    float t = 0.0f;
    EventList calls;
    static void reflect(RecordReflector<TimelineEvent>& r) { r.field("t", &TimelineEvent::t).field("calls", &TimelineEvent::calls); }
};

class Timeline : public Behaviour {
    RS_COMPONENT(Timeline, Behaviour)
public:
    static void reflect(Reflector<Timeline>& r);

    std::vector<TimelineTrack> tracks;
    std::vector<TimelineEvent> events;
    float duration = 0.0f;   // 0: the time of the last key or event
    bool playOnStart = true;
    bool loop = false;
    bool unscaledTime = false; // plays on while the game stands still (time scale 0)

    void Play();             // from the start
    void Stop();             // holds where it is
    void Seek(float time);   // moves the play head without firing the events passed over
    float time() const { return time_; }
    bool isPlaying() const { return playing_; }
    bool finished() const { return finished_; }
    float length() const;

    void start() override;
    void update() override;

private:
    void sample(float time);
    void fireEvents(float from, float to, bool includeFrom);
    float time_ = 0.0f;
    bool playing_ = false;
    bool finished_ = false;
};

} // namespace eng
