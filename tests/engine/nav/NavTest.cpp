#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace eng;

TEST(NavAgent, ReachesADestinationAroundAnObstacle) {
    World w;
    ASSERT_TRUE(SceneManager::loadSceneFile(RS_TEST_FIXTURES "/nav/Yard.json", "Yard", -1));
    ASSERT_TRUE(NavMesh::current().isBuilt());
    EXPECT_EQ(NavMesh::current().settings().agentRadius, 0.5f);
    GameObject* walker = GameObject::find("Walker");
    auto* agent = walker->getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({8, 0, 0}));
    ASSERT_GE(agent->path().size(), 3u) << "a straight line would go through the wall";
    float longest = 0.0f;
    for (const auto& c : agent->path()) longest = std::max(longest, std::fabs(c.z));
    EXPECT_GT(longest, 5.0f) << "round the end of the wall";
    float start = agent->remainingDistance();
    EXPECT_GT(start, 16.0f);
    bool crossedWall = false;
    for (int i = 0; i < 300 && agent->remainingDistance() > 0.0f; ++i) {
        w.step(1.0f / 60);
        glm::vec3 p = walker->transform().position();
        if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 5.0f) crossedWall = true;
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_NEAR(walker->transform().position().x, 8.0f, 0.05f);
    EXPECT_NEAR(walker->transform().position().z, 0.0f, 0.05f);
    // Its kinematic body went along: a ray finds it at the goal.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({8, 0.5f, -5}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.gameObject(), walker);
    // Stopped agents keep still.
    agent->setDestination({-8, 0, 0});
    agent->isStopped = true;
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    EXPECT_NEAR(walker->transform().position().x, 8.0f, 0.05f);
}

TEST(NavMesh, NearestPointWithinARadius) {
    World w;
    ASSERT_TRUE(SceneManager::loadSceneFile(RS_TEST_FIXTURES "/nav/Yard.json", "Yard", -1));
    NavMesh& mesh = NavMesh::current();
    auto onFloor = mesh.samplePosition({3, 1.5f, 3}, 2.0f);
    ASSERT_TRUE(onFloor.has_value());
    EXPECT_NEAR(onFloor->y, 0.0f, 0.3f);
    EXPECT_NEAR(onFloor->x, 3.0f, 0.3f);
    EXPECT_FALSE(mesh.samplePosition({3, 5, 3}, 2.0f).has_value()) << "too high above";
    EXPECT_FALSE(mesh.samplePosition({40, 0, 0}, 2.0f).has_value()) << "off the yard";
    // On top of the wall is no floor (too narrow for the agent); the nearest point is beside it.
    auto nearWall = mesh.samplePosition({0, 0, 0}, 1.5f);
    ASSERT_TRUE(nearWall.has_value());
    EXPECT_GE(std::fabs(nearWall->x), 0.95f);
}

TEST(NavMesh, NoWalkableAreaIsOneErrorAndAgentsStayPut) {
    World w;
    GameObject* post = GameObject::create("Post");
    post->addComponent<BoxCollider>()->setSize({0.3f, 3, 0.3f});
    GameObject* walker = GameObject::create("Walker");
    walker->transform().setPosition({0, 3, 0});
    auto* agent = walker->addComponent<NavMeshAgent>();
    LogCapture cap;
    NavMesh::current().requestBuild({});
    EXPECT_FALSE(agent->setDestination({5, 0, 0}));
    for (int i = 0; i < 10; ++i) w.step(0.1f);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.mentions("Navigation mesh: no walkable area"));
    EXPECT_EQ(walker->transform().position(), glm::vec3(0, 3, 0));
    EXPECT_FALSE(NavMesh::current().samplePosition({0, 3, 0}, 5.0f).has_value());
}

TEST(NavMesh, AnAgentWithoutABodyLeavesNoHoleWhereItStands) {
    World w;
    GameObject* floor = GameObject::create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({20, 1, 20});
    // A walker whose collider is plain (no rigid body), as the enemy robots are.
    GameObject* walker = GameObject::create("Walker");
    walker->addComponent<BoxCollider>()->setSize({2, 3, 2});
    walker->transform().setPosition({0, 1.5f, 0});
    auto* agent = walker->addComponent<NavMeshAgent>();
    NavMesh::current().requestBuild({});
    auto under = NavMesh::current().samplePosition({0, 0, 0}, 0.3f);
    ASSERT_TRUE(under.has_value()) << "the floor under the walker is walkable";
    EXPECT_TRUE(agent->setDestination({6, 0, 6}));
}

// A collider a hundred thousand kilometres deep (or wide) under a small yard: the mesh keeps to
// the area round the rest of the scene, says so, and is built at once instead of overflowing
// the heightfield or taking minutes.
TEST(NavMesh, AHugeColliderIsCutToTheAreaRoundTheSceneAndTheYardStaysWalkable) {
    for (glm::vec3 huge : {glm::vec3(4, 2e8f, 4), glm::vec3(2e7f, 1, 4)}) {
        SCOPED_TRACE(huge.x > 1e6f ? "wide" : "deep");
        World w;
        for (int i = 0; i < 4; ++i) {
            GameObject* floor = GameObject::create("Floor" + std::to_string(i));
            floor->transform().setPosition({i * 10.0f, -0.5f, 0});
            floor->addComponent<BoxCollider>()->setSize({10, 1, 10});
        }
        GameObject* pit = GameObject::create("Pit");
        pit->transform().setPosition({-30, -huge.y / 2, 0});
        pit->addComponent<BoxCollider>()->setSize(huge);
        LogCapture cap;
        ASSERT_TRUE(NavMesh::current().build({}));
        EXPECT_TRUE(cap.mentions(LogLevel::Warning, "reach far beyond the playable area"));
        auto onFloor = NavMesh::current().samplePosition({15, 0.5f, 0}, 2.0f);
        ASSERT_TRUE(onFloor.has_value());
        EXPECT_NEAR(onFloor->y, 0.0f, 0.3f);
    }
}

namespace {

// A bare floor of 40 x 40 m with a navigation mesh, and n walkers on a ring round its middle.
std::vector<NavMeshAgent*> ringOfWalkers(int n, float ring) {
    GameObject* floor = GameObject::create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({40, 1, 40});
    NavMesh::current().requestBuild({});
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        GameObject* walker = GameObject::create("Walker" + std::to_string(i));
        walker->transform().setPosition({ring * std::sin(a), 0, ring * std::cos(a)});
        auto* agent = walker->addComponent<NavMeshAgent>();
        agent->speed = 3.5f;
        agents.push_back(agent);
    }
    return agents;
}

float closestPair(const std::vector<NavMeshAgent*>& agents) {
    float closest = 1e9f;
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j) {
            glm::vec3 d = agents[i]->transform().position() - agents[j]->transform().position();
            closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
        }
    return closest;
}

} // namespace

// Thirty walkers sent to one point: each path ends there, so on their own they would all stand
// on it; as a crowd they gather round it, side by side.
TEST(NavCrowd, WalkersSentToOnePointGatherRoundItWithoutStandingInsideEachOther) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(30, 12.0f);
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->setDestination({0, 0, 0}));
    for (int i = 0; i < 600; ++i) w.step(1.0f / 60);
    const float radii = agents[0]->radius + agents[1]->radius;
    EXPECT_GE(closestPair(agents), 0.9f * radii);
    // They did come: thirty walkers a metre wide fill a disc of about three metres round it.
    for (NavMeshAgent* a : agents) {
        glm::vec3 p = a->transform().position();
        EXPECT_LT(std::sqrt(p.x * p.x + p.z * p.z), 5.0f) << a->gameObject().name();
    }
}

// Two walkers put on the same spot by hand are pushed apart at once, even standing still; while
// time stands, nobody moves.
TEST(NavCrowd, WalkersPutOnOneSpotArePushedApartButNotWhileTimeStands) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(2, 5.0f);
    w.step(1.0f / 60);
    agents[0]->transform().setPosition({0.1f, 0, 0});
    agents[1]->transform().setPosition({-0.1f, 0, 0});
    w.clock().timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    EXPECT_NEAR(closestPair(agents), 0.2f, 1e-4f);
    w.clock().timeScale = 1.0f;
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    EXPECT_GE(closestPair(agents), 0.9f * (agents[0]->radius + agents[1]->radius));
    // Apart, not thrown: each stays near where it was put.
    EXPECT_LT(std::fabs(agents[0]->transform().position().x), 1.5f);
}

// A walker moved by hand mid-way walks on from where it was put, not from where the crowd last
// had it.
TEST(NavCrowd, AWalkerMovedByHandWalksOnFromWhereItWasPut) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(1, 10.0f); // starts at (0, 0, 10)
    NavMeshAgent* a = agents[0];
    ASSERT_TRUE(a->setDestination({0, 0, -10}));
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    a->transform().setPosition({5, 0, 0});
    ASSERT_TRUE(a->setDestination({5, 0, -10}));
    w.step(1.0f / 60);
    EXPECT_NEAR(a->transform().position().x, 5.0f, 0.01f);
    EXPECT_NEAR(a->transform().position().z, -3.5f / 60, 0.01f);
}

// Two walkers sent at each other, a little off one line: they step round each other instead of
// walking through, and each still gets where it was going.
TEST(NavCrowd, WalkersComingAtEachOtherPassWithoutOverlapping) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(2, 6.0f); // at (0, 0, 6) and (0, 0, -6)
    agents[0]->transform().setPosition({0.1f, 0, 6});
    agents[1]->transform().setPosition({-0.1f, 0, -6});
    ASSERT_TRUE(agents[0]->setDestination({0.1f, 0, -6}));
    ASSERT_TRUE(agents[1]->setDestination({-0.1f, 0, 6}));
    const float radii = agents[0]->radius + agents[1]->radius;
    float closest = 1e9f;
    for (int i = 0; i < 300; ++i) {
        w.step(1.0f / 60);
        closest = std::min(closest, closestPair(agents));
    }
    EXPECT_GE(closest, 0.9f * radii);
    EXPECT_LT(glm::length(agents[0]->transform().position() - glm::vec3(0.1f, 0, -6)), 0.3f);
    EXPECT_LT(glm::length(agents[1]->transform().position() - glm::vec3(-0.1f, 0, 6)), 0.3f);
}

// Eighty walkers dropped by hand into one small, tightly packed block (each with more others
// round it than a fixed handful): every one finds its nearest neighbours, wherever they stand in
// the crowd's grid, and the block spreads out until no two stand inside each other.
TEST(NavCrowd, APackedBlockOfWalkersSpreadsUntilNoneOverlap) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(80, 15.0f);
    w.step(1.0f / 60);
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->transform().setPosition({0.25f * static_cast<float>(i % 10) - 1.1f, 0, 0.25f * static_cast<float>(i / 10) - 0.9f});
    float before = closestPair(agents);
    for (int i = 0; i < 600; ++i) w.step(1.0f / 60);
    EXPECT_LT(before, 0.3f);
    EXPECT_GE(closestPair(agents), 0.9f * (agents[0]->radius + agents[1]->radius));
    // Spread, not scattered: a block of eighty walkers a metre wide fits in a disc of 7 m.
    for (NavMeshAgent* a : agents) {
        glm::vec3 p = a->transform().position();
        EXPECT_LT(std::sqrt(p.x * p.x + p.z * p.z), 7.0f) << a->gameObject().name();
    }
}

// Two thin walkers standing apart grow until they overlap: each now reaches the other, though
// it was far out of reach while they were thin, and they are pushed apart at once.
TEST(NavCrowd, WalkersThatGrowPushAwayThoseTheyNowTouch) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(2, 5.0f);
    for (NavMeshAgent* a : agents) a->radius = 0.1f;
    w.step(1.0f / 60);
    agents[0]->transform().setPosition({0.6f, 0, 0});
    agents[1]->transform().setPosition({-0.6f, 0, 0});
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    EXPECT_NEAR(closestPair(agents), 1.2f, 1e-3f);
    for (NavMeshAgent* a : agents) a->radius = 0.9f;
    for (int i = 0; i < 60; ++i) w.step(1.0f / 60);
    EXPECT_GE(closestPair(agents), 0.9f * 1.8f);
}

// A walker running far faster than the others walk, straight at one that stands in its way,
// steps round it instead of running through: the stander is among its neighbours however far
// it ran since it last looked round.
TEST(NavCrowd, AFastWalkerStepsRoundOneStandingInItsWay) {
    World w;
    std::vector<NavMeshAgent*> agents = ringOfWalkers(2, 8.0f); // at (0, 0, 8) and (0, 0, -8)
    w.step(1.0f / 60);
    agents[0]->transform().setPosition({0, 0, 0});
    agents[1]->transform().setPosition({0.2f, 0, 12});
    agents[1]->speed = 30.0f;
    ASSERT_TRUE(agents[1]->setDestination({0.2f, 0, -12}));
    float closest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        w.step(1.0f / 60);
        closest = std::min(closest, closestPair(agents));
    }
    EXPECT_GE(closest, 0.6f * (agents[0]->radius + agents[1]->radius));
    EXPECT_LT(agents[1]->transform().position().z, -11.0f);
}
