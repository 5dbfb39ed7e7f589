#pragma once
// The rendering quality presets and the level in use. The device class picks a level at start
// (a phone with little memory gets the cheapest), the command line may fix one for the run, and
// the renderer reads the preset of the current level every frame, so a change shows at once.
// Level 0 is the cheapest. Nothing but drawing reads the presets: the game plays the same at
// every level.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene3d/Environment.h"
#include "engine/scene3d/PrimitiveMesh.h"

namespace eng {

struct QualityPreset {
    const char* name;
    int shadowMapSize;      // texels a side of the sun's shadow map; 0 draws no shadows
    bool softShadows;       // a 3x3 filter on the shadow's edge instead of one sample
    float renderScale;      // the 3D picture's share of the window's pixels a side (the UI is always full size)
    int msaaSamples;        // multisampled anti-aliasing of the 3D picture; 0 is none
    float drawDistance;     // metres from the eye beyond which nothing is drawn in a hazy scene; the picture fades to the haze before it
    float particleFraction; // share of each burst's particles that is drawn
    float rainFraction;     // share of the rain's drops that is drawn
};

class QualitySettings {
public:
    static constexpr int kLevelCount = 3;
    static const std::array<QualityPreset, kLevelCount>& presets();

    static int qualityLevel();
    static const QualityPreset& current() { return presets()[static_cast<size_t>(qualityLevel())]; }
    // The device class's choice; the nearest level when out of range. The player's choice, and
    // a level fixed for the run, go before it.
    static void setQualityLevel(int level);
    // The player's choice from the settings screen; -1 leaves the level to the device class.
    static void setPlayerChoice(int level);
    // Fixes the level for the whole run (the command line's --quality): the device class's
    // choice no longer changes it. -1 lifts it.
    static void fixQualityLevel(int level);
    static bool levelFixed();
    static void resetForTests();
};

// How far the preset draws under this sky, in metres; 0 draws everything. Only a scene with
// haze is cut short, where the haze hides the far edge: in clear space the far planet and the
// enemy ships far off are what the player steers by.
float drawDistanceUnder(const QualityPreset& preset, const Environment& environment);

// How a mesh stands against the draw distance. The big shapes (the ground, the buildings, the
// ridge on the horizon) are the scene's backdrop: drawn whole at any distance, as the world
// would look empty without them. A smaller one is drawn while its bounding sphere reaches
// within the distance, fading into the haze towards it, and left out beyond.
enum class Reach { Hidden, Fading, Backdrop };
Reach reachOf(const glm::mat4& model, Primitive shape, const glm::vec3& eye, float distance);
// The radius of the sphere round a placed shape.
float boundingRadius(const glm::mat4& model, Primitive shape);

// Whether the element at `index` of a list is among about `fraction` of it, spread evenly
// along the list (the first is kept while the fraction is above 0).
bool keepInShare(size_t index, float fraction);

} // namespace eng
