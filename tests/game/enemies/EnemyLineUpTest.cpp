// The enemy robots of every level of the shipped robot scenes start where they can fight: on
// the navigation mesh and clear of anything solid. A robot placed inside a container stack or a
// building has no path anywhere, so it stands still at full health all level long and a level
// that needs it can only be won by its other robots.
#include <gtest/gtest.h>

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

TEST_P(EnemyLineUp, EveryLevelsRobotsStartOnTheNavigationMeshClearOfAnythingSolid) {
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
            // The robot's body from its knees to its head.
            for (const float up : {0.9f, 1.6f, 2.4f})
                EXPECT_FALSE(eng::Physics::checkSphere(at + glm::vec3(0.0f, up, 0.0f), 0.5f, solid,
                                                       eng::QueryTriggerInteraction::Ignore))
                    << who << " stands inside something solid " << up << " m up";
        }
    }
    EXPECT_GT(robots, 0) << "the scene's levels hold robots";
}

INSTANTIATE_TEST_SUITE_P(Scenes, EnemyLineUp,
                         ::testing::Values(RobotScene{"GamePlayDolphin", 0}, RobotScene{"GamePlayShark", 1},
                                           RobotScene{"GamePlaySubmrine", 2}, RobotScene{"GamePlayJetSki", 3}),
                         [](const ::testing::TestParamInfo<RobotScene>& i) { return std::string(i.param.scene); });

} // namespace
