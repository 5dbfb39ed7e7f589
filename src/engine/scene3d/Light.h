#pragma once
// The sun: a directional light shining along its object's +z, casting shadows.
#include "engine/core/GameObject.h"

namespace eng {

class Light : public Behaviour {
    RS_COMPONENT(Light, Behaviour)
public:
    static void reflect(Reflector<Light>& r);

    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    // How much of the light its shadows take away: 1 leaves only the ambient light in them,
    // 0 casts none (a dim moon casts faint ones).
    float shadowStrength = 0.8f;

    glm::vec3 direction() const { return transform().forward(); }
    // The first active, enabled light in the scene's order, or null (the renderer then uses a
    // default sun). Asked several times a frame: the lights are kept as they come and go.
    static Light* sun();

    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
