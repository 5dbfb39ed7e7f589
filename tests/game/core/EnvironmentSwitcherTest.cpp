// The environment a player picks changes the look of a gameplay scene: its sky, fog and light,
// the sun, the weather and the scenery only one look has; an unknown choice shows the city.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/scene3d/Environment.h"
#include "engine/scene3d/Light.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"
#include "game/core/EnvironmentSwitcher.h"
#include "game/core/GameManager.h"

namespace game {
namespace {

// A scene with a sun, a ridge shown only in the mountains, lamps shown at night and in the
// rain, and a scene section that the looks override.
const char* kScene = R"({"objects": [
  {"name": "Sun", "components": [{"type": "Light", "intensity": 1}]},
  {"name": "Ridge"}, {"name": "Lamps"},
  {"name": "Look", "components": [{"type": "EnvironmentSwitcher", "Sun": "Sun", "Looks": [
    {"Environment": 1, "Name": "City", "SunRotation": [50, -30, 0], "SunIntensity": 1.1, "Fog": true, "FogDensity": 0.004,
     "SkyTop": "#2a64c8"},
    {"Environment": 2, "Name": "Mountains", "SunRotation": [35, 60, 0], "Show": ["Ridge"], "GroundTint": [0.4, 0.45, 0.25, 1.5],
     "GroundLevel": -238.2},
    {"Environment": 3, "Name": "Night", "SunRotation": [60, 120, 0], "SunIntensity": 0.25, "ShadowStrength": 0.4,
     "Ambient": "#202840", "Show": ["Lamps"]},
    {"Environment": 4, "Name": "Rainy", "Rain": 0.8, "Wetness": 1.5, "Show": ["Lamps"]}]}]}],
 "environment": {"fog": false, "fogDensity": 0.5}})";

class EnvironmentSwitcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        file = eng::DataFolder::path() / "Looks.json";
        ASSERT_TRUE(eng::writeFileAtomically(file, kScene));
    }
    void TearDown() override { GameManager::ResetForTests(); }
    bool load(int environment) {
        GameManager::Instance().CurrentEnvironment = environment;
        return eng::SceneManager::loadSceneFile(file.string(), "Looks", -1);
    }
    static bool shown(const char* name) { return eng::GameObject::findByPath(name, true)->activeSelf(); }
    std::filesystem::path file;
    eng::World world;
};

TEST_F(EnvironmentSwitcherTest, EachEnvironmentBringsItsSkySunWeatherAndScenery) {
    struct Case {
        int environment;
        bool fog, ridge, lamps;
        float rain, wetness, intensity, shadows, groundTint;
    } cases[] = {
        {1, true, false, false, 0.0f, 0.0f, 1.1f, 0.8f, 0.0f},
        // The mountains' valley tints the ground; a share over all reads as all.
        {2, false, true, false, 0.0f, 0.0f, 1.0f, 0.8f, 1.0f},
        {3, false, false, true, 0.0f, 0.0f, 0.25f, 0.4f, 0.0f},
        // Wetness is a fraction: more than all wet reads as all wet.
        {4, false, false, true, 0.8f, 1.0f, 1.0f, 0.8f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("environment " + std::to_string(c.environment));
        ASSERT_TRUE(load(c.environment));
        const eng::Environment& env = eng::Environment::current();
        // The look wins over the scene's own section, whichever is read first.
        EXPECT_EQ(env.fog, c.fog);
        EXPECT_FLOAT_EQ(env.rain, c.rain);
        EXPECT_FLOAT_EQ(env.wetness, c.wetness);
        EXPECT_FLOAT_EQ(env.groundTint.a, c.groundTint);
        if (c.groundTint > 0.0f) {
            EXPECT_FLOAT_EQ(env.groundLevel, -238.2f);
        }
        EXPECT_EQ(shown("Ridge"), c.ridge);
        EXPECT_EQ(shown("Lamps"), c.lamps);
        const eng::Light* sun = eng::Light::sun();
        ASSERT_NE(sun, nullptr);
        EXPECT_FLOAT_EQ(sun->intensity, c.intensity);
        EXPECT_FLOAT_EQ(sun->shadowStrength, c.shadows);
    }
    // Night's sun comes from another side than the city's.
    ASSERT_TRUE(load(3));
    const glm::vec3 night = eng::Light::sun()->direction();
    ASSERT_TRUE(load(1));
    EXPECT_LT(glm::dot(night, eng::Light::sun()->direction()), 0.9f);
    EXPECT_LT(eng::Light::sun()->direction().y, -0.5f) << "the day's sun shines down onto the city";
}

TEST_F(EnvironmentSwitcherTest, AnUnknownEnvironmentShowsTheCityWithAWarning) {
    for (int unknown : {0, 5, -3}) {
        eng::LogCapture log;
        ASSERT_TRUE(load(unknown));
        EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Environment " + std::to_string(unknown) + " is unknown; showing City"));
        EXPECT_EQ(eng::GameObject::find("Look")->getComponent<EnvironmentSwitcher>()->Applied, 1);
        EXPECT_TRUE(eng::Environment::current().fog);
        EXPECT_FALSE(shown("Ridge"));
        EXPECT_FALSE(shown("Lamps"));
    }
    // A known one warns of nothing.
    eng::LogCapture log;
    ASSERT_TRUE(load(2));
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
}

} // namespace
} // namespace game
