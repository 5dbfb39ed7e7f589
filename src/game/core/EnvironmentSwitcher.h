#pragma once
// The look of a gameplay scene in the environment the player picked on the level selection
// (`GameManager::CurrentEnvironment`: City, Mountains, Night, Rainy): sky, fog, ambient light,
// the sun's direction, colour and shadows, the weather, and the scenery that only one look has
// (the ridge on the horizon, lit windows and street lamps at night). Each look is data of the
// scene; the one picked is applied when the scene wakes up, before anything is drawn.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/scene3d/Environment.h"

namespace game {

struct EnvironmentLook {
    int Environment = 1; // an EnviormantType number
    std::string Name;
    // The sun (or the moon): its rotation in degrees, colour, strength and shadows.
    glm::vec3 SunRotation{50.0f, -30.0f, 0.0f};
    glm::vec4 SunColor{1.0f, 0.95f, 0.86f, 1.0f};
    float SunIntensity = 1.0f;
    float ShadowStrength = 0.8f;
    // Sky, fog and ambient light (the engine's defaults where a look leaves them out).
    bool Fog = false;
    glm::vec4 FogColor = eng::Environment{}.fogColor;
    float FogDensity = eng::Environment{}.fogDensity;
    glm::vec4 SkyTop = eng::Environment{}.skyTop;
    glm::vec4 SkyHorizon = eng::Environment{}.skyHorizon;
    glm::vec4 SkyBottom = eng::Environment{}.skyBottom;
    glm::vec4 Ambient = eng::Environment{}.ambient;
    // Weather, fractions 0..1: rain falling round the camera, wet and darker ground.
    float Rain = 0.0f;
    float Wetness = 0.0f;
    // The ground's tint (alpha: how much) on the upward faces of the land at GroundLevel.
    glm::vec4 GroundTint{0.0f};
    float GroundLevel = 0.0f;
    // Scenery shown only in this look; every object another look lists is hidden in this one
    // unless this look lists it too.
    std::vector<eng::Ref<eng::GameObject>> Show;
    static void reflect(eng::RecordReflector<EnvironmentLook>& r);
};

class EnvironmentSwitcher : public eng::Behaviour {
    RS_COMPONENT(EnvironmentSwitcher, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnvironmentSwitcher>& r);

    eng::Ref<eng::GameObject> Sun; // the object with the scene's Light
    std::vector<EnvironmentLook> Looks;
    int Applied = 0; // the environment number applied last; 0 before the first

    void awake() override;
    // Applies the look of environment `number`; an environment this scene has no look for
    // falls back to City (1) with a warning, or to the first look when City is missing too.
    void Apply(int number);
    const EnvironmentLook* find(int number) const;
};

} // namespace game
