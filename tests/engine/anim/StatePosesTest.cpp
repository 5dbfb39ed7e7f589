// Parts of a rigid figure follow the animator's state: a fixed turn while a state plays, a
// swing that follows the cycle and a parameter, easing in and back to the rest pose.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

// Entries name states of any layer: each is matched in every layer, the first layer playing
// it gives the time, and a state of one layer with the name of another's is told apart by its
// layer (Hold plays in the upper layer only; the base layer's Kick is not the upper's).
TEST(StatePoses, EntriesFollowTheStatesOfEveryLayerAndAnotherController) {
    const char* upper = R"({
      "parameters": [],
      "layers": [{"name": "Base", "defaultState": "Walk", "states": [{"name": "Walk", "length": 1.0}, {"name": "Kick", "length": 1.0}]},
                 {"name": "Upper", "defaultState": "Hold", "states": [{"name": "Rest", "length": 1.0}, {"name": "Hold", "length": 1.0}]}]})";
    Figure f;
    f.anim->setController(AnimatorController::fromJson(nlohmann::json::parse(upper), "Upper"));
    StatePose hold;
    hold.state = "Hold";
    hold.bone = "LegR";
    hold.rotation = {0, 0, 25};
    f.poses->poses.push_back(hold);
    f.run(0.1f);
    struct Case {
        const char* base;
        const char* upperState;
        glm::vec3 offset; // of the leg
    };
    // Walk swings by Forward, which this controller lacks: 0.
    const Case cases[] = {{"Walk", "Hold", {0, 0, 25}}, {"Kick", "Hold", {-80, 0, 25}}, {"Kick", "Rest", {-80, 0, 0}}, {"Walk", "Rest", {0, 0, 0}}};
    for (const Case& c : cases) {
        f.anim->play(c.base, 0);
        f.anim->play(c.upperState, 1);
        const glm::vec3 got = f.poses->targetOffset("LegR");
        EXPECT_NEAR(glm::length(got - c.offset), 0.0f, 1e-4f) << c.base << " and " << c.upperState;
    }
    // Back to the one-layer controller, whose Kick is its second state too but which has no Hold.
    f.anim->setController(AnimatorController::fromJson(nlohmann::json::parse(kController), "Test"));
    f.anim->play("Kick", 0);
    EXPECT_NEAR(glm::length(f.poses->targetOffset("LegR") - glm::vec3(-80, 0, 0)), 0.0f, 1e-4f);
    f.anim->play("Walk", 0);
    EXPECT_NEAR(glm::length(f.poses->targetOffset("LegR")), 0.0f, 1e-4f);
}

// The figure keeps its parts from frame to frame rather than looking each up every frame; a part
// that is destroyed, alone or with its parent, or taken from under the figure and destroyed
// there, must never be turned again (objects made right after it may take its memory), while the
// other parts go on moving.
TEST(StatePoses, APartThatIsDestroyedOrTakenAwayIsNeverTurnedAgain) {
    struct Case {
        const char* what;
        // Loses one part of the figure; returns a part that stays.
        std::function<GameObject*(Figure&, GameObject* hip, GameObject* knee)> lose;
    };
    const Case cases[] = {
        {"the leg destroyed at the end of the frame", [](Figure& f, GameObject*, GameObject* knee) { f.world.destroy(f.leg); return knee; }},
        {"the leg destroyed at once", [](Figure& f, GameObject*, GameObject* knee) { f.world.destroyImmediate(f.leg); return knee; }},
        {"the leg taken from under the figure, then destroyed",
         [](Figure& f, GameObject*, GameObject* knee) {
             f.leg->transform().setParent(nullptr);
             f.run(0.1f);
             f.world.destroyImmediate(f.leg);
             return knee;
         }},
        {"the knee destroyed with its hip", [](Figure& f, GameObject* hip, GameObject*) { f.world.destroyImmediate(hip); return f.leg; }},
    };
    for (const Case& c : cases) {
        Figure f;
        GameObject* hip = GameObject::create("Hip", f.root);
        GameObject* knee = GameObject::create("Knee", hip);
        StatePose bend;
        bend.state = "Walk";
        bend.bone = "Hip/Knee";
        bend.swing = {0, 0, 40};
        bend.scaleBy = "Forward";
        f.poses->poses.push_back(bend);
        f.anim->setFloat("Forward", 1.0f);
        f.run(0.2f);
        GameObject* stays = c.lose(f, hip, knee);
        std::vector<GameObject*> decoys;
        for (int i = 0; i < 8; ++i) decoys.push_back(GameObject::create("Decoy"));
        const glm::quat before = stays->transform().localRotation();
        f.run(0.2f);
        EXPECT_GT(1.0f - std::abs(glm::dot(stays->transform().localRotation(), before)), 1e-6f) << c.what << ": the part that stays moves on";
        for (GameObject* d : decoys)
            EXPECT_EQ(d->transform().localRotation(), glm::quat(1, 0, 0, 0)) << c.what << ": nothing else is turned";
    }
}

// The animator is kept too: destroyed, the figure's parts settle back to their rest pose.
TEST(StatePoses, WithItsAnimatorDestroyedTheFigureSettlesBackToRest) {
    Figure f;
    f.anim->setTrigger("Kick");
    f.run(0.3f);
    ASSERT_LT(f.legPitch(), -70.0f);
    f.world.destroy(f.anim);
    f.run(1.0f);
    EXPECT_NEAR(f.legPitch(), 0.0f, 0.5f);
    EXPECT_NEAR(glm::length(f.poses->targetOffset("LegR")), 0.0f, 1e-6f);
}

} // namespace
