// The cutscene timeline: keyframed tracks sampled between and beyond their keys, switches,
// events that fire once in time order, and how a play ends, loops or runs while time stands.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/kit/Timeline.h"

using namespace eng;

namespace timeline_test {

// 1/64 s frames: key times that are binary fractions land exactly on a frame.
constexpr float kDt = 1.0f / 64.0f;
void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(kDt);
}

TimelineTrack moveTrack(GameObject* o, bool ease = false) {
    TimelineTrack t;
    t.target = o;
    t.ease = ease;
    t.position = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {2.0f, {10, 0, 20}}};
    t.rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}};
    t.scale = {{0.5f, {1, 1, 1}}, {1.5f, {3, 3, 3}}};
    return t;
}

} // namespace timeline_test

using namespace timeline_test;

TEST(KitTimeline, TracksHoldBeforeTheFirstKeyInterpolateBetweenAndHoldAfterTheLast) {
    World w;
    GameObject* o = GameObject::create("Mover");
    GameObject* holder = GameObject::create("Cutscene");
    // Inactive while it is set up, so the timeline cannot start before its tracks and playOnStart
    // are in place. The world is not stepped in this test, so each pose checked comes from a Seek
    // call alone.
    holder->setActive(false);
    auto* tl = holder->addComponent<Timeline>();
    tl->tracks.push_back(moveTrack(o));
    tl->playOnStart = false;
    // Rotation ends at 1 s and scale at 1.5 s, so the length comes from the position channel, the
    // longest one.
    EXPECT_EQ(tl->length(), 2.0f) << "the last key ends it";
    // Worked example for t = 1: position and yaw sit on their keys, 10 and 90, while scale is
    // halfway through its span, 1 + (3 - 1) * 0.5 = 2. At t = 0.25 scale has not reached its first
    // key and holds 1.
    const struct {
        float t;
        glm::vec3 position;
        float yaw, scale;
    } cases[] = {
        {0.0f, {0, 0, 0}, 0, 1},  {0.25f, {2.5f, 0, 0}, 22.5f, 1}, {0.5f, {5, 0, 0}, 45, 1},
        {1.0f, {10, 0, 0}, 90, 2}, {1.5f, {10, 0, 10}, 90, 3},      {2.0f, {10, 0, 20}, 90, 3},
    };
    holder->setActive(true);
    for (const auto& c : cases) {
        tl->Seek(c.t);
        EXPECT_NEAR(glm::distance(o->transform().localPosition(), c.position), 0.0f, 1e-4f) << "at " << c.t;
        EXPECT_NEAR(o->transform().localEulerAngles().y, c.yaw, 0.01f) << "at " << c.t;
        EXPECT_NEAR(o->transform().localScale().x, c.scale, 1e-4f) << "at " << c.t;
    }
    // Eased, the middle of a span is where it is, but a quarter of the way is behind.
    tl->tracks[0].ease = true;
    tl->Seek(0.5f);
    EXPECT_NEAR(o->transform().localPosition().x, 5.0f, 1e-4f);
    // Smoothstep at a quarter gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, so x is 1.5625 instead of
    // the linear 2.5. At one half both curves give 0.5, which is why the check before this one
    // cannot tell them apart.
    tl->Seek(0.25f);
    EXPECT_NEAR(o->transform().localPosition().x, 1.5625f, 1e-4f);
    // A rotation turns the short way round: 350 to 10 degrees passes 0, not 180.
    tl->tracks[0].rotation = {{0.0f, {0, 350, 0}}, {1.0f, {0, 10, 0}}};
    tl->tracks[0].ease = false;
    tl->Seek(0.5f);
    EXPECT_NEAR(math::quatToEuler(o->transform().localRotation()).y, 0.0f, 0.05f);
}

TEST(KitTimeline, PlaysOnItsFirstFrameFiresEachEventOnceInOrderAndSwitchesObjects) {
    World w;
    GameObject* o = GameObject::create("Mover");
    GameObject* light = GameObject::create("Light");
    GameObject* holder = GameObject::create("Cutscene");
    auto* tl = holder->addComponent<Timeline>();
    tl->tracks.push_back(moveTrack(o));
    TimelineTrack sw;
    sw.target = light;
    // This track has switch keys only, so it leaves the light's transform out of play. The light
    // starts active, goes off at 0.5 s and comes back at 1 s.
    sw.active = {{0.5f, false}, {1.0f, true}};
    tl->tracks.push_back(sw);
    std::vector<std::string> fired;
    // Authored out of order: they still fire by time.
    for (auto [t, name] : std::vector<std::pair<float, std::string>>{{1.5f, "late"}, {0.0f, "first"}, {0.5f, "middle"}}) {
        TimelineEvent e;
        e.t = t;
        // The name is captured by value because the loop variable is gone by the time the event
        // fires; the list is captured by reference and lives until the test ends.
        e.calls.addListener([&fired, name] { fired.push_back(name); });
        tl->events.push_back(std::move(e));
    }
    // Longer than the last key at 2 s, so the play runs on for another second while the mover
    // holds its final pose.
    tl->duration = 3.0f;
    frames(w, 1);
    EXPECT_TRUE(tl->isPlaying());
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    frames(w, 32); // 0.5 s
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "middle"}));
    EXPECT_FALSE(light->activeSelf());
    frames(w, 32);
    EXPECT_TRUE(light->activeSelf());
    // Makes 265 frames, about 4.1 s, well past the end at 3 s. The time has to stop at exactly 3
    // and no event may fire a second time.
    frames(w, 200);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "middle", "late"})) << "each once";
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_TRUE(tl->finished());
    EXPECT_EQ(tl->time(), 3.0f);
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(10, 0, 20));
}

TEST(KitTimeline, AnEventThatSwitchesOffItsCutsceneStopsTheRestAndALoopStartsAgain) {
    World w;
    GameObject* part = GameObject::create("Part");
    auto* tl = part->addComponent<Timeline>();
    int after = 0;
    TimelineEvent off;
    off.t = 0.25f;
    off.calls.addListener([part] { part->setActive(false); });
    TimelineEvent later;
    // Same time as the event before it, so both fall due in the same frame and the order in which
    // they were added decides which runs first.
    later.t = 0.25f;
    later.calls.addListener([&after] { ++after; });
    tl->events.push_back(std::move(off));
    tl->events.push_back(std::move(later));
    // 40 frames are 0.625 s, so the second event had ample time to fire if the switch-off had not
    // held it back.
    frames(w, 40);
    EXPECT_FALSE(part->activeSelf());
    EXPECT_EQ(after, 0) << "the part that ended takes the rest of its moment with it";

    GameObject* looper = GameObject::create("Loop");
    auto* loop = looper->addComponent<Timeline>();
    loop->loop = true;
    // There are no tracks, so this value alone sets the length of a round. Two seconds hold four
    // rounds, with ticks due at 0.25, 0.75, 1.25 and 1.75 s.
    loop->duration = 0.5f;
    loop->unscaledTime = true;
    int ticks = 0;
    TimelineEvent tick;
    tick.t = 0.25f;
    tick.calls.addListener([&ticks] { ++ticks; });
    loop->events.push_back(std::move(tick));
    Time::setTimeScale(0.0f);
    frames(w, 1 + 64 * 2); // two seconds of real time while the game stands still
    // Restored before the checks, since the time scale is global and would otherwise reach later
    // tests.
    Time::setTimeScale(1.0f);
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(loop->isPlaying());
}
