/*
 * Checks the table of quality presets, how three competing sources settle on one level, and which
 * shapes and particles are left out to save drawing. The level is static state shared by the whole
 * process, so the tests that change it run on a fixture that resets it afterwards. The draw
 * distance tests only read the presets and call free functions, so they need no reset.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/scene3d/QualitySettings.h"

using namespace eng;

namespace {

struct QualitySettingsTest : ::testing::Test {
    void TearDown() override { QualitySettings::resetForTests(); }
};

TEST_F(QualitySettingsTest, EachLevelDrawsAtLeastWhatTheOneBelowDraws) {
    const auto& p = QualitySettings::presets();
    // Starts at 1 because each level is compared with the one below. Only the draw distance must
    // strictly grow; the other values may be equal in neighbouring levels.
    for (size_t i = 1; i < p.size(); ++i) {
        SCOPED_TRACE(p[i].name);
        EXPECT_GE(p[i].shadowMapSize, p[i - 1].shadowMapSize);
        EXPECT_GE(p[i].renderScale, p[i - 1].renderScale);
        EXPECT_GE(p[i].msaaSamples, p[i - 1].msaaSamples);
        EXPECT_GT(p[i].drawDistance, p[i - 1].drawDistance);
        EXPECT_GE(p[i].particleFraction, p[i - 1].particleFraction);
        EXPECT_GE(p[i].rainFraction, p[i - 1].rainFraction);
    }
    // The lowest and the highest differ in what a player sees, not only in a name.
    EXPECT_EQ(p.front().shadowMapSize, 0);
    EXPECT_GT(p.back().shadowMapSize, 0);
    EXPECT_LT(p.front().renderScale, 1.0f);
    EXPECT_GT(p.back().msaaSamples, 0);
}

TEST_F(QualitySettingsTest, ALevelOutOfRangeIsTheNearestOneAndAChangeIsLogged) {
    struct Case {
        int asked, used;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Moves to a different level first, so the call under test is a real change: 0 before
        // asking for 1, otherwise 1. The log capture opens after this move, so its message cannot
        // satisfy the check.
        QualitySettings::setQualityLevel(c.used == 1 ? 0 : 1);
        LogCapture log;
        QualitySettings::setQualityLevel(c.asked);
        EXPECT_EQ(QualitySettings::qualityLevel(), c.used);
        const std::string name = QualitySettings::presets()[static_cast<size_t>(c.used)].name;
        EXPECT_EQ(QualitySettings::current().name, name);
        EXPECT_TRUE(log.contains("Quality level " + std::to_string(c.used) + " (" + name + ")"));
    }
}

TEST_F(QualitySettingsTest, TheCommandLineGoesBeforeThePlayerWhoGoesBeforeTheDevice) {
    // -1 means that source has made no choice, while 0 is a real one. In {1, 0, 2, 1} the fixed 1
    // beats both others; in {-1, 0, 2, 0} the player's 0 beats the device's 2.
    struct Case {
        int fixed, player, device, drawn;
    } cases[] = {{-1, -1, 2, 2}, {-1, 0, 2, 0}, {1, 0, 2, 1}, {0, -1, 2, 0}, {-1, 2, 0, 2}, {-1, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << ", player " << c.player << ", device " << c.device);
        // Set in every order a run can meet them: the level is the same.
        QualitySettings::resetForTests();
        QualitySettings::fixQualityLevel(c.fixed);
        QualitySettings::setPlayerChoice(c.player);
        QualitySettings::setQualityLevel(c.device);
        EXPECT_EQ(QualitySettings::qualityLevel(), c.drawn);
        // Clears the first pass, so the reverse order has to reach the level by itself.
        QualitySettings::resetForTests();
        QualitySettings::setQualityLevel(c.device);
        QualitySettings::setPlayerChoice(c.player);
        QualitySettings::fixQualityLevel(c.fixed);
        EXPECT_EQ(QualitySettings::qualityLevel(), c.drawn);
        EXPECT_EQ(QualitySettings::levelFixed(), c.fixed >= 0);
    }
    // Lifted, the choices under it show again.
    QualitySettings::resetForTests();
    QualitySettings::setQualityLevel(1);
    QualitySettings::fixQualityLevel(0);
    QualitySettings::fixQualityLevel(-1);
    // The device's 1 must survive being overridden by 0, so the sources are kept apart rather than
    // written over each other.
    EXPECT_EQ(QualitySettings::qualityLevel(), 1);
}

TEST(DrawDistanceTest, SmallShapesFarOffAreLeftOutAndTheBackdropStays) {
    const glm::vec3 eye(0.0f);
    // Scale applies before translation, so `p` is the shape's centre in world units whatever its
    // size.
    auto at = [](glm::vec3 p, glm::vec3 scale) { return glm::scale(glm::translate(glm::mat4(1.0f), p), scale); };
    // The unit crate's half diagonal is about 0.87: from 201.5 it reaches in to 200.63, from 200.5
    // to 199.63, either side of the limit of 200. The lamp post is under 200 on each axis but
    // about 234 away in a straight line.
    struct Case {
        const char* what;
        glm::mat4 model;
        Primitive shape;
        Reach reach;
    } cases[] = {
        {"a crate well inside", at({0, 0, 100}, glm::vec3(1)), Primitive::Box, Reach::Fading},
        {"a crate just past the distance", at({0, 0, 201.5f}, glm::vec3(1)), Primitive::Box, Reach::Hidden},
        {"a crate whose corner is still inside", at({0, 0, 200.5f}, glm::vec3(1)), Primitive::Box, Reach::Fading},
        {"a car behind the eye, past the distance", at({0, 0, -260}, {2, 1.4f, 4}), Primitive::Box, Reach::Hidden},
        {"a lamp post far off", at({150, 0, 180}, {0.3f, 4, 0.3f}), Primitive::Cylinder, Reach::Hidden},
        {"a 60 m tower past the distance", at({0, 0, 330}, {20, 60, 20}), Primitive::Box, Reach::Backdrop},
        {"the ground plane, its middle far off", at({0, 0, 800}, {50, 1, 50}), Primitive::Plane, Reach::Backdrop},
        {"a peak of the ridge on the horizon", at({0, 40, 480}, {150, 110, 120}), Primitive::Cone, Reach::Backdrop},
    };
    for (const Case& c : cases) EXPECT_EQ(reachOf(c.model, c.shape, eye, 200.0f), c.reach) << c.what;
}

TEST(DrawDistanceTest, OnlyAHazySceneIsCutShort) {
    Environment haze, space;
    haze.fog = true;
    space.fog = false;
    for (const QualityPreset& p : QualitySettings::presets()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(drawDistanceUnder(p, haze), p.drawDistance);
        // Here 0 means no limit, not that nothing is drawn.
        EXPECT_EQ(drawDistanceUnder(p, space), 0.0f) << "the far planet and ships in clear space stay drawn";
    }
}

TEST(DrawDistanceTest, AShareKeepsThatManySpreadEvenly) {
    struct Case {
        float fraction;
        size_t kept; // of 100
    } cases[] = {{1.0f, 100}, {0.75f, 75}, {0.5f, 50}, {0.35f, 35}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        size_t kept = 0, longestGap = 0, gap = 0;
        for (size_t i = 0; i < 100; ++i) {
            if (keepInShare(i, c.fraction)) {
                ++kept;
                gap = 0;
            } else {
                // Counts the current drop before comparing, so a run that lasts to the final index
                // is measured too.
                longestGap = std::max(longestGap, ++gap);
            }
        }
        EXPECT_NEAR(static_cast<double>(kept), static_cast<double>(c.kept), 1.0);
        // Thinned evenly, not by dropping the tail of a burst.
        if (c.fraction > 0.0f) {
            // At 0.35 the bound is 2 drops in a row (1 / 0.35 = 2.86, cut to 2); dropping the tail
            // would leave a gap of 65. A fraction of 0 is skipped because it would divide by zero.
            EXPECT_LE(longestGap, static_cast<size_t>(1.0f / c.fraction));
        }
    }
}

} // namespace
