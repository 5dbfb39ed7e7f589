#pragma once
// A view of the scene. The picture on screen comes from the main camera: the active, enabled
// camera marked main (or tagged "MainCamera"), the one with the greatest depth when there are
// several. Other cameras with a viewport smaller than the screen draw over it in their corner
// (the minimap), in order of depth. A camera looks along its object's +z.
#include "engine/core/GameObject.h"
#include "engine/ui/NamedEnum.h"

namespace eng {

enum class CameraClear { Skybox, SolidColor };
RS_NAMED_ENUM_TRAITS(CameraClear, "clear flags", "Skybox", "SolidColor")

class Camera : public Behaviour {
    RS_COMPONENT(Camera, Behaviour)
public:
    static void reflect(Reflector<Camera>& r);

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;
    bool isMain = false;
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height, 0..1 from the lower left
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height, metres

    bool isMarkedMain() const;
    bool coversScreen() const { return viewportRect.z >= 0.999f && viewportRect.w >= 0.999f; }

    // The camera that draws the picture, or null.
    static Camera* main();
    // Corner views drawn over the main one, by depth.
    static std::vector<Camera*> overlays();
    // Every camera that is active and enabled, in the order they came on. Kept as cameras switch
    // on and off, so asking costs nothing however big the scene is.
    static const std::vector<Camera*>& allEnabled();

    void onEnable() override;
    void onDisable() override;

    // World to camera space (x right, y up, looking along -z as OpenGL expects).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // The point on the screen (pixels, origin top-left) of a world point; z is the distance in
    // front of the camera (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
};

} // namespace eng
