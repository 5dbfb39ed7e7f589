// Where the forms' cameras of the shipped robot scenes and the tutorial sit: the robot's about
// 6 m behind and 3 m above it with a field of view near 60 degrees, close enough to read the
// fight and far enough to see the robots round it; the vehicles, the drone and the water and
// flying forms are faster and wider, so theirs sit a little farther back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kit/DroneFlight.h"
#include "engine/kit/FollowCamera.h"
#include "engine/scene3d/Camera.h"
#include "game/core/SaveFolderFixture.h"
#include "game/core/ShippedScene.h"

namespace {

const char* const kScenes[] = {"GamePlayDolphin", "GamePlayShark", "GamePlaySubmrine", "GamePlayJetSki", "GamePlayTutorial"};
const char* const kFartherBack[] = {"CarCamera", "BikeCamera", "DroneCamera", "CrocodileCamera", "FlyingCamera", "DolphinCamera"};

// The camera's offset from its form: behind (along -z of the form) and above.
glm::vec3 offsetOf(eng::GameObject& camera) {
    if (auto* follow = camera.getComponent<eng::FollowCamera>()) return follow->offset;
    if (auto* drone = camera.getComponent<eng::DroneChaseCamera>()) return drone->thirdPersonOffset;
    ADD_FAILURE() << camera.path() << " follows no form";
    return glm::vec3(0.0f);
}

class FormCameras : public game::test::SaveFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FormCameras, TheRobotsCameraSitsSixMetresBackAndThreeUpAndTheFasterFormsSitFartherBack) {
    const std::string scene = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(scene));
    eng::GameObject* robot = eng::GameObject::findByPath("PlayerCameras/RobotCamera", true);
    ASSERT_NE(robot, nullptr) << scene;
    const glm::vec3 robotOffset = offsetOf(*robot);
    EXPECT_NEAR(-robotOffset.z, 6.0f, 0.5f) << scene << ": the robot's camera is " << -robotOffset.z << " m behind it";
    EXPECT_NEAR(robotOffset.y, 3.0f, 0.5f) << scene << ": the robot's camera is " << robotOffset.y << " m above it";
    for (eng::GameObject* camera : robot->transform().parent()->children()) {
        const auto* lens = camera->getComponent<eng::Camera>();
        ASSERT_NE(lens, nullptr) << camera->path();
        EXPECT_NEAR(lens->fieldOfView, 60.0f, 5.0f) << scene << ": " << camera->path();
    }
    for (const char* name : kFartherBack) {
        eng::GameObject* camera = eng::GameObject::findByPath(std::string("PlayerCameras/") + name, true);
        ASSERT_NE(camera, nullptr) << scene << " has no " << name;
        const float back = -offsetOf(*camera).z;
        EXPECT_GT(back, -robotOffset.z + 0.5f) << scene << ": " << name << " is " << back << " m back, not farther than the robot's";
        EXPECT_LT(back, -robotOffset.z + 8.0f) << scene << ": " << name << " is " << back << " m back, far off its form";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, FormCameras, ::testing::ValuesIn(kScenes), game::test::sceneCaseName);

} // namespace
