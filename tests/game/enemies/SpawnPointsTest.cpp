// The enemy spawners of the shipped robot scenes send their enemies from the open: a drone or a
// pursuer that appears inside a building flies out of its wall in full view, and a swimmer or a
// crocodile whose loop runs through a pier or a quay goes through it on every lap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/SaveFolderFixture.h"
#include "game/core/ShippedScene.h"

namespace {

// The buildings and props ("Default") and the ground's raised parts ("Ground").
constexpr int kSolid = (1 << 0) | (1 << 10);

struct SpawnerKind {
    const char* spawner;
    float radius;  // the room the enemy needs round its middle
    float lift;    // its middle over the spawn point (a walker's point is on the ground)
    bool pathed;   // it follows the loop under its spawn point
};

// Round the prefabs' colliders: the drone is 3 m across, the pursuer 5.6 m wing tip to wing
// tip; the swimmer and the crocodile are long and narrow and turn along their loops.
const SpawnerKind kKinds[] = {
    {"DroneEnemySpawner", 2.2f, 0.0f, false},
    {"FlyingEnemySpawner", 3.0f, 0.0f, false},
    {"WaterEnemySpawner", 0.9f, 0.0f, true},
    {"CrocodileEnemySpawner", 0.8f, 1.0f, true},
};

struct Case {
    const char* scene;
    SpawnerKind kind;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const char* scene : game::test::kRobotScenes)
        for (const SpawnerKind& k : kKinds) all.push_back({scene, k});
    return all;
}

std::string testName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.scene) + "_" + info.param.kind.spawner;
}

std::string where(const glm::vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// What solid thing the sphere at `centre` is inside or touches, or an empty string.
std::string solidAt(const glm::vec3& centre, float radius) {
    for (eng::Collider* c : eng::Physics::overlapSphere(centre, radius, kSolid, eng::QueryTriggerInteraction::Ignore))
        return c->gameObject().path();
    return {};
}

class SpawnPoints : public game::test::SaveFolderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SpawnPoints, EveryEnemyStartsInTheOpenAndItsLoopRunsClearOfAnythingSolid) {
    const Case& c = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(c.scene));
    eng::Physics::syncTransforms();
    const std::string spawner = std::string("EnemySpawners/") + c.kind.spawner + "/SpawnPoints";
    eng::GameObject* points = eng::GameObject::findByPath(spawner, true);
    ASSERT_NE(points, nullptr) << c.scene << " has no " << spawner;
    ASSERT_FALSE(points->transform().children().empty()) << c.scene << ": " << spawner << " is empty";
    const glm::vec3 lift(0.0f, c.kind.lift, 0.0f);
    for (eng::GameObject* point : points->transform().children()) {
        const glm::vec3 at = point->transform().position();
        const std::string who = std::string(c.scene) + ": " + point->path() + " at " + where(at);
        const std::string inside = solidAt(at + lift, c.kind.radius);
        EXPECT_TRUE(inside.empty()) << who << " lies inside " << inside;
        if (!c.kind.pathed) continue;
        // The mover heads from the spawn point to the first waypoint and round the loop.
        std::vector<glm::vec3> legs{at};
        if (!point->transform().children().empty())
            for (eng::GameObject* waypoint : point->transform().children().front()->transform().children())
                legs.push_back(waypoint->transform().position());
        ASSERT_GE(legs.size(), 3u) << who << " has no loop to follow";
        legs.push_back(legs[1]);
        for (size_t i = 0; i + 1 < legs.size(); ++i) {
            const glm::vec3 from = legs[i] + lift, to = legs[i + 1] + lift;
            const std::string corner = solidAt(to, c.kind.radius);
            EXPECT_TRUE(corner.empty()) << who << ": waypoint " << i + 1 << " at " << where(to) << " lies inside " << corner;
            for (const eng::RaycastHit& hit : eng::Physics::sphereCastAll(from, c.kind.radius, glm::normalize(to - from),
                                                                          glm::length(to - from), kSolid,
                                                                          eng::QueryTriggerInteraction::Ignore))
                ADD_FAILURE() << who << ": the leg from " << where(from) << " to " << where(to) << " runs through "
                              << hit.gameObject()->path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, SpawnPoints, ::testing::ValuesIn(cases()), testName);

} // namespace
