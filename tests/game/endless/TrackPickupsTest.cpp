// What lies on the endless road: coins, bolts, magnets and their pull, respawning pickups,
// fuel stations, the road patches' recycling, fog zones and the environment's look.
#include "EndlessFixture.h"

#include "engine/physics/SphereCollider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Environment.h"
#include "game/core/GameManager.h"
#include "game/endless/EnvironmentRegenerator.h"
#include "game/endless/FogChanger.h"
#include "game/endless/PatchEndTrigger.h"
#include "game/endless/Petrol.h"
#include "game/endless/Pickups.h"
#include "game/endless/SkyboxSwitcher.h"

namespace game::test {
namespace {

// Checks what the car meets on the road by placing each object at or near the car and stepping
// until physics reports the touch. SetUp prepares the save data and a run with a long clock;
// pickup() builds a trigger with its value and take() puts one right on the car. Coins end up in
// SaveData, bolts, magnets and fuel in the controller's and GameManager's state. The fog and sky
// tests read the shared Environment instead, and so give it a known colour before they start.
class Track : public EndlessRun {
protected:
    void SetUp() override {
        EndlessRun::SetUp();
        startUp();
        build(false);
        // Set before the first frame, which starts the clock, so that no test here runs out of
        // time.
        gc->startGameplayTime = 100.0f;
        frames(1);
    }
    Pickups* pickup(PickupsType type, float value, glm::vec3 at, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = eng::GameObject::create("Pickup", parent);
        // Set as a world position after the parent is given, so `at` means the same place with or
        // without a parent.
        o->transform().setPosition(at);
        o->addComponent<eng::SphereCollider>()->setIsTrigger(true);
        Pickups* p = o->addComponent<Pickups>();
        p->pickupsType = type;
        p->pickupValue = value;
        return p;
    }
    // Puts a pickup right where the car is, so the next physics step takes it.
    void take(PickupsType type, float value) {
        pickup(type, value, gc->player->transform().position());
        frames(2);
    }
};

TEST_F(Track, ACoinAddsTheWholePartOfItsValueAndRefreshesTheLabel) {
    const int before = SaveData::Instance->Coins;
    // 2.9 is cut to 2 and not rounded to 3.
    take(PickupsType::COIN, 2.9f);
    EXPECT_EQ(SaveData::Instance->Coins, before + 2);
    EXPECT_EQ(gc->totalCoinsText->text, std::to_string(before + 2));
}

TEST_F(Track, EveryThirdBoltGrantsTheBoosterAndTheBarShowsTheLastGrantedTotal) {
    // Some booster time is already running, so that the grant is seen to add to it and not to
    // replace it. After two bolts about 1.93 s is left, and the third makes that about 6.93 s.
    gc->boosterLifeTime = gc->maxBoosterLifeTime = 2.0f;
    take(PickupsType::BOLT, 5.0f);
    take(PickupsType::BOLT, 5.0f);
    EXPECT_EQ(gc->boltsCollected, 2);
    const float left = gc->boosterLifeTime;
    take(PickupsType::BOLT, 5.0f);
    EXPECT_EQ(gc->boltsCollected, 0);
    EXPECT_NEAR(gc->boosterLifeTime, left + 5.0f, 0.05f);
    // The grant also makes the new total the bar's reference, so 6.93 of 6.93 reads as full,
    // although the booster began with 2 s.
    EXPECT_NEAR(gc->boosterLifeFillbar->fillAmount, 1.0f, 0.01f) << "a full bar at the grant";
    take(PickupsType::BOLT, 5.0f);
    EXPECT_EQ(gc->boltsCollected, 1) << "a fourth bolt starts a new count";
}

TEST_F(Track, AMagnetPullsCoinsFromTheNextLanesAndOneBehindCatchesUpAtOnce) {
    take(PickupsType::MAGNET, 8.0f);
    ASSERT_TRUE(gc->IsMagnetActive());
    const glm::vec3 car = gc->player->transform().position();
    // About 30.2 m from the car, inside the 40 m radius; the third coin, 200 m ahead, has to stay
    // out of reach.
    Pickups* beside = pickup(PickupsType::COIN, 1.0f, car + glm::vec3(3.5f, 0.6f, 30.0f));
    beside->attractableWithMagnet = true;
    beside->attractableRadius = 40.0f;
    Pickups* behind = pickup(PickupsType::COIN, 1.0f, car + glm::vec3(-3.5f, 0.6f, -6.0f));
    behind->attractableWithMagnet = true;
    behind->attractableRadius = 40.0f;
    Pickups* far = pickup(PickupsType::COIN, 1.0f, car + glm::vec3(7.0f, 0.6f, 200.0f));
    far->attractableWithMagnet = true;
    // Read after the magnet was taken, so the difference is just the two pulled coins of value 1.
    const int before = SaveData::Instance->Coins;
    frames(8);
    EXPECT_TRUE(behind->consumed) << "a coin behind the car speeds up tenfold a frame";
    seconds(1.5);
    EXPECT_TRUE(beside->consumed) << "pulled in from the next lane";
    EXPECT_FALSE(far->consumed);
    EXPECT_EQ(SaveData::Instance->Coins, before + 2);
}

TEST_F(Track, ARespawningPickupTakenWhilePulledComesBackUnderItsPatchAtItsPlace) {
    eng::GameObject* patch = eng::GameObject::create("Patch");
    patch->transform().setPosition({0.0f, 0.0f, 50.0f});
    const float ahead = gc->player->transform().position().z + 15.0f;
    // The coin hangs under the patch but is placed by world position, so its offset from the patch
    // is its own z minus 50.
    Pickups* p = pickup(PickupsType::COIN, 1.0f, {3.5f, 1.2f, ahead}, patch);
    p->attractableWithMagnet = true;
    p->attractableRadius = 40.0f;
    p->respawn = true;
    p->respawnAfter = 3.0f;
    frames(1);
    gc->magnetLifeTime = gc->maxMagnetLifeTime = 5.0f;
    seconds(1.0);
    ASSERT_TRUE(p->consumed);
    EXPECT_FALSE(p->gameObject().activeSelf());
    // The patch moves on by 480 m, from 50 to 530. The coin has to return at its old offset from
    // the patch, so 480 m beyond its first place.
    patch->transform().setPosition({0.0f, 0.0f, 530.0f}); // the patch was recycled meanwhile
    // The magnet is switched off before the respawn; otherwise the returned coin would be pulled
    // away again before its position is checked.
    gc->magnetLifeTime = 0.0f;
    seconds(2.6);
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_FALSE(p->consumed);
    EXPECT_EQ(p->transform().parent(), &patch->transform());
    EXPECT_NEAR(p->transform().position().z, ahead + 480.0f, 1e-3f);
}

TEST_F(Track, AFuelStationRefillsTheGaugeAndBlinksItsModel) {
    eng::GameObject* st = eng::GameObject::create("Station");
    st->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    st->addComponent<Petrol>();
    eng::GameObject* model = eng::GameObject::create("Model", st);
    // From 0.4 the gauge needs 60 frames at 0.01 each, about a second; the waits below come to 65,
    // enough to fill it and end the refill.
    fuel->fillAmount = 0.4f;
    st->transform().setPosition(gc->player->transform().position());
    frames(2);
    EXPECT_TRUE(GameManager::Instance().PetrolFilling);
    EXPECT_FALSE(model->activeSelf());
    seconds(0.25);
    EXPECT_TRUE(model->activeSelf());
    seconds(0.8);
    EXPECT_FALSE(GameManager::Instance().PetrolFilling) << "full again";
    EXPECT_NEAR(fuel->fillAmount, 1.0f, 0.01f);
}

TEST_F(Track, LeavingAPatchEndMovesTheRearmostPatchInFrontOfTheFrontmost) {
    eng::GameObject* road = eng::GameObject::create("Road");
    road->setActive(false);
    auto* regen = road->addComponent<EnvironmentRegenerator>();
    regen->patchLengthZ = 100.0f;
    std::vector<eng::GameObject*> patches;
    // Deliberately out of order, so the front and the rear have to be found by position and not by
    // place in the list.
    for (float z : {200.0f, 0.0f, 100.0f}) {
        eng::GameObject* p = eng::GameObject::create("Patch", road);
        p->transform().setPosition({0.0f, 0.0f, z});
        patches.push_back(p);
        regen->patches.emplace_back(p);
    }
    eng::GameObject* end = eng::GameObject::create("End", patches[1]);
    end->transform().setLocalPosition({0.0f, 0.0f, 99.0f});
    end->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    end->addComponent<PatchEndTrigger>();
    // Activated only once the length, the patches and the end trigger are in place, so the road
    // starts with its full setup.
    road->setActive(true);
    frames(1);
    gc->player->transform().setPosition({0.0f, 0.6f, 99.0f});
    gc->playerRb->setPosition({0.0f, 0.6f, 99.0f});
    frames(2);
    // The patch moves on leaving the trigger, not on entering it, so the car first stands in it at
    // 99 and then jumps clear. The rearmost patch goes to 200 + 100 = 300.
    gc->player->transform().setPosition({0.0f, 0.6f, 130.0f});
    gc->playerRb->setPosition({0.0f, 0.6f, 130.0f});
    frames(2);
    EXPECT_FLOAT_EQ(patches[1]->transform().position().z, 300.0f) << "the patch at 0 moved to 300";
    EXPECT_FLOAT_EQ(patches[2]->transform().position().z, 100.0f);
    EXPECT_FLOAT_EQ(patches[0]->transform().position().z, 200.0f);
}

TEST_F(Track, AFogZoneFadesTheFogAndTheSkyBehindToTheNextStretchsColour) {
    eng::GameObject* camObject = eng::GameObject::create("Camera");
    auto* cam = camObject->addComponent<eng::Camera>();
    eng::GameObject* zone = eng::GameObject::create("FogZone");
    zone->addComponent<eng::SphereCollider>()->setIsTrigger(true);
    auto* fog = zone->addComponent<FogChanger>();
    fog->Citylights = {GameplayLight{{0.2f, 0.2f, 0.2f, 1.0f}}, GameplayLight{{0.9f, 0.8f, 0.5f, 1.0f}}};
    // Selects the second light of the list, so the fade runs from 0.2 to 0.9 in red, and the
    // camera's background has to follow to the same colour.
    fog->NextCity = CitySelect::Desert;
    fog->Camera = cam;
    eng::Environment::current().fogColor = {0.2f, 0.2f, 0.2f, 1.0f};
    zone->transform().setPosition(gc->player->transform().position());
    frames(2);
    seconds(0.2);
    const glm::vec4 midway = eng::Environment::current().fogColor;
    EXPECT_GT(midway.r, 0.2f);
    EXPECT_LT(midway.r, 0.9f);
    seconds(3.0);
    EXPECT_NEAR(eng::Environment::current().fogColor.r, 0.9f, 1e-3f);
    EXPECT_NEAR(cam->backgroundColor.g, 0.8f, 1e-3f);
    // Towards the colour already in place the fade ends at once.
    eng::RoutineHandle again = fog->startRoutine(fog->Fade(eng::Environment::current().fogColor));
    // A fade with no way to go must finish within its start and not linger as a running routine.
    EXPECT_FALSE(fog->isRoutineRunning(again));
}

struct EnvCase {
    int environment;
    bool switches;
    // Read only when `switches` is true; in the other rows it is just a filler.
    EnvironmentEnum look;
};

class EnvironmentLooks : public Track, public ::testing::WithParamInterface<EnvCase> {};

TEST_P(EnvironmentLooks, TheChosenEnvironmentPicksItsSkyAndLightOrLeavesTheScenesOwn) {
    const EnvCase& c = GetParam();
    GameManager::Instance().CurrentEnvironment = c.environment;
    eng::Environment::current().skyTop = {0.5f, 0.5f, 0.5f, 1.0f};
    eng::GameObject* o = eng::GameObject::create("Sky");
    // Inactive until the list of looks is filled, because the switcher makes its choice once it is
    // switched on.
    o->setActive(false);
    auto* s = o->addComponent<SkyboxSwitcher>();
    std::vector<eng::GameObject*> lights;
    for (EnvironmentEnum e : {EnvironmentEnum::CITY, EnvironmentEnum::MOUNTAINS, EnvironmentEnum::NIGHT, EnvironmentEnum::RAINY}) {
        GameplaySkybox b;
        b.environment = e;
        // The red part is a tenth of the look's enum value, so this one number tells which look
        // was applied.
        b.Sky.top = {0.1f * static_cast<float>(e), 0.0f, 0.0f, 1.0f};
        eng::GameObject* light = eng::GameObject::create("Light");
        b.Light = light;
        lights.push_back(light);
        s->skyboxs.push_back(b);
    }
    o->setActive(true);
    frames(1);
    if (!c.switches) {
        EXPECT_FLOAT_EQ(eng::Environment::current().skyTop.r, 0.5f);
        // With no look chosen, the switcher must leave all four lights as they were and not only
        // the sky.
        for (auto* l : lights) EXPECT_TRUE(l->activeSelf());
        return;
    }
    EXPECT_FLOAT_EQ(eng::Environment::current().skyTop.r, 0.1f * static_cast<float>(c.look));
    int lit = 0;
    for (auto* l : lights) lit += l->activeSelf() ? 1 : 0;
    EXPECT_EQ(lit, 1) << "only the chosen look's sun";
}

// 0 and 9 stand for values without a look of their own, which keep the scene's sky; 5 shares the
// city look with 1.
INSTANTIATE_TEST_SUITE_P(Environments, EnvironmentLooks, ::testing::Values(
    EnvCase{0, false, EnvironmentEnum::SUNNY}, EnvCase{1, true, EnvironmentEnum::CITY}, EnvCase{2, true, EnvironmentEnum::MOUNTAINS},
    EnvCase{3, true, EnvironmentEnum::NIGHT}, EnvCase{4, true, EnvironmentEnum::RAINY}, EnvCase{5, true, EnvironmentEnum::CITY},
    EnvCase{9, false, EnvironmentEnum::SUNNY}),
    [](const ::testing::TestParamInfo<EnvCase>& i) { return "Environment" + std::to_string(i.param.environment); });

} // namespace
} // namespace game::test
