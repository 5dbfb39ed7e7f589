// The engine hum follows the speed of what carries it: it idles low and quiet at a standstill,
// rises with the speed up to its top, goes no higher beyond it, and settles back when it stops.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kit/EngineHum.h"

namespace eng {
namespace {

struct HumCase {
    const char* name;
    float speed; // metres per second
    float pitch;
    float volume;
};

// topSpeed 40, pitch 0.8 .. 1.6, volume 0.2 .. 0.6.
const HumCase kCases[] = {
    {"AtAStandstillItIdles", 0.0f, 0.8f, 0.2f},
    {"AtHalfTheTopSpeedItIsHalfWayUp", 20.0f, 1.2f, 0.4f},
    {"AtTheTopSpeedItIsHighest", 40.0f, 1.6f, 0.6f},
    {"BeyondTheTopSpeedItGoesNoHigher", 90.0f, 1.6f, 0.6f},
};

class EngineHumTest : public ::testing::TestWithParam<HumCase> {
protected:
    World world;
};

TEST_P(EngineHumTest, TheHumFollowsTheSpeed) {
    const HumCase& c = GetParam();
    GameObject* car = GameObject::create("Car");
    auto* sound = car->addComponent<AudioSource>();
    sound->clip = "engine_hum";
    sound->loop = true;
    auto* hum = car->addComponent<EngineHum>();
    hum->topSpeed = 40.0f;
    hum->topPitch = 1.6f;
    hum->idleVolume = 0.2f;
    hum->topVolume = 0.6f;
    sound->play();
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) {
        car->transform().setPosition(car->transform().position() + glm::vec3(0.0f, 0.0f, c.speed * dt));
        world.step(dt);
    }
    EXPECT_NEAR(sound->pitch, c.pitch, 0.01f) << "at " << c.speed << " m/s";
    EXPECT_NEAR(sound->volume, c.volume, 0.01f) << "at " << c.speed << " m/s";
    // It stops: the hum settles back to its idle.
    for (int i = 0; i < 120; ++i) world.step(dt);
    EXPECT_NEAR(sound->pitch, 0.8f, 0.01f);
    EXPECT_NEAR(sound->volume, 0.2f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, EngineHumTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HumCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace eng
