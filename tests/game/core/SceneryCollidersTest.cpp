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
#include "engine/physics/Collider.h"
#include "game/core/SaveFolderFixture.h"
#include "game/core/ShippedScene.h"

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

namespace {

// A solid drum of the scenery (a fountain's rim, a fuel tank, an island) is solid where it is
// drawn: a form stands on its top, not sunk into it, and runs into its side at every height,
// not under a tank's lower half.
class DrumColliders : public game::test::SaveFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DrumColliders, EveryDrumIsSolidFromItsFootToItsTop) {
    const std::string scene = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(scene));
    eng::Physics::syncTransforms();
    for (eng::MeshRenderer* m : eng::GameObject::findObjectsOfType<eng::MeshRenderer>(true)) {
        eng::GameObject& drum = m->gameObject();
        if (m->primitive != eng::Primitive::Cylinder || !drum.getComponent<eng::Collider>()) continue;
        // The unit cylinder runs from -1 to 1 along its axis, 0.5 round it.
        const eng::Transform& t = drum.transform();
        const glm::vec3 foot = t.transformPoint({0.0f, -1.0f, 0.0f}), top = t.transformPoint({0.0f, 1.0f, 0.0f});
        const float radius = 0.5f * t.lossyScale().x;
        const std::string who = scene + ": " + drum.path();
        eng::RaycastHit hit;
        bool landed = false;
        for (const eng::RaycastHit& h : eng::Physics::raycastAll(top + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f))
            if (h.gameObject() == &drum) {
                hit = h;
                landed = true;
                break;
            }
        ASSERT_TRUE(landed) << who << " is not met from above";
        EXPECT_NEAR(hit.point.y, top.y, 0.05f) << who << " is solid only below its drawn top";
        for (const float share : {0.1f, 0.5f, 0.9f}) {
            const glm::vec3 at = glm::mix(foot, top, share) + glm::vec3(radius + 2.0f, 0, 0);
            bool met = false;
            for (const eng::RaycastHit& h : eng::Physics::raycastAll(at, {-1, 0, 0}, radius + 2.0f))
                if (h.gameObject() == &drum) met = true;
            EXPECT_TRUE(met) << who << " lets a form through its side " << share * 100 << " % of the way up";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, DrumColliders, ::testing::ValuesIn(game::test::kRobotScenes), game::test::sceneCaseName);

} // namespace
