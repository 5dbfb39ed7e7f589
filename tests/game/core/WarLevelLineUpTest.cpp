// The six war levels of every shipped robot scene, as the scene documents hold them: the robots
// of each level against what its line asks of the player. The career reads as a climb (melee
// robots only in the first two levels, shooting robots from the third), each line names the
// number of kills that wins the level (twice its target in the war levels), and every level
// holds at least one robot more than that, so one lost in a corner never blocks the win.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/core/Cobalt_GameController.h"
#include "game/core/SaveFolderFixture.h"
#include "game/enemies/BaseBehaviour.h"
#include "game/enemies/ShootingBehaviour.h"
#include "game/player/Handler.h"

namespace {

constexpr int kFirstLevelWithShooters = 3;

class WarLevelLineUp : public game::test::SaveFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WarLevelLineUp, EachLevelsRobotsFitItsLineAndTheClimb) {
    const std::string scene = GetParam();
    eng::Project::load();
    eng::World world;
    ASSERT_TRUE(eng::SceneManager::loadSceneFile(eng::Project::sceneFile(scene).string(), scene, eng::Project::buildIndexOf(scene)));
    const auto* controller = eng::GameObject::findObjectOfType<game::Cobalt_GameController>(true);
    const auto* handler = eng::GameObject::findObjectOfType<game::Handler>(true);
    ASSERT_TRUE(controller && handler);
    ASSERT_EQ(controller->Levels.size(), 6u);
    ASSERT_EQ(handler->levelkills.size(), 6u);
    const std::regex destroy("[Dd]estroy ([0-9]+)");
    for (int level = 1; level <= 6; ++level) {
        const std::string at = scene + " level " + std::to_string(level);
        const eng::GameObject* enemies = eng::GameObject::findByPath("Levels/Level" + std::to_string(level) + "/Enemies", true);
        ASSERT_NE(enemies, nullptr) << at;
        int melee = 0, shooters = 0;
        for (const eng::GameObject* robot : enemies->transform().children()) {
            if (robot->getComponent<game::ShootingBehaviour>()) ++shooters;
            else if (robot->getComponent<game::BaseBehaviour>()) ++melee;
        }
        if (level < kFirstLevelWithShooters) EXPECT_EQ(shooters, 0) << at << ": shooting robots come from level 3";
        else EXPECT_GT(shooters, 0) << at << ": shooting robots guard it";
        const int needed = 2 * handler->levelkills[static_cast<size_t>(level - 1)];
        EXPECT_GT(melee + shooters, needed) << at << ": one robot more than the win needs";
        const auto& level_data = controller->Levels[static_cast<size_t>(level - 1)];
        ASSERT_FALSE(level_data.Objectives.empty()) << at;
        const std::string& line = level_data.Objectives[0].Instruction;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, destroy)) << at << ": the line says how many to destroy: " << line;
        EXPECT_EQ(std::stoi(m[1].str()), needed) << at << ": " << line;
        // A line that asks for that many "of them" after naming the shooting robots asks for
        // more than the level has when the melee robots are left out.
        if (line.find("Shooting robots") != std::string::npos && line.find(" of them") != std::string::npos) {
            EXPECT_GE(shooters, needed) << at << ": " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, WarLevelLineUp,
                         ::testing::Values("GamePlayDolphin", "GamePlayShark", "GamePlaySubmrine", "GamePlayJetSki"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
