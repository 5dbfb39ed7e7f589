#include "engine/scene3d/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace eng {

RS_REGISTER_COMPONENT(Camera)

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("main", &Camera::isMain)
        .field("viewportRect", &Camera::viewportRect)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize);
}

namespace {

struct EnabledCameras {
    std::vector<Camera*> list;
};

} // namespace

bool Camera::isMarkedMain() const { return isMain || gameObject().compareTag("MainCamera"); }

const std::vector<Camera*>& Camera::allEnabled() { return World::current().extension<EnabledCameras>().list; }

void Camera::onEnable() { World::current().extension<EnabledCameras>().list.push_back(this); }

void Camera::onDisable() {
    auto& list = World::current().extension<EnabledCameras>().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : allEnabled())
        if (c->isMarkedMain() && (!best || c->depth > best->depth)) best = c;
    return best;
}

std::vector<Camera*> Camera::overlays() {
    std::vector<Camera*> out;
    Camera* m = main();
    for (Camera* c : allEnabled())
        if (c != m && !c->coversScreen()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // The scene's axes are x right, y up, z forward; OpenGL's camera space looks down -z. The
    // z flip turns the triangles' winding around, which the renderer's culling accounts for.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float n = std::max(nearClipPlane, 0.001f), f = std::max(farClipPlane, n + 0.01f);
    if (orthographic) {
        const float h = std::max(orthographicSize, 0.001f), w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    aspect = std::max(aspect, 0.01f);
    float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    // Shots are framed for a landscape screen. On one narrower than 4:3 (a phone held upright)
    // the field of view widens until the view is as wide as at 4:3, so what is framed beside
    // the centre (the robot on its turntable, enemies to the side) stays in the picture; the
    // extra height shows more sky and ground. A corner view (the minimap) keeps its own.
    constexpr float kNarrowestAspect = 4.0f / 3.0f;
    if (aspect < kNarrowestAspect && coversScreen())
        fov = std::min(2.0f * std::atan(std::tan(fov * 0.5f) * kNarrowestAspect / aspect), glm::radians(179.0f));
    return glm::perspective(fov, aspect, n, f);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 v = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f)) * v;
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, -v.z};
}

} // namespace eng
