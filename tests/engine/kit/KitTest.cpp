/*
 * Drives the gameplay kit inside a World that is stepped by hand, so every duration below is a
 * count of frames multiplied by 0.1 s. Each test builds its objects, steps the world, then reads
 * back transforms, counters filled by callbacks, or the global ScreenEffects state. The time scale
 * is global as well, so the tests that set it to zero put it back to one before they end. Pools
 * are found by name through static calls, while tweens are followed through the handle returned
 * when they were made.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/kit/CameraShake.h"
#include "engine/kit/FollowCamera.h"
#include "engine/kit/Minimap.h"
#include "engine/kit/MinimapItem.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/PathMover.h"
#include "engine/kit/ScreenFade.h"
#include "engine/kit/Tween.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ScreenEffects.h"

using namespace eng;

namespace kit_test {

// Counts the pool's notifications on the copy that receives them, so a count carried over from an
// earlier use shows that the same object came back.
class PoolEar : public Behaviour {
    RS_COMPONENT(PoolEar, Behaviour)
public:
    // The handlers are bound by message name, so these strings have to match what the pool sends
    // or both counters stay at zero.
    static void reflect(Reflector<PoolEar>& r) { r.handler("OnSpawned", &PoolEar::spawned).handler("OnDespawned", &PoolEar::despawned); }
    int spawns = 0, returns = 0;
    void spawned() { ++spawns; }
    void despawned() { ++returns; }
};
RS_REGISTER_COMPONENT(PoolEar)

void frames(World& w, int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) w.step(dt);
}

} // namespace kit_test

using namespace kit_test;

TEST(KitPool, SpawnReuseNotificationsAndDelayedReturn) {
    World w;
    GameObject* bullet = GameObject::create("Bullet");
    bullet->addComponent<PoolEar>();
    bullet->setActive(false);
    ASSERT_TRUE(ObjectPool::create("Bullets", *bullet, 2));
    EXPECT_EQ(ObjectPool::countInactive("Bullets"), 2);
    GameObject* a = ObjectPool::spawn("Bullets", {1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    // A count of exactly 1 also shows that preloading the two copies sent them no OnSpawned.
    EXPECT_EQ(a->getComponent<PoolEar>()->spawns, 1);
    EXPECT_TRUE(ObjectPool::isSpawned(a));
    ObjectPool::despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->getComponent<PoolEar>()->returns, 1);
    // Two copies are idle at this point, so getting a back means the most recently returned one is
    // handed out first.
    GameObject* again = ObjectPool::spawn("Bullets", {0, 0, 0});
    EXPECT_EQ(again, a) << "the returned copy is reused";
    EXPECT_EQ(a->getComponent<PoolEar>()->spawns, 2);
    // Return after a delay: still out after 0.4 s, back after 0.5 s.
    ObjectPool::despawn(again, 0.5);
    // Four frames make 0.4 s, short of the delay. The two after them reach 0.6 s, a whole frame
    // past it, so rounding in the summed steps cannot decide the result.
    frames(w, 4);
    EXPECT_TRUE(again->activeSelf());
    frames(w, 2);
    EXPECT_FALSE(again->activeSelf());
    // Growing past the preload, and an unknown pool.
    for (int i = 0; i < 3; ++i) ObjectPool::spawn("Bullets", {0, 0, 0});
    // The pool was preloaded with two and nothing else is out, so the third active copy had to be
    // built on demand.
    EXPECT_EQ(ObjectPool::countActive("Bullets"), 3);
    LogCapture cap;
    EXPECT_EQ(ObjectPool::spawn("Rockets", {0, 0, 0}), nullptr);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
}

TEST(KitTween, EasesLoopsAndControls) {
    EXPECT_FLOAT_EQ(evaluateEase(Ease::OutBounce, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(evaluateEase(Ease::OutBounce, 1.0f), 1.0f);
    // The usual bounce curve uses its second arc here: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 =
    // 0.765625. The value for 0.8 lies on the third arc, 7.5625 * (0.8 - 2.25/2.75)^2 + 0.9375 =
    // 0.94, so the two checks cover different branches.
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 0.5f), 0.765625f, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 0.8f), 0.94f, 1e-4f);
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f) << "overshoots";

    World w;
    GameObject* o = GameObject::create("Box");
    auto move = Tweens::move(o->transform(), {10, 0, 0}, 1.0f);
    move->setEase(Ease::Linear);
    frames(w, 5);
    // The box starts at the origin, so 0.5 s of a linear one-second move to x = 10 gives 5.
    EXPECT_NEAR(o->transform().position().x, 5.0f, 1e-3f);
    move->pause();
    frames(w, 3);
    EXPECT_NEAR(o->transform().position().x, 5.0f, 1e-3f);
    move->play();
    // The paused frames did not count, so 0.5 s of the move is left. Five frames cover it and the
    // sixth is spare.
    frames(w, 6);
    EXPECT_NEAR(o->transform().position().x, 10.0f, 1e-4f);
    EXPECT_FALSE(move->isAlive()) << "finished";

    // Starts outside the tween's 0 to 1 range, so a setter that is not called cannot pass for a
    // real value.
    float fill = -1.0f;
    int done = 0;
    auto bar = Tweens::fill(0.0f, 1.0f, 0.4f, [&](float v) { fill = v; });
    // Two yoyo loops of 0.4 s make one trip up and one back, 0.8 s in all. The value is 0.5 at 0.2
    // s, 0.5 again at 0.6 s and 0 from 0.8 s on, and onComplete runs once for the whole trip
    // instead of once per loop.
    bar->setEase(Ease::Linear).setLoops(2, LoopType::Yoyo).onComplete([&] { ++done; });
    frames(w, 2);
    EXPECT_NEAR(fill, 0.5f, 1e-4f);
    frames(w, 4); // 0.6 s: on the way back
    EXPECT_NEAR(fill, 0.5f, 1e-4f);
    frames(w, 3);
    EXPECT_EQ(fill, 0.0f);
    EXPECT_EQ(done, 1);
    bar->rewind(); // a dead tween stays dead
    EXPECT_EQ(done, 1);

    // Unscaled time runs through a pause; scaled time does not.
    glm::vec4 colour(0.0f);
    float scaled = 0.0f;
    Tweens::colour({0, 0, 0, 0}, {1, 1, 1, 1}, 1.0f, [&](const glm::vec4& c) { colour = c; })->setEase(Ease::Linear).setUnscaled(true);
    auto paused = Tweens::value(0, 1, 1.0f, [&](float v) { scaled = v; });
    Time::setTimeScale(0.0f);
    frames(w, 5);
    // The world was stepped by 5 * 0.1 s with the time scale at zero, so only the unscaled tween
    // got halfway.
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    EXPECT_EQ(scaled, 0.0f);
    paused->rewind();
    EXPECT_EQ(scaled, 0.0f);
    // The colour tween is only half done and has no object, so a result of 0 shows that null
    // neither matches such tweens nor stands for all of them.
    EXPECT_EQ(Tweens::killAll(nullptr), 0);
    auto spin = Tweens::rotate(o->transform(), {0, 90, 0}, 1.0f);
    // The finished move on the same object is not counted, which leaves only the rotation.
    EXPECT_EQ(Tweens::killAll(o), 1);
    EXPECT_FALSE(spin->isAlive());
    // A tween of a destroyed object stops by itself.
    Time::setTimeScale(1.0f);
    // The time scale is back at one, so this tween would advance if its object still existed. Only
    // the handle may be used after the destroy, not the object pointer.
    auto grow = Tweens::scale(o->transform(), {2, 2, 2}, 1.0f);
    eng::destroy(o);
    frames(w, 2);
    EXPECT_FALSE(grow->isAlive());
}

TEST(KitPathMover, FollowsWaypointsStopsAndTakesANewPath) {
    World w;
    GameObject* boat = GameObject::create("Boat");
    auto* mover = boat->addComponent<PathMover>();
    // The legs are 4 m along +x and 4 m along +z, 8 m in all, which takes 4 s at 2 m/s.
    mover->waypoints = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
    mover->speed = 2.0f;
    mover->loop = false;
    frames(w, 1); // starts moving from here
    frames(w, 30); // 3 s: 6 m of the 8 m path
    EXPECT_NEAR(boat->transform().position().x, 4.0f, 1e-3f);
    // Of the 6 m covered, 4 use up the first leg and 2 fall on the second. The tolerance is just
    // over one frame of travel, 0.2 m, so it does not matter whether the starting frame already
    // moves the boat.
    EXPECT_NEAR(boat->transform().position().z, 2.0f, 0.21f);
    EXPECT_GT(boat->transform().forward().z, 0.99f) << "faces where it goes";
    mover->stopMoving();
    glm::vec3 held = boat->transform().position();
    frames(w, 5);
    EXPECT_EQ(boat->transform().position(), held);
    mover->startMoving();
    // About 2 m remain, one second of travel, so 20 frames are ample and the boat has to stop at
    // the last point instead of running on.
    frames(w, 20);
    EXPECT_TRUE(mover->reachedEnd());
    EXPECT_NEAR(glm::length(boat->transform().position() - glm::vec3(4, 0, 4)), 0.0f, 1e-3f);
    // A path of a single point is enough, as the boat sets off from where it stands. The 6 m take
    // 30 frames and 40 are given.
    mover->setPath({{4, 0, 10}});
    mover->startMoving();
    frames(w, 40);
    EXPECT_NEAR(boat->transform().position().z, 10.0f, 1e-3f);
}

TEST(KitCamera, FollowShakeFadeAndMinimap) {
    World w;
    GameObject* player = GameObject::create("Player");
    player->transform().setEulerAngles({0, 90, 0}); // facing +x
    GameObject* cam = GameObject::create("Camera");
    auto* follow = cam->addComponent<FollowCamera>();
    follow->setTarget(player);
    frames(w, 2);
    // 6 m behind (−x) and 3 m up, looking at a point 1 m above the player.
    EXPECT_NEAR(cam->transform().position().x, -6.0f, 1e-3f);
    EXPECT_NEAR(cam->transform().position().y, 3.0f, 1e-3f);
    glm::vec3 toFocus = glm::normalize(follow->focusPoint() - cam->transform().position());
    EXPECT_NEAR(glm::dot(cam->transform().forward(), toFocus), 1.0f, 1e-4f);
    follow->DisableFollowing();
    player->transform().setPosition({20, 0, 0});
    frames(w, 2);
    EXPECT_NEAR(cam->transform().position().x, -6.0f, 1e-3f);
    follow->EnableFollowing();
    // One frame is enough to reach 20 - 6 = 14, so with the default settings the camera jumps to
    // its place without easing.
    frames(w, 1);
    EXPECT_NEAR(cam->transform().position().x, 14.0f, 1e-3f);

    auto* shake = cam->addComponent<CameraShake>();
    // A negative duration means the shake runs until stopShake; 3 s of frames show that it does
    // not time out.
    shake->startShake(0.5f, -1.0f);
    frames(w, 30);
    EXPECT_TRUE(shake->isShaking()) << "sustained";
    EXPECT_GT(glm::length(ScreenEffects::current().shakeOffset), 0.0f);
    EXPECT_LE(glm::length(ScreenEffects::current().shakeOffset), 0.5f);
    shake->stopShake();
    // No frame is stepped after stopShake, so the offset has to be cleared by the call itself.
    EXPECT_EQ(ScreenEffects::current().shakeOffset, glm::vec3(0.0f));
    shake->startShake(0.5f, 0.3f);
    frames(w, 4);
    EXPECT_FALSE(shake->isShaking()) << "a timed shake ends by itself";

    auto* fade = cam->addComponent<ScreenFade>();
    bool faded = false;
    fade->fadeTo(1.0f, 1.0f, [&] { faded = true; });
    Time::setTimeScale(0.0f); // fades run in real time by default
    frames(w, 5);
    EXPECT_NEAR(ScreenEffects::current().fade.a, 0.5f, 1e-4f);
    frames(w, 5);
    EXPECT_TRUE(faded);
    EXPECT_EQ(fade->alpha(), 1.0f);
    Time::setTimeScale(1.0f);

    auto* map = cam->addComponent<Minimap>();
    map->setTarget(player);
    map->range = 30.0f;
    GameObject* coin = GameObject::create("Coin");
    coin->transform().setPosition({30, 0, 5});
    coin->addComponent<MinimapItem>()->icon = "coin";
    GameObject* far = GameObject::create("Far");
    far->transform().setPosition({100, 0, 0});
    far->addComponent<MinimapItem>();
    GameObject* secret = GameObject::create("Secret");
    secret->transform().setPosition({21, 0, 0});
    secret->addComponent<MinimapItem>()->Hide();
    // Seen from the player at x = 20, the coin is at (10, 5) and in range, the far item is 80 m
    // away and out of range, and the secret one is 1 m away but hidden.
    auto marks = map->marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].object, coin);
    EXPECT_EQ(marks[0].icon, "coin");
    EXPECT_NEAR(marks[0].position.x, 10.0f, 1e-3f);
    map->rotateWithTarget = true; // the player's forward (+x) points up the map
    marks = map->marks();
    EXPECT_NEAR(marks[0].position.y, 10.0f, 1e-3f);
    // With the player facing +x, the right-hand side is -z, so the coin's 5 m towards +z lands at
    // -5 across the map.
    EXPECT_NEAR(marks[0].position.x, -5.0f, 1e-3f);
    secret->getComponent<MinimapItem>()->Show();
    EXPECT_EQ(map->marks().size(), 2u);
}

// The minimap's own corner view stays straight above its target, high enough that the view
// reaches the map's range, so the drawn map and the marks agree.
TEST(KitCamera, AMinimapCameraLooksDownOnItsTargetAcrossTheMapsRange) {
    World w;
    GameObject* player = GameObject::create("Player");
    player->transform().setPosition({12, 0, -4});
    player->transform().setEulerAngles({0, 90, 0});
    GameObject* mapObject = GameObject::create("Minimap");
    auto* camera = mapObject->addComponent<Camera>();
    // The height follows from half the field of view: range / tan(45°) = 40 / 1 = 40 m.
    camera->fieldOfView = 90.0f;
    camera->viewportRect = {0.8f, 0.6f, 0.15f, 0.25f};
    auto* map = mapObject->addComponent<Minimap>();
    map->setTarget(player);
    map->range = 40.0f;
    frames(w, 2);
    EXPECT_NEAR(glm::distance(mapObject->transform().position(), glm::vec3(12, 40, -4)), 0.0f, 1e-3f) << "tan(45°) = 1: 40 m up";
    EXPECT_NEAR(glm::distance(mapObject->transform().forward(), glm::vec3(0, -1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(mapObject->transform().up(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f) << "north is up the map";

    map->rotateWithTarget = true;
    frames(w, 1);
    // The up vector is compared because the camera looks straight down with or without rotation,
    // so its forward would not show the turn.
    EXPECT_NEAR(glm::distance(mapObject->transform().up(), player->transform().forward()), 0.0f, 1e-4f)
        << "the target's heading is up the map";
}
