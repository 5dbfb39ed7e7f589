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
#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"
#include "game/endless/GameplayController.h"
#include "game/endless/LaneManager.h"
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

// The camera keeps its line down the middle of the road whatever lane the car takes, so it must
// stand far enough back that the outer lanes are in the picture: on a phone's wide screen the
// car in the leftmost or rightmost lane stays clear of the lane buttons in the bottom corners,
// and on a squarer tablet screen its whole body stays on the screen.
TEST(EndlessRoadScene, TheCarInAnOuterLaneStaysWellInsideThePicture) {
    if (!eng::Project::loaded()) eng::Project::load();
    GameManager::ResetForTests();
    eng::World world;
    ASSERT_TRUE(eng::SceneManager::loadSceneNow("Endless Mode"));
    world.step(1.0f / 60.0f);
    GameplayController* gc = GameplayController::Instance.get();
    LaneManager* lanes = LaneManager::Instance.get();
    ASSERT_TRUE(gc && gc->player && lanes && eng::Camera::main());
    struct Case {
        const char* button;
        int lane;
    } cases[] = {{"LEFT", 0}, {"RIGHT", static_cast<int>(lanes->totalLanes.size()) - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Held across the road: one lane at once, then one every 0.2 s.
        eng::Input::setButton(c.button, true);
        for (int i = 0; i < 60 * 2; ++i) world.step(1.0f / 60.0f);
        eng::Input::setButton(c.button, false);
        for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
        ASSERT_EQ(lanes->currentLane, c.lane);
        const eng::Camera* cam = eng::Camera::main();
        const glm::vec3 car = gc->player->transform().position();
        struct Screen {
            glm::vec2 size;
            float centreFrom, centreTo; // where the car's middle may be, as shares of the width
        } screens[] = {{{1920, 1080}, 0.2f, 0.8f}, {{2340, 1080}, 0.2f, 0.8f}, {{1440, 1080}, 0.1f, 0.9f}};
        for (const Screen& s : screens) {
            SCOPED_TRACE(s.size.x);
            const glm::vec3 middle = cam->worldToScreenPoint(car, s.size);
            ASSERT_GT(middle.z, 0.0f) << "the car is in front of the camera";
            EXPECT_GT(middle.x / s.size.x, s.centreFrom);
            EXPECT_LT(middle.x / s.size.x, s.centreTo);
            // Its sides (a car is about 2 m wide), with the screen's 3 % safe margin.
            for (float side : {-1.1f, 1.1f}) {
                const float x = cam->worldToScreenPoint(car + glm::vec3(side, 0, 0), s.size).x / s.size.x;
                EXPECT_GT(x, 0.03f);
                EXPECT_LT(x, 0.97f);
            }
        }
    }
}

} // namespace
} // namespace game::test
