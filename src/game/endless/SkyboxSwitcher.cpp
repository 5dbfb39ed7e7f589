/*
 * Applies the look that matches the environment chosen in GameManager: start() translates the
 * number and SwitchSkybox() walks through the entries, setting sky, fog, light and object
 * visibility. Fog goes into the current eng::Environment, shared by the scene.
 */
#include "game/endless/SkyboxSwitcher.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene3d/Environment.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(SkyboxSwitcher)

void SkyboxSwitcher::reflect(eng::Reflector<SkyboxSwitcher>& r) {
    r.field("skyboxs", &SkyboxSwitcher::skyboxs);
    r.method("RandomSwitch", &SkyboxSwitcher::RandomSwitch);
}

void SkyboxSwitcher::start() {
    // These numbers are not the values of EnvironmentEnum, so a cast would choose the wrong look:
    // 1 means CITY here, while the enum's 1 is RAINY. Both 1 and 5 lead to CITY.
    switch (GameManager::Instance().CurrentEnvironment) {
    case 1: SwitchSkybox(EnvironmentEnum::CITY); break;
    case 2: SwitchSkybox(EnvironmentEnum::MOUNTAINS); break;
    case 3: SwitchSkybox(EnvironmentEnum::NIGHT); break;
    case 4: SwitchSkybox(EnvironmentEnum::RAINY); break;
    case 5: SwitchSkybox(EnvironmentEnum::CITY); break;
    default: break; // the scene's own look stays
    }
}

void SkyboxSwitcher::SwitchSkybox(EnvironmentEnum env) {
    eng::Environment& e = eng::Environment::current();
    for (GameplaySkybox& s : skyboxs) {
        // Entries for other looks only lose their light; their object lists are not undone.
        if (s.environment != env) {
            if (s.Light) s.Light->setActive(false);
            continue;
        }
        s.Sky.apply();
        e.fog = s.enableFog;
        e.fogColor = s.fogColor;
        if (s.Light) s.Light->setActive(true);
        for (auto& o : s.objectsToDisable)
            if (o) o->setActive(false);
        // Runs after the disabling loop, so an object in both lists ends up active.
        for (auto& o : s.objectsToEnable)
            if (o) o->setActive(true);
    }
}

void SkyboxSwitcher::RandomSwitch() {
    if (skyboxs.empty()) return;
    const int n = eng::Random::range(1, static_cast<int>(skyboxs.size()) + 1);
    eng::Log::info("Switching env => " + std::to_string(n));
    SwitchSkybox(static_cast<EnvironmentEnum>(n));
}

} // namespace game
