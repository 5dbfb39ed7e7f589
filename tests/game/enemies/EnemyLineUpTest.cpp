// The enemy robots of every level of the shipped robot scenes start where they can fight: on
// the navigation mesh and clear of anything solid. A robot placed inside a container stack or a
// building has no path anywhere, so it stands still at full health all level long and a level
// that needs it can only be won by its other robots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/enemies/BaseBehaviour.h"
#include "ShippedWarLevel.h"

namespace {

using game::test::RobotScene;

class EnemyLineUp : public ::testing::TestWithParam<RobotScene> {};

TEST_P(EnemyLineUp, EveryLevelsRobotsStartOnTheNavigationMeshClearOfAnythingSolidWithAWayToThePlayer) {
    // The scene keeps only the level it plays, so each level is loaded in turn.
    int robots = 0;
    for (int level = 1; level <= 6; ++level) {
        game::test::startWarLevel(GetParam(), level);
        eng::World world;
        ASSERT_TRUE(eng::SceneManager::loadSceneNow(GetParam().scene));
        world.step(1.0f / 60.0f);
        ASSERT_TRUE(eng::NavMesh::current().isBuilt());
        eng::GameObject* enemies = eng::GameObject::findByPath("Levels/Level" + std::to_string(level) + "/Enemies", false);
        ASSERT_NE(enemies, nullptr) << "level " << level;
        // The player starts the level here (the objective itself may stand on a statue's base).
        eng::GameObject* start = eng::GameObject::findByPath("PlayerSpawns/Level" + std::to_string(level), false);
        ASSERT_NE(start, nullptr) << "level " << level;
        const auto goal = eng::NavMesh::current().samplePosition(start->transform().position(), 1.0f);
        ASSERT_TRUE(goal.has_value()) << "level " << level << "'s start lies on the navigation mesh";
        // The buildings and props ("Default") and the ground's raised parts ("Ground").
        const int solid = (1 << 0) | (1 << 10);
        for (game::BaseBehaviour* robot : enemies->getComponentsInChildren<game::BaseBehaviour>(true)) {
            ++robots;
            const glm::vec3 at = robot->transform().position();
            const std::string who = robot->gameObject().path() + " at (" + std::to_string(at.x) + ", " + std::to_string(at.z) + ")";
            const auto onMesh = eng::NavMesh::current().samplePosition(at, 2.0f);
            EXPECT_TRUE(onMesh.has_value()) << who << " has no navigation mesh within 2 m";
            if (onMesh) {
                EXPECT_LT(glm::length(glm::vec2(onMesh->x - at.x, onMesh->z - at.z)), 0.5f) << who << " stands off the navigation mesh";
            }
            // On a piece of the mesh of its own (a roof, a pier cut off) it would never reach
            // the player.
            const auto path = eng::NavMesh::current().findPath(at, *goal);
            EXPECT_TRUE(!path.empty() && glm::length(path.back() - *goal) < 1.0f) << who << " has no way to where the player starts";
            // The robot's body from its knees to its head.
            for (const float up : {0.9f, 1.6f, 2.4f})
                EXPECT_FALSE(eng::Physics::checkSphere(at + glm::vec3(0.0f, up, 0.0f), 0.5f, solid,
                                                       eng::QueryTriggerInteraction::Ignore))
                    << who << " stands inside something solid " << up << " m up";
        }
    }
    EXPECT_GT(robots, 0) << "the scene's levels hold robots";
}

// The submarine base's canal parts its levels' robots from the player: they come over its two
// bridges, up a ramp from each bank, along the deck and down the other ramp.
TEST(EnemyLineUpCanal, TheRobotsWalkOverEachBridgeFromBankToBank) {
    game::test::startWarLevel({"GamePlaySubmrine", 2}, 2);
    eng::World world;
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("GamePlaySubmrine"));
    world.step(1.0f / 60.0f);
    for (const float z : {-60.0f, 10.0f}) {
        const auto west = eng::NavMesh::current().samplePosition(glm::vec3(-40.0f, -238.0f, z), 1.0f);
        const auto east = eng::NavMesh::current().samplePosition(glm::vec3(40.0f, -238.0f, z), 1.0f);
        ASSERT_TRUE(west && east) << "both banks by the bridge at z " << z << " are walkable";
        const auto path = eng::NavMesh::current().findPath(*west, *east);
        ASSERT_FALSE(path.empty()) << "bridge at z " << z;
        EXPECT_LT(glm::length(path.back() - *east), 1.0f) << "the way over the bridge at z " << z << " reaches the far bank";
        for (const glm::vec3& corner : path)
            EXPECT_LT(std::abs(corner.z - z), 5.0f) << "the way keeps to the bridge at z " << z << ", not round a building on its ramp";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, EnemyLineUp,
                         ::testing::Values(RobotScene{"GamePlayDolphin", 0}, RobotScene{"GamePlayShark", 1},
                                           RobotScene{"GamePlaySubmrine", 2}, RobotScene{"GamePlayJetSki", 3}),
                         [](const ::testing::TestParamInfo<RobotScene>& i) { return std::string(i.param.scene); });

} // namespace
