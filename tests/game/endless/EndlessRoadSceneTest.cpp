// The shipped endless road: a flying phase seen from its own camera on every look of the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/endless/GameplayController.h"
#include "game/endless/PlayerFollowCamera.h"

namespace game::test {
namespace {

TEST(EndlessRoadScene, AFlyingCarsCameraStaysUnderEveryRoofOfTheRoad) {
    if (!eng::Project::loaded()) eng::Project::load();
    GameManager::ResetForTests();
    eng::World world;
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("Endless Mode"));
    world.step(1.0f / 60.0f);
    GameplayController* gc = GameplayController::Instance.get();
    PlayerFollowCamera* rig = PlayerFollowCamera::instance.get();
    ASSERT_TRUE(gc && gc->player && rig);
    // The highest the camera goes in a whole flying phase.
    gc->OnFly();
    float highest = 0.0f;
    for (int i = 0; i < 60 * 3; ++i) {
        world.step(1.0f / 60.0f);
        highest = std::max(highest, rig->transform().position().y);
    }
    EXPECT_GT(highest, 10.0f) << "the flight lifted the camera";
    // A roof between the camera and its car hides the car for the flight (a look can come round
    // on any patch, so every look is checked, shown or not).
    for (int patch = 0; patch < 4; ++patch) {
        const std::string path = "Road/Patch" + std::to_string(patch) + "/Scenery/Tunnel/Roof";
        const eng::GameObject* roof = eng::GameObject::findByPath(path, true);
        ASSERT_NE(roof, nullptr) << path;
        const float underside = roof->transform().position().y - 0.5f * roof->transform().lossyScale().y;
        EXPECT_GT(underside, highest + 0.5f) << path << ": a flying car would be seen through the roof from above";
    }
    EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

} // namespace
} // namespace game::test
