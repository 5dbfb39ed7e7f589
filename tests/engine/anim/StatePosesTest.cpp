// Parts of a rigid figure follow the animator's state: a fixed turn while a state plays, a
// swing that follows the cycle and a parameter, easing in and back to the rest pose.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/StatePoses.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

using namespace eng;

namespace {

const char* kController = R"({
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Kick", "type": "trigger"}],
  "layers": [{"name": "Base", "defaultState": "Walk",
    "states": [{"name": "Walk", "length": 1.0}, {"name": "Kick", "length": 0.5, "loop": false}],
    "transitions": [{"from": "Walk", "to": "Kick", "conditions": [{"parameter": "Kick", "mode": "if"}]},
                    {"from": "Kick", "to": "Walk", "exitTime": 1.0}]}]})";

struct Figure {
    World world;
    GameObject* root = GameObject::create("Robot");
    GameObject* leg = GameObject::create("LegR", root);
    Animator* anim = root->addComponent<Animator>();
    StatePoses* poses = root->addComponent<StatePoses>();

    Figure() {
        anim->setController(AnimatorController::fromJson(nlohmann::json::parse(kController), "Test"));
        leg->transform().setLocalRotation(math::eulerToQuat({0, 10, 0}));
        StatePose kick;
        kick.state = "Kick";
        kick.bone = "LegR";
        kick.rotation = {-80, 0, 0};
        StatePose walk;
        walk.state = "Walk";
        walk.bone = "LegR";
        walk.swing = {30, 0, 0};
        walk.scaleBy = "Forward";
        poses->poses = {kick, walk};
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.step(1.0f / 60);
    }
    // The leg's turn away from its rest pose, about x, in degrees.
    float legPitch() const {
        glm::quat rest = math::eulerToQuat({0, 10, 0});
        glm::vec3 e = math::quatToEuler(glm::inverse(rest) * leg->transform().localRotation());
        return e.x > 180.0f ? e.x - 360.0f : e.x;
    }
};

TEST(StatePoses, AKickTurnsThePartAndItSettlesBackAfterwards) {
    Figure f;
    f.run(0.2f);
    EXPECT_NEAR(f.legPitch(), 0.0f, 0.01f) << "standing still (Forward 0) the walk swing is zero";
    f.anim->setTrigger("Kick");
    f.run(0.3f);
    EXPECT_LT(f.legPitch(), -70.0f);
    f.run(1.0f);
    EXPECT_NEAR(f.legPitch(), 0.0f, 0.5f);
}

TEST(StatePoses, TheWalkSwingFollowsTheCycleAndScalesWithTheParameter) {
    Figure f;
    f.anim->setFloat("Forward", 1.0f);
    f.poses->blendSpeed = 1000.0f; // follow at once: only the pose itself is checked here
    f.world.step(1.0f / 60);
    float lo = 0.0f, hi = 0.0f;
    for (int i = 0; i < 60; ++i) {
        f.world.step(1.0f / 60);
        lo = std::min(lo, f.legPitch());
        hi = std::max(hi, f.legPitch());
    }
    EXPECT_NEAR(hi, 30.0f, 1.0f);
    EXPECT_NEAR(lo, -30.0f, 1.0f);
    f.anim->setFloat("Forward", 0.5f);
    hi = 0.0f;
    for (int i = 0; i < 60; ++i) {
        f.world.step(1.0f / 60);
        hi = std::max(hi, f.legPitch());
    }
    EXPECT_NEAR(hi, 15.0f, 1.0f);
}

TEST(StatePoses, AMissingPartIsOneErrorAndTheOthersStillMove) {
    Figure f;
    StatePose ghost;
    ghost.state = "Kick";
    ghost.bone = "Tail";
    ghost.rotation = {10, 0, 0};
    f.poses->poses.push_back(ghost);
    LogCapture cap;
    f.anim->setTrigger("Kick");
    f.run(0.3f);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.mentions(LogLevel::Error, "no part 'Tail'"));
    EXPECT_LT(f.legPitch(), -70.0f);
}

} // namespace
