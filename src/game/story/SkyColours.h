#pragma once
// A sky to switch to in the middle of a scene (the night sky after the skydive): the colours
// of the scene's environment that make the sky.
#include "engine/core/Reflect.h"

namespace game {

struct SkyColours {
    glm::vec4 skyTop{0.02f, 0.03f, 0.1f, 1.0f};
    glm::vec4 skyHorizon{0.08f, 0.1f, 0.25f, 1.0f};
    glm::vec4 skyBottom{0.02f, 0.02f, 0.05f, 1.0f};
    glm::vec4 ambient{0.2f, 0.22f, 0.32f, 1.0f};
    static void reflect(eng::RecordReflector<SkyColours>& r) {
        r.field("skyTop", &SkyColours::skyTop).field("skyHorizon", &SkyColours::skyHorizon);
        r.field("skyBottom", &SkyColours::skyBottom).field("ambient", &SkyColours::ambient);
    }
    void apply() const;
};

} // namespace game
