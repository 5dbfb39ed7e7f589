#pragma once
// A fog zone on the endless road: driving into it fades the fog (and the camera's background,
// so the horizon melts into it) towards the colour of the next stretch: city, desert, beach,
// forest or bridge.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {
class Camera;
}

namespace game {

enum class CitySelect : int { City = 0, Desert = 1, Beach = 2, Forest = 3, Bridge = 4 };

struct GameplayLight {
    glm::vec4 fogColor{0.72f, 0.78f, 0.85f, 1.0f};
    static void reflect(eng::RecordReflector<GameplayLight>& r) { r.field("fogColor", &GameplayLight::fogColor); }
};

class FogChanger : public eng::Behaviour {
    RS_COMPONENT(FogChanger, eng::Behaviour)
public:
    static void reflect(eng::Reflector<FogChanger>& r);

    std::vector<GameplayLight> Citylights;
    CitySelect NextCity = CitySelect::City;
    eng::Ref<eng::Camera> Camera;

    void onTriggerEnter(eng::Collider& other) override;
    eng::Routine Fade(glm::vec4 target);
};

} // namespace game
