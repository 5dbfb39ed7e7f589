#pragma once
// Light, sky and fog of the loaded scene, from its "environment" section:
//   "environment": {"fog": true, "fogColor": "#b8c8d8", "fogDensity": 0.008,
//                   "skyTop": "#2a6fd6", "skyHorizon": "#a9cdf0", "skyBottom": "#6b7a8a",
//                   "ambient": "#5a6478", "rain": 0, "wetness": 0,
//                   "groundTint": [0.42, 0.45, 0.27, 0.6], "groundLevel": -238.2}
// A scene without the section gets the defaults (a clear day, no fog, dry).
#include <glm/glm.hpp>

#include "engine/core/Reflect.h"

namespace eng {

struct Environment {
    bool fog = false;
    glm::vec4 fogColor{0.72f, 0.78f, 0.85f, 1.0f};
    float fogDensity = 0.01f; // exponential squared fog: 1 - exp(-(density * distance)^2)
    glm::vec4 skyTop{0.16f, 0.42f, 0.82f, 1.0f};
    glm::vec4 skyHorizon{0.66f, 0.8f, 0.94f, 1.0f};
    glm::vec4 skyBottom{0.42f, 0.46f, 0.52f, 1.0f};
    glm::vec4 ambient{0.36f, 0.39f, 0.46f, 1.0f};
    // Weather, 0..1: how thick the rain falls round the camera, and how wet (darker, with the
    // sky's sheen) the ground and other upward faces look.
    float rain = 0.0f;
    float wetness = 0.0f;
    // The colour the ground takes on (its alpha: how much, 0..1): upward faces within half a
    // metre of `groundLevel` (the land, its kerbs and pavements; not the water below it nor the
    // roofs above) keep their lightness and take on the tint's hue, so grey streets read as the
    // grass and earth of a mountain valley without a second set of scenery.
    glm::vec4 groundTint{0.0f};
    float groundLevel = 0.0f;

    static Environment& current(); // of the current world
    // Reads a section into this (what it does not name keeps the defaults).
    void read(const json& section, LoadContext& ctx);
    float fogFactor(float distance) const; // 0 clear .. 1 all fog
};

} // namespace eng
