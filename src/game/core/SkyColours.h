#pragma once
// A sky: the three colours of the gradient our renderer draws. Scenes switch to one at run
// time (the environment picked for the endless road, the night after the skydive).
#include "engine/core/Reflect.h"

namespace game {

struct SkyColours {
    glm::vec4 top{0.16f, 0.42f, 0.82f, 1.0f};
    glm::vec4 horizon{0.66f, 0.8f, 0.94f, 1.0f};
    glm::vec4 bottom{0.42f, 0.46f, 0.52f, 1.0f};
    static void reflect(eng::RecordReflector<SkyColours>& r) {
        r.field("top", &SkyColours::top).field("horizon", &SkyColours::horizon).field("bottom", &SkyColours::bottom);
    }
    // Makes it the sky of the running scene.
    void apply() const;
};

} // namespace game
