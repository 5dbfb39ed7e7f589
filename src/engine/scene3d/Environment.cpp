/*
 * Keeps the sky, fog and weather settings of the current world and fills them from a scene
 * document's "environment" section. The section handler runs during a load and the scene-loaded
 * listener after it; they share one flag, through which a scene without the section gets the
 * defaults instead of the last scene's settings.
 */
#include "engine/scene3d/Environment.h"

#include <cmath>

#include "engine/core/Document.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Set while a scene document with an environment section is being loaded, so the load's
// end can tell whether the scene brought its own settings or gets the defaults.
bool sectionSeen = false;

// The initialiser registers both callbacks during static initialisation; the constant exists only
// to run it.
[[maybe_unused]] const bool registered = [] {
    registerSceneSection("environment", [](const json& section, LoadContext& ctx) {
        // Reading into a fresh object gives settings the section omits their defaults, and the
        // current ones are replaced only once the read returns.
        Environment fresh;
        fresh.read(section, ctx);
        Environment::current() = fresh;
        sectionSeen = true;
    });
    SceneManager::addSceneLoadedListener([](const std::string&, int) {
        if (!sectionSeen && World::exists()) Environment::current() = Environment{};
        sectionSeen = false;
    });
    return true;
}();

// Weather amounts are fractions; a value outside 0..1 is a mistake in the document.
void readFraction(float& value, const json& j, LoadContext& ctx) {
    float v = 0.0f;
    FieldTraits<float>::read(v, j, ctx);
    if (v < 0.0f || v > 1.0f) ctx.fail("must lie between 0 and 1");
    value = v;
}

} // namespace

Environment& Environment::current() { return World::current().extension<Environment>(); }

void Environment::read(const json& section, LoadContext& ctx) {
    if (!section.is_object()) detail::wrongType(ctx, "object", section);
    for (auto it = section.begin(); it != section.end(); ++it) {
        const std::string& key = it.key();
        // The key stays on the path while its value is read, so an error can name the setting; the
        // pop below must match it.
        ctx.fieldPath.push_back(key);
        if (key == "fog") FieldTraits<bool>::read(fog, *it, ctx);
        else if (key == "fogColor") FieldTraits<glm::vec4>::read(fogColor, *it, ctx);
        else if (key == "fogDensity") FieldTraits<float>::read(fogDensity, *it, ctx);
        else if (key == "skyTop") FieldTraits<glm::vec4>::read(skyTop, *it, ctx);
        else if (key == "skyHorizon") FieldTraits<glm::vec4>::read(skyHorizon, *it, ctx);
        else if (key == "skyBottom") FieldTraits<glm::vec4>::read(skyBottom, *it, ctx);
        else if (key == "ambient") FieldTraits<glm::vec4>::read(ambient, *it, ctx);
        else if (key == "rain") readFraction(rain, *it, ctx);
        else if (key == "wetness") readFraction(wetness, *it, ctx);
        else if (key == "groundTint") FieldTraits<glm::vec4>::read(groundTint, *it, ctx);
        else if (key == "groundLevel") FieldTraits<float>::read(groundLevel, *it, ctx);
        else ctx.fail("unknown environment setting '" + key + "'");
        ctx.fieldPath.pop_back();
    }
}

// Returns the share of fog at a distance, from 0 towards 1. A density of 0.01 at distance 100
// gives 1 - exp(-1), about 0.63.
float Environment::fogFactor(float distance) const {
    if (!fog) return 0.0f;
    const float x = fogDensity * distance;
    return 1.0f - std::exp(-x * x);
}

} // namespace eng
