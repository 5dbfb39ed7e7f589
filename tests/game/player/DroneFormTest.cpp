// The drone form's own rule: water destroys it, whatever its speed; anything else costs nothing.
#include "PlayerRig.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/DroneMovement.h"

namespace game::test {
namespace {

class DroneForm : public PlayerRig {
protected:
    eng::GameObject* volume(const char* name, const char* tag, float z) {
        eng::GameObject* v = make(name);
        v->setTag(tag);
        v->transform().setPosition({0.0f, 5.0f, z});
        v->transform().setLocalScale({20.0f, 4.0f, 2.0f});
        v->addComponent<eng::BoxCollider>()->setIsTrigger(true);
        return v;
    }
};

TEST_F(DroneForm, WaterCostsTheDroneAThousandHealthAndAnythingElseNothing) {
    Handler& h = build();
    frames(1);
    drone->transform().setPosition({0.0f, 5.0f, 0.0f});
    drone->setTag("Player");
    drone->addComponent<eng::Rigidbody>();
    drone->addComponent<eng::BoxCollider>()->setSize({2.0f, 0.6f, 2.0f});
    drone->addComponent<DroneMovement>();
    drone->setActive(true);
    volume("Coins", "Coin", 8.0f);
    volume("Sea", "Water", 20.0f);
    h.MaxHealth = 5000.0f; // so the one hit is seen as its size, not only as death

    eng::Input::setAxis("Joystick Move Y", 1.0f, "test");
    seconds(1.3); // through the coin volume
    EXPECT_GT(drone->transform().position().z, 10.0f);
    EXPECT_FLOAT_EQ(h.healthBar->fillAmount, 1.0f);
    seconds(1.0);
    EXPECT_NEAR(h.healthBar->fillAmount, 1.0f - 1000.0f / 5000.0f, 1e-5f);
    eng::Input::reset();
}

} // namespace
} // namespace game::test
