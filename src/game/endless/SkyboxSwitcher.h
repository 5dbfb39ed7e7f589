#pragma once
// The look of the endless road for the environment chosen in the menus: sky colours, the sun,
// fog, and the objects that belong to one look only (street lamps at night, puddles in rain).
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/SkyColours.h"

namespace game {

enum class EnvironmentEnum : int { SUNNY = 0, RAINY = 1, MOUNTAINS = 2, NIGHT = 3, CITY = 4 };

struct GameplaySkybox {
    EnvironmentEnum environment = EnvironmentEnum::SUNNY;
    SkyColours Sky;
    eng::Ref<eng::GameObject> Light;
    bool enableFog = true;
    glm::vec4 fogColor{0.72f, 0.78f, 0.85f, 1.0f};
    std::vector<eng::Ref<eng::GameObject>> objectsToEnable;
    std::vector<eng::Ref<eng::GameObject>> objectsToDisable;
    static void reflect(eng::RecordReflector<GameplaySkybox>& r) {
        r.field("environment", &GameplaySkybox::environment).field("Sky", &GameplaySkybox::Sky).field("Light", &GameplaySkybox::Light);
        r.field("enableFog", &GameplaySkybox::enableFog).field("fogColor", &GameplaySkybox::fogColor);
        r.field("objectsToEnable", &GameplaySkybox::objectsToEnable).field("objectsToDisable", &GameplaySkybox::objectsToDisable);
    }
};

class SkyboxSwitcher : public eng::Behaviour {
    RS_COMPONENT(SkyboxSwitcher, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SkyboxSwitcher>& r);

    std::vector<GameplaySkybox> skyboxs;

    void SwitchSkybox(EnvironmentEnum env);
    void RandomSwitch();
    void start() override;
};

} // namespace game
