#pragma once
// Draws the 3D scene of the current world with OpenGL 3.3: the sky, every mesh renderer
// batched into one instanced draw per primitive shape (colours and emission travel per
// instance, so a scene of thousands of objects costs a handful of draw calls), particle
// bursts as camera-facing quads, rain as streaks round the camera, then corner views. The sun
// casts shadows through one shadow map fitted round what the main camera looks at. It reads
// the scene and decides nothing.
#include <array>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/scene3d/QualitySettings.h"

namespace eng {

class Camera;

struct RenderStats {
    int drawCalls = 0;
    size_t triangles = 0;
    size_t instances = 0;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False (with one logged error) when shaders fail.
    bool init();
    // Draws into the bound framebuffer of this size in pixels.
    void draw(glm::ivec2 framebufferSize);
    const RenderStats& stats() const { return stats_; }
    // The sun's shadow map on or off (a player setting: it is the costliest pass). Shadows are
    // drawn only where the quality preset has them too.
    void setShadows(bool on) { shadowsOn_ = on; }
    // The quality preset to draw with from the next frame (shadow map size and filter, draw
    // distance, particle and rain shares; the front-end applies its scale and anti-aliasing).
    void setQuality(const QualityPreset& preset);

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;
    };
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0, instanceVbo = 0;
        GLsizei indexCount = 0;
        size_t triangles = 0;
    };
    struct ParticleVertex {
        glm::vec3 position;
        float size;
        glm::vec4 color;
    };
    void drawView(const Camera* camera, glm::ivec4 viewport, bool clearColour);
    void drawShadowMap(const Camera* camera);
    void drawInstances(const MeshBuffers& mesh, const std::vector<Instance>& list); // one instanced draw
    void drawRain(const glm::mat4& viewProj, const glm::vec3& eye);
    void drawSky(const glm::mat4& viewProj, const glm::mat4& view);
    void drawBatches(const glm::mat4& viewProj, const glm::vec3& eye, bool transparent);
    bool viewFog_ = true; // fog in the view being drawn
    void drawParticles(const glm::mat4& viewProj, const glm::mat4& view);
    void gather(const Camera* camera);
    void sizeShadowMap(int texels);

    GLuint meshProgram_ = 0, skyProgram_ = 0, particleProgram_ = 0, depthProgram_ = 0, rainProgram_ = 0;
    GLuint emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0, rainVao_ = 0, rainVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    glm::mat4 lightViewProj_{1.0f};
    bool shadowsDrawn_ = false; // this frame's map holds the sun's view
    bool shadowsOn_ = true;
    QualityPreset quality_ = QualitySettings::current();
    int shadowMapSize_ = 0; // texels a side of the shadow texture as allocated
    float fadeDistance_ = 0.0f; // the draw distance of the view being drawn; 0 draws all
    std::vector<glm::vec4> rain_; // two points (position, opacity) per drop
    std::vector<MeshBuffers> meshes_;
    std::vector<std::vector<Instance>> opaque_, transparent_;
    std::vector<ParticleVertex> particles_;
    RenderStats stats_;
    bool ready_ = false;
};

} // namespace eng
