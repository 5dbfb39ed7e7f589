// The street traffic of the shipped cities: every lane runs clear of the buildings, ramps and
// anything else solid from one end to the other, and the scene builds its pools (and its
// navigation mesh) without a complaint.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/physics/Physics.h"
#include "ShippedWarLevel.h"

namespace {

struct City {
    game::test::RobotScene where;
    int streets;
};

class StreetTraffic : public ::testing::TestWithParam<City> {};

TEST_P(StreetTraffic, EveryLaneRunsClearOfAnythingSolidAndEveryStreetHasItsCars) {
    game::test::startWarLevel(GetParam().where, 1);
    eng::World world;
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::loadSceneNow(GetParam().where.scene));
    world.step(1.0f / 60.0f);
    EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);

    eng::GameObject* container = eng::GameObject::findByPath("TrafficCarsContainer", true);
    ASSERT_NE(container, nullptr);
    const auto systems = container->getComponentsInChildren<eng::TrafficSystem>(true);
    EXPECT_EQ(static_cast<int>(systems.size()), GetParam().streets);
    // Solid things a car would drive through: the buildings and props ("Default") and the
    // ground's raised parts ("Ground": pavements, ramps, quays). The road itself lies lower.
    const int solid = (1 << 0) | (1 << 10);
    for (const eng::TrafficSystem* t : systems) {
        EXPECT_EQ(static_cast<int>(t->vehicles().size()), t->poolSize) << t->gameObject().path();
        EXPECT_GT(t->activeCount(), 0) << t->gameObject().path() << " has cars out";
        EXPECT_GT(t->laneLength, 100.0f);
        for (int lane = 0; lane < t->laneCount(); ++lane)
            for (float d = 0.0f; d <= t->laneLength; d += 2.0f) {
                // The car's half width, from just over the road to its roof.
                const glm::vec3 p = t->lanePoint(lane, d) + glm::vec3(0.0f, 0.4f, 0.0f);
                ASSERT_FALSE(eng::Physics::checkSphere(p, 0.9f, solid, eng::QueryTriggerInteraction::Ignore))
                    << t->gameObject().path() << " lane " << lane << " runs into something " << d << " m along, at (" << p.x
                    << ", " << p.z << ")";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, StreetTraffic, ::testing::Values(
    City{{"GamePlayDolphin", 0}, 3}, City{{"GamePlayShark", 1}, 2}, City{{"GamePlayJetSki", 3}, 3}),
    [](const ::testing::TestParamInfo<City>& i) { return std::string(i.param.where.scene); });

} // namespace
