// The bar over an enemy's head keeps a readable, bounded size on the screen: an enemy right in
// front of the camera shows no bar that fills the view, and a far one keeps a bar that can
// still be read, up to a limit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Image.h"
#include "game/enemies/HealthBarFill.h"

namespace game {
namespace {

struct BarDistance {
    const char* name;
    float distance;    // the bar's depth in the camera's view, metres
    float side;        // and how far it stands off to the side
    float share;       // of the view's height the bar's width takes
    bool scaledAsMade; // the bar keeps the size it was made with
};

constexpr float kWidth = 1.6f; // the robots' bar
// Share = width / (2 d tan 30°): 0.16 of the view is reached at about 8.7 m, 0.035 at 40 m, and
// a bar grown 2.5 times reads 0.035 at about 99 m.
const BarDistance kDistances[] = {
    {"AtArmsLengthItTakesNoMoreThanASixthOfTheView", 0.8f, 0.0f, HealthBarFill::kMostOfView, false},
    {"AtThreeMetresItStillTakesNoMoreThanASixthOfTheView", 3.0f, 0.0f, HealthBarFill::kMostOfView, false},
    // Ten metres away but only six deep, off to the side, it is drawn as large as one six ahead.
    {"OffToTheSideItIsBoundedByItsDepth", 6.0f, 8.0f, HealthBarFill::kMostOfView, false},
    {"AtTwelveMetresItIsDrawnAsMade", 12.0f, 0.0f, kWidth / (2.0f * 12.0f * std::tan(glm::radians(30.0f))), true},
    {"AtThirtyMetresItIsDrawnAsMade", 30.0f, 0.0f, kWidth / (2.0f * 30.0f * std::tan(glm::radians(30.0f))), true},
    {"AtSixtyMetresItGrowsToStayReadable", 60.0f, 0.0f, HealthBarFill::kLeastOfView, false},
    {"FarOffItGrowsNoMoreThanTwoAndAHalfTimes", 400.0f, 0.0f,
     HealthBarFill::kMostGrowth * kWidth / (2.0f * 400.0f * std::tan(glm::radians(30.0f))), false},
};

class HealthBarSize : public ::testing::TestWithParam<BarDistance> {
protected:
    eng::World world;
};

TEST_P(HealthBarSize, TheBarsWidthOnScreenStaysBounded) {
    const BarDistance& c = GetParam();
    eng::GameObject* camObject = eng::GameObject::create("Camera");
    camObject->setTag("MainCamera");
    camObject->addComponent<eng::Camera>()->fieldOfView = 60.0f;
    camObject->transform().setPosition({-c.side, 2.0f, -c.distance});

    eng::GameObject* bar = eng::GameObject::create("HealthBar");
    bar->transform().setPosition({0.0f, 2.0f, 0.0f});
    bar->transform().setLocalScale({0.5f, 0.5f, 0.5f}); // a bar made at half size keeps its proportions
    eng::GameObject* fg = eng::GameObject::create("FG");
    fg->transform().setParent(&bar->transform(), false);
    fg->addComponent<eng::Image>()->fillAmount = 0.5f;
    fg->addComponent<HealthBarFill>()->width = kWidth / 0.5f;

    for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    const glm::vec3 scale = bar->transform().localScale();
    const float shown = kWidth / 0.5f * scale.x;
    const float view = 2.0f * c.distance * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(shown / view, c.share, 1e-3f) << "at " << c.distance << " m";
    EXPECT_NEAR(scale.y, scale.x, 1e-5f) << "the bar keeps its proportions";
    EXPECT_NEAR(scale.z, scale.x, 1e-5f);
    if (c.scaledAsMade) {
        EXPECT_NEAR(scale.x, 0.5f, 1e-5f);
    } else {
        EXPECT_GT(std::abs(scale.x - 0.5f), 1e-3f);
    }
    EXPECT_NEAR(fg->transform().localScale().x, kWidth, 1e-4f) << "the fill still shows half the health";

    // The camera comes close: the bar shrinks with it, and back off it returns to its size.
    camObject->transform().setPosition({0.0f, 2.0f, -1.0f});
    world.step(1.0f / 60.0f);
    EXPECT_NEAR(kWidth / 0.5f * bar->transform().localScale().x / (2.0f * std::tan(glm::radians(30.0f))), HealthBarFill::kMostOfView, 1e-3f);
    camObject->transform().setPosition({-c.side, 2.0f, -c.distance});
    world.step(1.0f / 60.0f);
    EXPECT_NEAR(bar->transform().localScale().x, scale.x, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FromTheCamera, HealthBarSize, ::testing::ValuesIn(kDistances),
                         [](const ::testing::TestParamInfo<BarDistance>& i) { return std::string(i.param.name); });

} // namespace
} // namespace game
