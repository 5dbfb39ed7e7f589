// The trees and palms of the shipped robot scenes stand in the way: a robot, a car or a bike
// that runs into one stops at its trunk, and a robot's head and shoulders stop at the wide lower
// part of a tree's crown instead of passing through the leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/core/SaveFolderFixture.h"

namespace {

struct SceneTrees {
    const char* scene;
    const char* kind; // a part of the name every such trunk carries
    bool crown;       // a cone of leaves over the trunk that a robot's head reaches
};

const SceneTrees kScenes[] = {
    {"GamePlayDolphin", "Tree", true},
    {"GamePlayShark", "Pine", true},
    {"GamePlayJetSki", "Palm", false},
};

std::string testName(const ::testing::TestParamInfo<SceneTrees>& info) {
    return std::string(info.param.scene) + "_" + info.param.kind + (info.param.crown ? "_TrunkAndCrown" : "_Trunk");
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Does a level ray at `height` above the tree's foot, from four sides, meet the tree?
bool stopsRaysAt(const eng::GameObject& trunk, const eng::GameObject* crown, float height, std::string& missed) {
    // The unit cylinder runs from -1 to 1 along its axis: its foot is the bottom disc's middle
    // (off the trunk's middle for a palm that leans).
    const glm::vec3 foot = trunk.transform().transformPoint({0.0f, -1.0f, 0.0f});
    const glm::vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    constexpr float kFrom = 3.0f;
    for (const glm::vec3& side : sides) {
        const glm::vec3 origin = foot + glm::vec3(0, height, 0) + side * kFrom;
        bool met = false;
        for (const eng::RaycastHit& hit : eng::Physics::raycastAll(origin, -side, 2.0f * kFrom))
            if (hit.gameObject() == &trunk || (crown && hit.gameObject() == crown)) met = true;
        if (!met) {
            missed = trunk.name() + " at " + std::to_string(height) + " m from the side (" + std::to_string(side.x) + ", " +
                     std::to_string(side.z) + ")";
            return false;
        }
    }
    return true;
}

class SceneryColliders : public game::test::SaveFolderTest, public ::testing::WithParamInterface<SceneTrees> {};

TEST_P(SceneryColliders, EveryTreeStopsWhatRunsIntoIt) {
    const SceneTrees& p = GetParam();
    eng::Project::load();
    eng::World world;
    ASSERT_TRUE(eng::SceneManager::loadSceneFile(eng::Project::sceneFile(p.scene).string(), p.scene, eng::Project::buildIndexOf(p.scene)));
    eng::Physics::syncTransforms();
    int trees = 0;
    std::vector<eng::GameObject*> trunks;
    for (eng::MeshRenderer* m : eng::GameObject::findObjectsOfType<eng::MeshRenderer>(true)) {
        const std::string name = m->gameObject().name();
        if (endsWith(name, "Trunk") && name.find(p.kind) != std::string::npos) trunks.push_back(&m->gameObject());
    }
    for (eng::GameObject* trunk : trunks) {
        const std::string base = trunk->name().substr(0, trunk->name().size() - 5);
        const eng::GameObject* crown = nullptr;
        if (eng::Transform* parent = trunk->transform().parent())
            for (eng::GameObject* sibling : parent->children())
                if (sibling->name() == base + "Crown") crown = sibling;
        ++trees;
        std::string missed;
        EXPECT_TRUE(stopsRaysAt(*trunk, crown, 0.5f, missed)) << p.scene << ": a wheel's height passes through " << missed;
        if (p.crown) {
            EXPECT_TRUE(stopsRaysAt(*trunk, crown, 2.8f, missed)) << p.scene << ": a robot's shoulders pass through " << missed;
        }
    }
    EXPECT_GT(trees, 0) << p.scene << " has no trunk named with " << p.kind;
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, SceneryColliders, ::testing::ValuesIn(kScenes), testName);

} // namespace
