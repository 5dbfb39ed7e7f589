#include "engine/scene3d/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {

// What costs most on a small GPU (and on a software renderer) is filling pixels: the pixels
// drawn (render scale and anti-aliasing), the shadow pass and its filtered look-ups per pixel,
// then the objects far off. Low keeps the game readable and smooth; high is the full picture.
const std::array<QualityPreset, QualitySettings::kLevelCount> kPresets{{
    {"LOW", 0, false, 0.75f, 0, 220.0f, 0.5f, 0.35f},
    {"MEDIUM", 1024, false, 1.0f, 0, 450.0f, 0.75f, 0.7f},
    {"HIGH", 2048, true, 1.0f, 4, 1000.0f, 1.0f, 1.0f},
}};

// The desktop's default before the device class has spoken (a scene started directly): the
// full picture, as a desktop machine draws it.
constexpr int kDefaultLevel = QualitySettings::kLevelCount - 1;
int g_level = kDefaultLevel;
int g_device = kDefaultLevel; // the device class's pick
int g_player = -1;            // the settings screen's, -1 for none
int g_fixed = -1;             // the command line's, -1 for none

int clampLevel(int level) { return std::clamp(level, 0, QualitySettings::kLevelCount - 1); }

void use(int level) {
    level = g_fixed >= 0 ? g_fixed : g_player >= 0 ? g_player : level;
    if (level == g_level) return;
    g_level = level;
    Log::info(std::string("Quality level ") + std::to_string(level) + " (" + kPresets[static_cast<size_t>(level)].name + ")");
}

// The radius of each unit shape's bounding sphere (see PrimitiveMesh.h for their sizes).
float unitRadius(Primitive p) {
    switch (p) {
    case Primitive::Box: return 0.8661f;
    case Primitive::Sphere: return 0.5f;
    case Primitive::Capsule: return 1.0f;
    case Primitive::Cylinder: return 1.1181f;
    case Primitive::Plane: return 7.0711f;
    case Primitive::Quad: return 0.7072f;
    case Primitive::Cone: return 0.7072f;
    }
    return 1.0f;
}

} // namespace

const std::array<QualityPreset, QualitySettings::kLevelCount>& QualitySettings::presets() { return kPresets; }

int QualitySettings::qualityLevel() { return g_level; }

void QualitySettings::setQualityLevel(int level) {
    g_device = clampLevel(level);
    use(g_device);
}

void QualitySettings::setPlayerChoice(int level) {
    g_player = level < 0 ? -1 : clampLevel(level);
    use(g_device);
}

void QualitySettings::fixQualityLevel(int level) {
    g_fixed = level < 0 ? -1 : clampLevel(level);
    use(g_device);
}

bool QualitySettings::levelFixed() { return g_fixed >= 0; }

void QualitySettings::resetForTests() {
    g_fixed = g_player = -1;
    g_level = g_device = kDefaultLevel;
}

float drawDistanceUnder(const QualityPreset& preset, const Environment& environment) {
    return environment.fog ? std::max(preset.drawDistance, 0.0f) : 0.0f;
}

float boundingRadius(const glm::mat4& model, Primitive shape) {
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    return scale * unitRadius(shape);
}

Reach reachOf(const glm::mat4& model, Primitive shape, const glm::vec3& eye, float distance) {
    // A shape this big against the distance (11 m round at 220 m) is backdrop. Its size, not how
    // far it is, decides, so nothing changes class, or shade, as the player moves.
    constexpr float kBackdropShare = 0.05f;
    const float radius = boundingRadius(model, shape);
    if (radius >= distance * kBackdropShare) return Reach::Backdrop;
    const float reach = distance + radius;
    const glm::vec3 d = glm::vec3(model[3]) - eye;
    return glm::dot(d, d) <= reach * reach ? Reach::Fading : Reach::Hidden;
}

bool keepInShare(size_t index, float fraction) {
    if (fraction >= 1.0f) return true;
    if (fraction <= 0.0f) return false;
    // Index i is kept when the running count floor(i * fraction) steps up at it.
    const double f = static_cast<double>(fraction);
    return index == 0 || std::floor(static_cast<double>(index) * f) != std::floor(static_cast<double>(index - 1) * f);
}

} // namespace eng
