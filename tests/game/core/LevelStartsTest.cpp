// Every war level of the shipped robot scenes starts with the robot facing the way it has to
// go: along the first stretch of the walk to the level's objective. A level whose objective
// lies over a canal starts facing the bridge, not the canal's railing straight ahead, and no
// level starts facing a building close ahead. The bike
// the level offers waits behind the start in the open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/SaveFolderFixture.h"
#include "game/core/ShippedScene.h"

namespace {

// How far off the first stretch of the way a start may face, in degrees: a player who walks
// straight ahead still goes the right way.
constexpr float kTurn = 30.0f;
// The first stretch is where the way is this far from the start (or its end, if nearer).
constexpr float kStretch = 12.0f;

class LevelStarts : public game::test::SaveFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelStarts, EveryLevelStartsFacingTheFirstStretchOfItsWayToTheObjective) {
    const std::string scene = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(scene));
    eng::NavMesh::current().build();
    ASSERT_TRUE(eng::NavMesh::current().isBuilt());
    for (int level = 1; level <= 6; ++level) {
        const std::string who = scene + " level " + std::to_string(level);
        eng::GameObject* start = eng::GameObject::findByPath("PlayerSpawns/Level" + std::to_string(level), true);
        eng::GameObject* goal = eng::GameObject::findByPath("Levels/Level" + std::to_string(level) + "/Objective", true);
        ASSERT_TRUE(start && goal) << who;
        const auto from = eng::NavMesh::current().samplePosition(start->transform().position(), 1.0f);
        const auto to = eng::NavMesh::current().samplePosition(goal->transform().position(), 4.0f);
        ASSERT_TRUE(from && to) << who << ": the start and the objective lie on the navigation mesh";
        const auto path = eng::NavMesh::current().findPath(*from, *to);
        ASSERT_FALSE(path.empty()) << who << " has no way to its objective";
        // The point where the way first gets kStretch metres from the start.
        glm::vec3 ahead = path.back();
        glm::vec3 prev = *from;
        for (const glm::vec3& corner : path) {
            const float d = glm::length(glm::vec2(corner.x - from->x, corner.z - from->z));
            if (d >= kStretch) {
                const float p = glm::length(glm::vec2(prev.x - from->x, prev.z - from->z));
                ahead = glm::mix(prev, corner, (kStretch - p) / (d - p));
                break;
            }
            prev = corner;
        }
        const glm::vec3 facing = start->transform().forward();
        const float want = std::atan2(ahead.x - from->x, ahead.z - from->z);
        float off = std::abs(glm::degrees(want - std::atan2(facing.x, facing.z)));
        if (off > 180.0f) off = 360.0f - off;
        EXPECT_LT(off, kTurn) << who << " starts facing " << off << " degrees off the first stretch of its way";
    }
}

// Nothing stands across the start's view close ahead: a level that starts facing a house wall
// (its way running round the house) starts looking down the lane instead.
TEST_P(LevelStarts, EveryLevelStartsWithNoBuildingCloseAhead) {
    const std::string scene = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(scene));
    eng::Physics::syncTransforms();
    constexpr int kBuildings = 1 << 0;
    constexpr float kView = 40.0f; // about what the robot's camera shows of the street ahead
    for (int level = 1; level <= 6; ++level) {
        const std::string who = scene + " level " + std::to_string(level);
        eng::GameObject* start = eng::GameObject::findByPath("PlayerSpawns/Level" + std::to_string(level), true);
        eng::GameObject* goal = eng::GameObject::findByPath("Levels/Level" + std::to_string(level) + "/Objective", true);
        ASSERT_TRUE(start && goal) << who;
        const glm::vec3 eye = start->transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
        glm::vec3 toGoal = goal->transform().position() - eye;
        toGoal.y = 0.0f;
        eng::RaycastHit hit;
        const float reach = std::min(kView, glm::length(toGoal));
        if (eng::Physics::raycast(eye, start->transform().forward(), &hit, reach, kBuildings, eng::QueryTriggerInteraction::Ignore))
            ADD_FAILURE() << who << " starts facing " << hit.collider->gameObject().path() << " " << hit.distance << " m ahead";
    }
}

// The bike waits behind each level's start, off the way: clear of the buildings and props round
// it, so that it is not drawn half inside a wall or a tank and can be walked into from any side.
TEST_P(LevelStarts, EveryLevelsBikeWaitsInTheOpen) {
    const std::string scene = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(scene));
    eng::Physics::syncTransforms();
    constexpr int kBuildings = 1 << 0;
    for (int level = 1; level <= 6; ++level) {
        eng::GameObject* spot = eng::GameObject::findByPath("Levels/Level" + std::to_string(level) + "/BikeSpot", true);
        ASSERT_NE(spot, nullptr) << scene << " level " << level;
        // The bike's body, 2 m long, and room to walk up to it.
        const glm::vec3 at = spot->transform().position() + glm::vec3(0.0f, 0.9f, 0.0f);
        for (eng::Collider* c : eng::Physics::overlapSphere(at, 1.5f, kBuildings, eng::QueryTriggerInteraction::Ignore))
            ADD_FAILURE() << scene << " level " << level << ": the bike at (" << at.x << ", " << at.z << ") stands in " << c->gameObject().path();
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, LevelStarts, ::testing::ValuesIn(game::test::kRobotScenes), game::test::sceneCaseName);

} // namespace
