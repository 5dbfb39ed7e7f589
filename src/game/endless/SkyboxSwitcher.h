#pragma once
// The look of the endless road for the environment chosen in the menus: sky colours, the sun,
// fog, and the objects that belong to one look only (street lamps at night, puddles in rain).
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

enum class EnvironmentEnum : int { SUNNY = 0, RAINY = 1, MOUNTAINS = 2, NIGHT = 3, CITY = 4 };

// A sky: the three colours of the gradient our renderer draws.
struct SkyColours {
    glm::vec4 top{0.16f, 0.42f, 0.82f, 1.0f};
    glm::vec4 horizon{0.66f, 0.8f, 0.94f, 1.0f};
    glm::vec4 bottom{0.42f, 0.46f, 0.52f, 1.0f};
    static void reflect(eng::RecordReflector<SkyColours>& r) {
        r.field("top", &SkyColours::top).field("horizon", &SkyColours::horizon).field("bottom", &SkyColours::bottom);
    }
};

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
