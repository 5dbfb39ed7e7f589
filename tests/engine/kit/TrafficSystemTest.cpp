// The traffic package: a fixed pool of vehicles kept busy around a moving target or round
// looping streets, and the two reactions to the player's vehicle (a hit and a destruction).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/World.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/kit/TrafficVehicle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Every test gets a fresh world, calls road() once to build lanes, template and system, then
// advances time with seconds(). The target pointer is null until road() has run, and lanesRefs
// grows with each call.
class Traffic : public ::testing::Test {
protected:
    // Three parallel lanes at x = -3.5, 0, 3.5 running along +z, and one car template.
    TrafficSystem* road(int pool, bool follow, float laneLength = 0.0f, const std::function<void(TrafficSystem&)>& configure = {}) {
        Project::addTag("Traffic");
        GameObject* lanes = GameObject::create("Lanes");
        for (int i = 0; i < 3; ++i) {
            GameObject* l = GameObject::create("Lane" + std::to_string(i), lanes);
            l->transform().setPosition({-3.5f + 3.5f * static_cast<float>(i), 0.5f, 0.0f});
            lanesRefs.push_back(l);
        }
        GameObject* car = GameObject::create("Car");
        car->setTag("Traffic");
        car->addComponent<Rigidbody>()->setIsKinematic(true);
        car->addComponent<BoxCollider>();
        car->addComponent<TrafficVehicle>();
        car->setActive(false);
        target = GameObject::create("Target");
        GameObject* sys = GameObject::create("Traffic");
        // The system stays inactive until every field is set, so it starts up with complete
        // settings.
        sys->setActive(false);
        TrafficSystem* t = sys->addComponent<TrafficSystem>();
        t->lines = lanesRefs;
        t->laneSpeeds = {10.0f, 12.0f, 14.0f};
        t->vehicleTemplates = {car};
        t->poolSize = pool;
        t->followTarget = follow;
        t->laneLength = laneLength;
        t->target = follow ? Ref<GameObject>(target) : Ref<GameObject>();
        t->aheadDistance = 200.0f;
        t->behindDistance = 30.0f;
        t->startClearance = 20.0f;
        t->minGap = 15.0f;
        // Runs after the defaults above and before activation, so a test can override any of them
        // and the system still sees the result at its start.
        if (configure) configure(*t);
        sys->setActive(true);
        return t;
    }
    void seconds(double s) {
        // Adding 0.5 before the cast rounds to the nearest frame; plain truncation would lose one
        // whenever the product falls just under a whole number. For example 0.05 s gives 3 frames
        // and 0.02 s gives 1.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.step(1.0f / 60.0f);
    }

    World world;
    std::vector<Ref<GameObject>> lanesRefs;
    GameObject* target = nullptr;
};

TEST_F(Traffic, ThePoolStaysTheSameVehiclesAroundATargetThatDrivesOnAndOn) {
    TrafficSystem* t = road(12, true);
    seconds(0.1);
    // The addresses identify the vehicles, so the check after the drive can tell a recycled
    // vehicle from a newly built one.
    std::set<const TrafficVehicle*> pool;
    for (const auto& v : t->vehicles()) pool.insert(v.get());
    ASSERT_EQ(pool.size(), 12u);
    EXPECT_GT(t->activeCount(), 6) << "the stretch ahead is filled at once";
    // The target drives 3 km at 40 m/s; traffic it passes comes back ahead of it.
    for (int s = 0; s < 75 * 60; ++s) {
        // 4500 steps of 40/60 m make 3000 m. The lanes run at 10 to 14 m/s, so the target keeps
        // overtaking the traffic and the pool has to be recycled.
        target->transform().setPosition({0.0f, 0.5f, target->transform().position().z + 40.0f / 60.0f});
        world.step(1.0f / 60.0f);
    }
    const float here = target->transform().position().z;
    int ahead = 0;
    for (const auto& v : t->vehicles()) {
        EXPECT_TRUE(pool.count(v.get())) << "no vehicle was built while driving";
        if (!v->gameObject().activeSelf()) continue;
        // The lanes start at z = 0 and run along +z, so a vehicle's distance compares directly
        // with the target's z. The limits are behindDistance 30 and aheadDistance 200 plus one
        // minGap of 15, each with 1 m of slack for movement within a frame.
        EXPECT_GE(v->distance(), here - 30.0f - 1.0f) << "nothing is left far behind";
        EXPECT_LE(v->distance(), here + 200.0f + 15.0f + 1.0f);
        if (v->distance() > here) ++ahead;
    }
    EXPECT_GT(ahead, 6) << "the road ahead stays busy 3 km on";
}

TEST_F(Traffic, EachLaneDrivesAtItsOwnSpeedAndKeepsItsGap) {
    TrafficSystem* t = road(6, false, 0.0f);
    seconds(0.05);
    TrafficVehicle* slow = t->place(0, 0.0f);
    TrafficVehicle* fast = t->place(2, 0.0f);
    ASSERT_TRUE(slow && fast);
    seconds(1.0);
    // One second at the lane's speed gives 10 m here and 14 m in lane 2. The tolerance is a little
    // more than one frame of travel, which is 14/60 = 0.23 m at most.
    EXPECT_NEAR(slow->distance(), 10.0f, 0.3f);
    EXPECT_NEAR(fast->distance(), 14.0f, 0.3f);
    EXPECT_NEAR(fast->transform().position().x, 3.5f, 1e-3f);
}

TEST_F(Traffic, AVehicleOfALoopingStreetStartsAgainAtItsBeginning) {
    TrafficSystem* t = road(1, false, 50.0f);
    seconds(0.05);
    ASSERT_EQ(t->activeCount(), 1);
    const TrafficVehicle* v = t->vehicles().front().get();
    seconds(4.5); // 45 m or more at 10..14 m/s: over the end of a 50 m lane
    EXPECT_TRUE(v->gameObject().activeSelf());
    // On a looping lane the distance has to stay from 0 up to but not including the lane length,
    // instead of growing without end.
    EXPECT_LT(v->distance(), 50.0f);
    EXPECT_GE(v->distance(), 0.0f);
}

// One hit and its expected outcome. In these cases push picks the direction only for hits from
// behind; a hit on a side moves the vehicle away from that side whatever push says.
struct HitCase {
    const char* what;
    int lane;
    TrafficSide side;
    TrafficSide push;
    // Throws the vehicle even when, as in lane 1, there is a lane free on both sides.
    bool smash;
    int lane_after; // -1: thrown off the road
};

class TrafficHits : public Traffic, public ::testing::WithParamInterface<HitCase> {};

TEST_P(TrafficHits, AHitByThePlayerMovesOrThrowsTheVehicle) {
    const HitCase& c = GetParam();
    TrafficSystem* t = road(3, false, 0.0f);
    seconds(0.05);
    TrafficVehicle* v = t->place(c.lane, 20.0f);
    ASSERT_NE(v, nullptr);
    // Read before the hit, because the hit itself may change the speed.
    const float before = v->speed();
    v->HitByPlayer(c.side, c.push, 10.0f, c.smash);
    seconds(1.0);
    if (c.lane_after < 0) {
        EXPECT_TRUE(v->isThrown());
        EXPECT_GT(v->transform().position().y, 0.5f) << "thrown into the air";
        // Together with the second above this makes 3.1 s, just past the 3 s after which the
        // vehicle is put away.
        seconds(2.1);
        EXPECT_FALSE(v->gameObject().activeSelf()) << "the system takes it back 3 s after the throw";
        // A thrown vehicle is off its lane, so the lane and position checks below do not apply to
        // it.
        return;
    }
    EXPECT_FALSE(v->isThrown());
    EXPECT_EQ(v->lane(), c.lane_after);
    EXPECT_NEAR(v->transform().position().x, -3.5f + 3.5f * static_cast<float>(c.lane_after), 1e-3f);
    if (c.side == TrafficSide::Back) {
        // With lane 1's 12 m/s, plain driving would reach 20 + 12 = 32 m after a second. More than
        // 33 m is asked for, so the push has to add distance of its own.
        EXPECT_GT(v->distance(), 20.0f + before * 1.0f + 1.0f) << "knocked forwards as well";
    }
}

// Lane 0 has no neighbour on its left and lane 2 none on its right. The same hit on the right side
// therefore moves a vehicle from lane 2 to lane 1 but throws one in lane 0 off the road.
INSTANTIATE_TEST_SUITE_P(Sides, TrafficHits, ::testing::Values(
    HitCase{"a boosted player smashes it", 1, TrafficSide::Back, TrafficSide::Right, true, -1},
    HitCase{"hit from behind, pushed right", 1, TrafficSide::Back, TrafficSide::Right, false, 2},
    HitCase{"hit from behind, pushed left", 1, TrafficSide::Back, TrafficSide::Left, false, 0},
    HitCase{"hit on its left side it moves right", 0, TrafficSide::Left, TrafficSide::Left, false, 1},
    HitCase{"hit on its right side it moves left", 2, TrafficSide::Right, TrafficSide::Right, false, 1},
    HitCase{"hit on its right side at the road edge it is thrown off", 0, TrafficSide::Right, TrafficSide::Right, false, -1},
    HitCase{"hit from the front nothing changes", 1, TrafficSide::Front, TrafficSide::Left, false, 1}),
    [](const ::testing::TestParamInfo<HitCase>& i) {
        // Test names may hold only letters, digits and underscores, so every other character is
        // replaced. Descriptions have to stay different after that, as duplicate names are
        // rejected. The cast is needed because isalnum is undefined for negative char values.
        std::string n = i.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A street people stand on: vehicles brake for what is on layer 8 in their lane.
constexpr int kWalkerLayer = 8;

// The box is 1.2 m deep, so its near face is 0.6 m before z; the stopping checks subtract that
// 0.6. It reaches from y = -0.5 to 2.5 and so covers the lanes' height of 0.5.
GameObject* standIn(float x, float z, const char* name = "Walker") {
    GameObject* o = GameObject::create(name);
    o->setLayer(kWalkerLayer);
    o->transform().setPosition({x, 1.0f, z});
    o->addComponent<BoxCollider>()->setSize({1.2f, 3.0f, 1.2f});
    return o;
}

TEST_F(Traffic, VehiclesStopShortOfSomeoneInTheirLaneQueueBehindAndDriveOnWhenTheWayIsClear) {
    TrafficSystem* t = road(3, false, 400.0f);
    // The mask holds one bit per layer, so this selects layer 8 and nothing else.
    t->brakeMask = 1 << kWalkerLayer;
    t->stopGap = 2.5f;
    seconds(0.05);
    // Switches off what the system put down by itself, so the pool of three is free for the three
    // placed below and nothing else is on the road.
    for (const auto& v : t->vehicles()) v->gameObject().setActive(false);
    GameObject* walker = standIn(0.0f, 80.0f);
    // Its box starts at x = 6.1 - 0.6 = 5.5, while a 1 m wide car in lane 2 ends at x = 4, which
    // leaves 1.5 m between them.
    GameObject* aside = standIn(3.5f + 2.6f, 40.0f, "OnThePavement"); // beside lane 2, not in it
    TrafficVehicle* first = t->place(1, 30.0f);
    TrafficVehicle* second = t->place(1, 5.0f);
    TrafficVehicle* passer = t->place(2, 20.0f);
    ASSERT_TRUE(first && second && passer);
    seconds(8.0);
    const float half = 0.5f; // the test car's box is 1 m long
    const float firstNose = first->distance() + half;
    EXPECT_LT(firstNose, 80.0f - 0.6f) << "it never touches the one standing in the road";
    // The nose has to end up between 75.9 and 79.4 m: the walker's near face is at 79.4, less the
    // stopGap of 2.5 and 1 m of slack.
    EXPECT_GT(firstNose, 80.0f - 0.6f - 2.5f - 1.0f) << "and stops close to its stopping gap";
    EXPECT_NEAR(first->speed(), 0.0f, 1e-3f);
    // Measured from bumper to bumper, so the 1 m car length is taken off the distance between
    // centres. A standing queue closes up to about stopGap, 2.5 m, not to the minGap of 15 m.
    const float gap = (first->distance() - half) - (second->distance() + half);
    EXPECT_GE(gap, 2.5f - 0.05f) << "the one behind keeps its gap";
    EXPECT_LT(gap, 4.0f);
    // Eight unhindered seconds would give 132 m and the limit is 118, one second less. Braking for
    // the figure at 40 m would leave it far short.
    EXPECT_GT(passer->distance(), 20.0f + 14.0f * 7.0f) << "the next lane and the pavement stop nobody";
    // The way clears: both pull away and are back at the lane's speed.
    walker->setActive(false);
    aside->setActive(false);
    seconds(6.0);
    EXPECT_GT(first->distance(), 80.0f);
    EXPECT_NEAR(first->speed(), 12.0f, 1e-3f);
    // Only 9 of the lane's 12 m/s is asked for, as the second vehicle may still be following the
    // first one's start.
    EXPECT_GT(second->speed(), 9.0f) << "and the one behind follows";
}

TEST_F(Traffic, NoVehicleIsPutDownWhereThePlayerStartsOrOnSomeoneStandingInTheRoad) {
    // Created before road(), so it is already standing there when the system first fills the
    // lanes.
    standIn(0.0f, 100.0f); // lane 1, 100 m along
    TrafficSystem* t = road(30, false, 200.0f, [](TrafficSystem& s) {
        s.brakeMask = 1 << kWalkerLayer;
        s.keepClear = {glm::vec3(-3.5f, 0.0f, 50.0f)}; // lane 0, 50 m along
        s.keepClearRadius = 10.0f;
        s.minGap = 6.0f;
    });
    // A single frame, so the vehicles are checked almost where they were put down, before driving
    // carries them into the clear areas.
    seconds(0.02);
    int active = 0;
    for (const auto& v : t->vehicles()) {
        if (!v->gameObject().activeSelf()) continue;
        ++active;
        const glm::vec3 p = v->transform().position();
        EXPECT_GT(glm::length(glm::vec2(p.x + 3.5f, p.z - 50.0f)), 10.0f) << "kept clear round the start";
        EXPECT_GT(glm::length(glm::vec2(p.x, p.z - 100.0f)), 3.0f) << "not on the one standing there";
    }
    // Guards the checks above, which would pass without testing anything if no vehicle were
    // active.
    EXPECT_GT(active, 15) << "the rest of the streets is busy";
}

TEST_F(Traffic, VehiclesKeptUnderTheSystemAreHiddenWithIt) {
    TrafficSystem* t = road(4, false, 200.0f, [](TrafficSystem& s) { s.vehiclesUnderSystem = true; });
    seconds(0.05);
    int seen = 0;
    for (const auto& v : t->vehicles()) {
        EXPECT_EQ(v->transform().parent(), &t->transform());
        // Adds 1 for each visible vehicle. At least one has to be visible first, or finding them
        // all hidden afterwards would prove nothing.
        seen += v->gameObject().activeInHierarchy();
    }
    EXPECT_GT(seen, 0);
    t->gameObject().setActive(false);
    for (const auto& v : t->vehicles()) EXPECT_FALSE(v->gameObject().activeInHierarchy());
}

TEST_F(Traffic, AThrownVehicleTouchesNothingAndComesBackWholeWhenReused) {
    TrafficSystem* t = road(1, false, 0.0f);
    seconds(0.05);
    TrafficVehicle* v = t->place(1, 10.0f);
    ASSERT_NE(v, nullptr);
    v->DestroyVehicle();
    // Checked without stepping the world, so DestroyVehicle itself has to switch the collider off.
    EXPECT_FALSE(v->getComponent<BoxCollider>()->enabled());
    // The pool holds one vehicle and it is still flying, so place has nothing to give and returns
    // null instead of building another.
    EXPECT_EQ(t->place(0, 0.0f), nullptr) << "still in use while it flies";
    seconds(3.1);
    // Reuse has to undo the throw: the collider comes back on and the thrown flag is cleared.
    TrafficVehicle* again = t->place(0, 40.0f);
    EXPECT_EQ(again, v) << "the same vehicle, reused";
    EXPECT_TRUE(v->getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(v->isThrown());
}

} // namespace
