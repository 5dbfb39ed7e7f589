// The reward rings of every war level of the shipped robot scenes hang in the open: a coin ring
// inside a building on the way to the objective can never be flown or walked through, and its
// coins are lost to the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/SaveFolderFixture.h"
#include "game/core/ShippedScene.h"

namespace {

// The buildings and props ("Default"), which the whole rim keeps clear of, and the ground's
// raised parts ("Ground": decks, ramps), which the ring's middle keeps clear of; a coin ring's
// rim comes down to a hand's breadth over the pavement.
constexpr int kBuildings = 1 << 0;
constexpr int kGround = 1 << 10;
// The rim's reach round the ring's middle, and the room a form needs in the middle.
constexpr float kRim = 1.7f;
constexpr float kMiddle = 0.6f;

class LevelRings : public game::test::SaveFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelRings, EveryRingOfEveryLevelHangsClearOfAnythingSolid) {
    const std::string scene = GetParam();
    eng::World world;
    ASSERT_TRUE(game::test::loadShippedScene(scene));
    eng::Physics::syncTransforms();
    int rings = 0;
    for (int level = 1; level <= 6; ++level) {
        eng::GameObject* list = eng::GameObject::findByPath("Levels/Level" + std::to_string(level) + "/Rings", true);
        ASSERT_NE(list, nullptr) << scene << " level " << level;
        for (eng::GameObject* ring : list->transform().children()) {
            ++rings;
            const glm::vec3 at = ring->transform().position();
            std::vector<eng::Collider*> in = eng::Physics::overlapSphere(at, kRim, kBuildings, eng::QueryTriggerInteraction::Ignore);
            for (eng::Collider* c : eng::Physics::overlapSphere(at, kMiddle, kGround, eng::QueryTriggerInteraction::Ignore)) in.push_back(c);
            for (eng::Collider* c : in)
                ADD_FAILURE() << scene << ": " << ring->path() << " at (" << at.x << ", " << at.y << ", " << at.z << ") lies in "
                              << c->gameObject().path();
        }
    }
    EXPECT_GT(rings, 0) << scene << "'s levels hold rings";
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, LevelRings, ::testing::ValuesIn(game::test::kRobotScenes), game::test::sceneCaseName);

} // namespace
