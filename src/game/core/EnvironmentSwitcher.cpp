/*
 * Copies one look, chosen by environment number, into the engine's current environment, the sun
 * object with its light, and the active flags of the scenery. Waking applies the game manager's
 * number, and Apply can be called again later to change looks. The search and its fallbacks come
 * before the first write, so a scene without looks keeps its own settings.
 */
#include "game/core/EnvironmentSwitcher.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene3d/Light.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(EnvironmentSwitcher)

void EnvironmentLook::reflect(eng::RecordReflector<EnvironmentLook>& r) {
    using L = EnvironmentLook;
    r.field("Environment", &L::Environment)
        .field("Name", &L::Name)
        .field("SunRotation", &L::SunRotation)
        .field("SunColor", &L::SunColor)
        .field("SunIntensity", &L::SunIntensity)
        .field("ShadowStrength", &L::ShadowStrength)
        .field("Fog", &L::Fog)
        .field("FogColor", &L::FogColor)
        .field("FogDensity", &L::FogDensity)
        .field("SkyTop", &L::SkyTop)
        .field("SkyHorizon", &L::SkyHorizon)
        .field("SkyBottom", &L::SkyBottom)
        .field("Ambient", &L::Ambient)
        .field("Rain", &L::Rain)
        .field("Wetness", &L::Wetness)
        .field("GroundTint", &L::GroundTint)
        .field("GroundLevel", &L::GroundLevel)
        .field("Show", &L::Show);
}

void EnvironmentSwitcher::reflect(eng::Reflector<EnvironmentSwitcher>& r) {
    using S = EnvironmentSwitcher;
    r.field("Sun", &S::Sun).field("Looks", &S::Looks).field("Applied", &S::Applied).method("Apply", &S::Apply);
}

void EnvironmentSwitcher::awake() { Apply(GameManager::Instance().CurrentEnvironment); }

// The first match wins, so a later look with the same number is not found. The pointer leads into
// Looks and holds only while that vector is unchanged.
const EnvironmentLook* EnvironmentSwitcher::find(int number) const {
    for (const EnvironmentLook& look : Looks)
        if (look.Environment == number) return &look;
    return nullptr;
}

void EnvironmentSwitcher::Apply(int number) {
    const EnvironmentLook* look = find(number);
    if (!look) {
        constexpr int city = static_cast<int>(EnviormantType::City);
        look = find(city);
        // With looks numbered 2 and 3 and a request for 4, both searches fail and look 2, at the
        // front, is used.
        if (!look && !Looks.empty()) look = &Looks.front();
        eng::Log::warning("Environment " + std::to_string(number) + " is unknown; showing " +
                          (look ? (look->Name.empty() ? std::to_string(look->Environment) : look->Name) : std::string("the scene's own look")));
        // Reached only when Looks is empty; Applied keeps its previous value too.
        if (!look) return;
    }
    eng::Environment& env = eng::Environment::current();
    env.fog = look->Fog;
    env.fogColor = look->FogColor;
    env.fogDensity = std::max(look->FogDensity, 0.0f);
    env.skyTop = look->SkyTop;
    env.skyHorizon = look->SkyHorizon;
    env.skyBottom = look->SkyBottom;
    env.ambient = look->Ambient;
    // Scene data may lie outside the range: a rain of 1.5 becomes 1 and one of -0.2 becomes 0.
    env.rain = std::clamp(look->Rain, 0.0f, 1.0f);
    env.wetness = std::clamp(look->Wetness, 0.0f, 1.0f);
    env.groundTint = look->GroundTint;
    // Only alpha, the tint's strength, is limited; the colour channels keep the values copied
    // above.
    env.groundTint.a = std::clamp(look->GroundTint.a, 0.0f, 1.0f);
    env.groundLevel = look->GroundLevel;
    if (eng::GameObject* sun = Sun.get()) {
        sun->transform().setEulerAngles(look->SunRotation);
        if (auto* light = sun->getComponent<eng::Light>()) {
            light->color = look->SunColor;
            light->intensity = look->SunIntensity;
            light->shadowStrength = std::clamp(look->ShadowStrength, 0.0f, 1.0f);
        }
    }
    // Hide the other looks' scenery first, so an object two looks share stays shown.
    for (const EnvironmentLook& other : Looks)
        if (&other != look)
            for (const auto& o : other.Show)
                if (o) o->setActive(false);
    for (const auto& o : look->Show)
        if (o) o->setActive(true);
    // Stores the look shown, not the number asked for: a request for 9 that fell back to City
    // leaves 1 here.
    Applied = look->Environment;
}

} // namespace game
