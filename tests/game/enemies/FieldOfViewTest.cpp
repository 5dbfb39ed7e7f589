// The enemies' eyes: the view cone, no line of sight in the single-target scan, a target kept
// while anything stays near, dropped when nothing does, the aim point, the multi-target scan
// with obstacles, and the direction helper.
#include <cmath>

#include "EnemyRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace game::test {
namespace {

// Puts a pair of eyes at a fixed point, places colliders around them by bearing and distance, lets
// frames run and then reads what the scan left in Target, LookAt or visibleTargets. Both helpers
// measure from kEyes, so a bearing is also the angle off the view axis as long as the yaw is 0.
// Moving an object changes no result by itself; the tests call frames() so that a scan can notice
// it. The direction tests reuse the fixture but call DirFromAngle directly and need no frame.
class Vision : public EnemyArena {
protected:
    // Eyes at (20, 1, 20) looking along +z, far from the arena's player.
    FieldOfView* eyes(float angle = 90.0f, float radius = 10.0f, float yaw = 0.0f) {
        sendPlayerAway();
        eng::GameObject* o = eng::GameObject::create("Eyes");
        o->transform().setPosition(kEyes);
        o->transform().setEulerAngles({0.0f, yaw, 0.0f});
        auto* v = o->addComponent<FieldOfView>();
        // Setting the fields after the component is added is early enough, because the first scan
        // comes a frame later.
        v->viewAngle = angle;
        v->viewRadius = radius;
        v->targetMask = kPlayerMask;
        return v;
    }
    // Something on the player layer at a bearing (degrees from +z toward +x) and distance.
    eng::GameObject* thing(const char* name, float bearing, float distance) {
        eng::GameObject* o = eng::GameObject::create(name);
        o->setLayer(kPlayerLayer);
        o->addComponent<eng::SphereCollider>()->setRadius(0.3f);
        place(o, bearing, distance);
        return o;
    }
    // The offset is flat, so whatever is placed stands at eye height. Bearing -45 at distance 7
    // gives about (-4.95, 0, 4.95) from the eyes.
    static void place(eng::GameObject* o, float bearing, float distance) {
        const float a = bearing * 3.14159265f / 180.0f;
        o->transform().setPosition(kEyes + distance * glm::vec3(std::sin(a), 0.0f, std::cos(a)));
    }
    static constexpr glm::vec3 kEyes{20.0f, 1.0f, 20.0f};
};

struct ConeCase {
    float bearing;
    bool seen;
};

// Vision is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class VisionCone : public Vision, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(VisionCone, AViewAngleOfNinetySeesUpToJustUnderFortyFiveDegreesEitherSide) {
    const auto& c = GetParam();
    FieldOfView* v = eyes(90.0f);
    eng::GameObject* t = thing("Target", c.bearing, 6.0f);
    frames(2);
    EXPECT_EQ(v->Target.get() == t, c.seen) << "bearing " << c.bearing;
}

// Half of the 90 degree view angle is 45, and the edge itself is outside: 44.5 is seen, 45 is not.
// The target stands 6 away with a radius of 10, so the bearing alone decides.
INSTANTIATE_TEST_SUITE_P(Bearings, VisionCone,
                         ::testing::Values(ConeCase{0.0f, true}, ConeCase{40.0f, true}, ConeCase{-40.0f, true},
                                           ConeCase{44.5f, true}, ConeCase{45.0f, false}, ConeCase{-46.0f, false},
                                           ConeCase{100.0f, false}, ConeCase{180.0f, false}));

TEST_F(Vision, TheFirstScanComesAFrameAfterEnablingAndADisabledEyeDoesNotScan) {
    FieldOfView* v = eyes();
    eng::GameObject* t = thing("Target", 0.0f, 5.0f);
    EXPECT_FALSE(v->Target) << "no scan inside the call that enabled it";
    frames(1);
    EXPECT_EQ(v->Target.get(), t);
    v->setEnabled(false);
    // At 30 the target is far beyond the radius of 10, so a scan would drop it. That it is still
    // held five frames later shows that none ran.
    place(t, 0.0f, 30.0f);
    frames(5);
    EXPECT_EQ(v->Target.get(), t) << "the target survives while the eyes are shut";
    v->setEnabled(true);
    frames(1);
    EXPECT_FALSE(v->Target);
}

TEST_F(Vision, TheSingleTargetScanSeesThroughWalls) {
    FieldOfView* v = eyes();
    eng::GameObject* wall = eng::GameObject::create("Wall");
    // The wall fills z offsets 2.75 to 3.25 and reaches 3 to either side, so it stands squarely
    // between the eyes and the target at 6.
    wall->transform().setPosition(kEyes + glm::vec3(0.0f, 0.0f, 3.0f));
    wall->addComponent<eng::BoxCollider>()->setSize({6.0f, 4.0f, 0.5f});
    eng::GameObject* t = thing("Behind", 0.0f, 6.0f);
    frames(2);
    EXPECT_EQ(v->Target.get(), t);
}

// The cone matters for taking a target, not for holding it: at bearing 150 and distance 6 it is
// kept, and only the move to 14, past the radius of 10, loses it.
TEST_F(Vision, ATargetOutOfTheConeIsKeptWhileItStaysNearAndDroppedWhenNothingIsNear) {
    FieldOfView* v = eyes();
    eng::GameObject* t = thing("Target", 10.0f, 6.0f);
    frames(2);
    ASSERT_EQ(v->Target.get(), t);
    place(t, 150.0f, 6.0f); // behind the eyes, still within the radius
    frames(10);
    EXPECT_EQ(v->Target.get(), t);
    place(t, 150.0f, 14.0f); // out of the radius: nothing on the target layers is near
    frames(2);
    EXPECT_FALSE(v->Target);
}

TEST_F(Vision, AnythingOnTheTargetLayersNearbyKeepsTheOldTarget) {
    FieldOfView* v = eyes();
    eng::GameObject* t = thing("Target", 0.0f, 6.0f);
    frames(2);
    ASSERT_EQ(v->Target.get(), t);
    // The bystander keeps the old target alive without replacing it: at distance 4 it counts as
    // near, but at bearing 170 it cannot be taken. The old target itself is by then 40 away.
    thing("Bystander", 170.0f, 4.0f); // near, out of the cone
    place(t, 0.0f, 40.0f);
    frames(3);
    EXPECT_EQ(v->Target.get(), t);
}

TEST_F(Vision, TheAimPointIsTheTargetsChildTaggedLookAtAndStaysWhenTheNextTargetHasNone) {
    FieldOfView* v = eyes();
    eng::GameObject* t = thing("Target", 0.0f, 6.0f);
    // An untagged child made before the tagged one, so that simply taking the first child would
    // fail the test.
    eng::GameObject::create("Other", t);
    eng::GameObject* aim = eng::GameObject::create("Aim", t);
    aim->setTag("LookAt");
    frames(2);
    EXPECT_EQ(v->Target.get(), t);
    EXPECT_EQ(v->LookAt.get(), aim);
    eng::GameObject* plain = thing("Plain", 5.0f, 5.0f);
    // With the old target out of reach, only the plain one can be taken. LookAt may therefore
    // belong to an earlier target than the one in Target.
    place(t, 0.0f, 40.0f);
    frames(2);
    EXPECT_EQ(v->Target.get(), plain);
    EXPECT_EQ(v->LookAt.get(), aim);
}

TEST_F(Vision, TheMultiTargetScanListsWhatNoObstacleHidesAndLeavesTheTargetAlone) {
    // A 120 degree view reaches 60 to either side, so bearings 30, -45 and 55 lie in the cone and
    // 170 does not. The radius of 12 takes in the farthest of them, at 9.
    FieldOfView* v = eyes(120.0f, 12.0f);
    v->GiveSingleTarget = false;
    v->obstacleMask = 1 << 10;
    eng::GameObject* wall = eng::GameObject::create("Wall");
    wall->setLayer(10);
    // The line to bearing -45 passes through offset (-3, 0, 3), the middle of this wall, well
    // before the hidden object 7 away.
    wall->transform().setPosition(kEyes + glm::vec3(-3.0f, 0.0f, 3.0f));
    wall->addComponent<eng::BoxCollider>()->setSize({3.0f, 4.0f, 0.5f});
    eng::GameObject* open = thing("Open", 30.0f, 6.0f);
    thing("Hidden", -45.0f, 7.0f);
    thing("Behind", 170.0f, 5.0f);
    // a wall on a layer that is no obstacle hides nothing
    eng::GameObject* glass = eng::GameObject::create("Glass");
    glass->transform().setPosition(kEyes + glm::vec3(5.0f, 0.0f, 0.0f));
    glass->addComponent<eng::BoxCollider>()->setSize({0.3f, 4.0f, 4.0f});
    eng::GameObject* throughGlass = thing("ThroughGlass", 55.0f, 9.0f);
    frames(2);
    // An assertion that stops the test, because the next line indexes both entries. They are then
    // searched for, so the order of the list does not matter.
    ASSERT_EQ(v->visibleTargets.size(), 2u);
    std::vector<eng::GameObject*> got{v->visibleTargets[0].get(), v->visibleTargets[1].get()};
    EXPECT_NE(std::find(got.begin(), got.end(), open), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), throughGlass), got.end());
    EXPECT_FALSE(v->Target);
    frames(3);
    EXPECT_EQ(v->visibleTargets.size(), 2u) << "emptied before every scan";
}

struct DirCase {
    float yaw, angle;
    bool global;
    glm::vec3 expected;
};

class VisionDirections : public Vision, public ::testing::WithParamInterface<DirCase> {};

TEST_P(VisionDirections, DirFromAngleIsSinZeroCosWithTheYawAddedForLocalAngles) {
    const auto& c = GetParam();
    FieldOfView* v = eyes(90.0f, 10.0f, c.yaw);
    const glm::vec3 d = v->DirFromAngle(c.angle, c.global);
    EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.z, c.expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Angles, VisionDirections,
                         ::testing::Values(DirCase{0.0f, 0.0f, false, {0, 0, 1}}, DirCase{0.0f, 90.0f, true, {1, 0, 0}},
                                           DirCase{90.0f, 0.0f, false, {1, 0, 0}}, DirCase{90.0f, 0.0f, true, {0, 0, 1}},
                                           DirCase{90.0f, 45.0f, false, {0.70710678f, 0, -0.70710678f}},
                                           DirCase{30.0f, -30.0f, false, {0, 0, 1}}, DirCase{0.0f, 180.0f, true, {0, 0, -1}}));

} // namespace
} // namespace game::test
