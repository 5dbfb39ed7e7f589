/*
 * Checks two small conversions on the game's enums: a collision normal to the side it stands for,
 * and a scene value to its name. Each test walks a table and compares one call's result per row,
 * so neither needs a world, a scene or saved data.
 */
#include "game/core/Enums.h"
#include "game/core/Helper.h"

#include <gtest/gtest.h>

#include <utility>
#include <limits>
#include <string>

namespace game::test {
namespace {

TEST(FindCollisionDirection, ZDecidesFirstThenXAndYIsIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec3 normal;
        CollisionDirection expected;
    };
    // The sign of z is tested first, then that of x; size does not matter, so {5, 0, -0.01} is
    // BACK. Negative zero and NaN count as neither sign: {1, 0, nan} falls through to x and gives
    // RIGHT.
    const Case cases[] = {
        {{1, 0, 1}, CollisionDirection::FRONT},   {{-1, 5, 0}, CollisionDirection::LEFT},
        {{0, 1, 0}, CollisionDirection::NONE},    {{0, -1, 0}, CollisionDirection::NONE},
        {{0, 0, 0}, CollisionDirection::NONE},    {{5, 0, -0.01f}, CollisionDirection::BACK},
        {{-3, 0, -1}, CollisionDirection::BACK},  {{0.2f, -9, 0}, CollisionDirection::RIGHT},
        {{-0.0f, 0, -0.0f}, CollisionDirection::NONE},
        {{1, 0, nan}, CollisionDirection::RIGHT}, {{nan, 0, nan}, CollisionDirection::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Helper::FindCollisionDirection(c.normal), c.expected)
            << "normal (" << c.normal.x << ", " << c.normal.y << ", " << c.normal.z << ")";
}

TEST(Scenes, NameIsTheSceneToLoad) {
    const std::pair<Scenes, std::string> cases[] = {
        {Scenes::SplashScreen, "SplashScreen"},       {Scenes::MainMenu, "MainMenu"},
        {Scenes::LevelSelection, "LevelSelection"},   {Scenes::PlayerSelection, "PlayerSelection"},
        {Scenes::GamePlayDolphin, "GamePlayDolphin"}, {Scenes::GamePlayJetSki, "GamePlayJetSki"},
        {Scenes::GamePlayShark, "GamePlayShark"},     {Scenes::GamePlaySubmrine, "GamePlaySubmrine"},
    };
    for (const auto& [scene, name] : cases) EXPECT_EQ(toString(scene), name);
    // A number that no scene has, such as 42, gives an empty string.
    EXPECT_EQ(toString(static_cast<Scenes>(42)), std::string());
    // Stored as numbers: the scene list must keep its values.
    EXPECT_EQ(static_cast<int>(Scenes::GamePlaySubmrine), 7);
}

} // namespace
} // namespace game::test
