/*
 * Draws the 3D world with OpenGL. After init() has built the programs and buffers, each draw()
 * gathers the enabled shapes and particles into lists, renders the sun's depth map, then draws the
 * main camera's view and the overlay views from those same lists. The lists, lightViewProj_ and
 * shadowsDrawn_ are made once a frame and shared by the views, while viewFog_ and fadeDistance_
 * are set anew for each view before its sky and shapes read them. Inside a view the order is sky,
 * opaque shapes, transparent shapes, particles, rain.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/GlShader.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Environment.h"
#include "engine/scene3d/Light.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/ParticleBurst.h"
#include "engine/scene3d/ScreenEffects.h"

namespace eng {
namespace {

// The attribute locations must match the pointers set in init(): the matrix takes locations 2 to
// 5, one per column, so the colour starts at 6. Normals go through the inverse transpose, which
// keeps them perpendicular to the surface under uneven scale. The alpha of iEmission is not light
// but the fade flag that gather() writes.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
out float vFades;
out vec4 vLight;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vFades = iEmission.a;
    // Looked up a little off the surface, along its normal, so a face does not shadow itself.
    vLight = uLightViewProj * vec4(world.xyz + normalize(vNormal) * 0.06, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Shadow dims only the sun's share, so ambient light and emission stay in full shadow. Tint and
// wetness change the surface colour before lighting; fog and haze come last, so they cover
// emission too. The shadow fades out over the outer 5% of the map, which is 7 m of a 140 m span.
// Fog reaches about 63% where distance times density is 1. With a draw distance of 100 the haze
// starts at 70 and is complete at 100, where gather() may drop the shape.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
in float vFades;
in vec4 vLight;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uSoftShadows;
uniform float uDrawDistance;
uniform vec3 uHaze;
uniform float uWetness;
uniform vec4 uGroundTint;
uniform float uGroundLevel;
uniform vec3 uSky;
out vec4 fragColor;
// 1 in the sun, 0 in full shadow; a 3x3 filter of the hardware's compared samples softens
// the edge, and the light fades out toward the map's border instead of ending in a line.
float sunlit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    if (uSoftShadows != 0) {
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y) lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0015));
        lit /= 9.0;
    } else {
        lit = texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
    }
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, lit, clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
}
void main() {
    vec3 n = normalize(vNormal);
    float lambert = max(dot(n, -uSunDir), 0.0);
    if (uShadows != 0 && lambert > 0.0) lambert *= 1.0 - uShadowStrength * (1.0 - sunlit());
    // Ambient a little brighter from above, so shapes read even in shadow.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 albedo = vColor.rgb;
    vec3 sheen = vec3(0.0);
    if (uGroundTint.a > 0.0 && abs(vWorld.y - uGroundLevel) < 0.5) {
        // The ground takes on the tint's hue and keeps its own lightness: dark roads stay dark.
        const vec3 luma = vec3(0.299, 0.587, 0.114);
        float share = smoothstep(0.6, 0.95, n.y) * uGroundTint.a;
        vec3 tinted = uGroundTint.rgb * (dot(albedo, luma) / max(dot(uGroundTint.rgb, luma), 0.001));
        albedo = mix(albedo, tinted, share);
    }
    if (uWetness > 0.0) {
        // Wet ground: upward faces darken and mirror the sky at grazing angles and the sun.
        float up = smoothstep(0.6, 0.95, n.y) * uWetness;
        albedo *= 1.0 - 0.45 * up;
        vec3 v = normalize(uEye - vWorld);
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        float glint = pow(max(dot(reflect(-v, n), -uSunDir), 0.0), 48.0);
        sheen = up * (uSky * fresnel * 0.45 + uSunColor * glint * 0.35);
    }
    vec3 c = albedo * (ambient + uSunColor * lambert) + sheen + vEmission;
    if (uFog != 0) {
        float d = length(vWorld - uEye) * uFogDensity;
        c = mix(c, uFogColor, 1.0 - exp(-d * d));
    }
    // Towards the draw distance the small shapes melt into the haze, so nothing pops in or out.
    if (uDrawDistance > 0.0 && vFades > 0.5) c = mix(c, uHaze, smoothstep(uDrawDistance * 0.7, uDrawDistance, length(vWorld - uEye)));
    fragColor = vec4(c, vColor.a);
}
)";

// The shadow map's pass: depth only, seen from the sun.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0); }
)";

// Empty on purpose: the depth is written without it, and the shadow framebuffer has no colour to
// fill.
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Rain: short streaks, one line per drop, brighter at the bottom end.
const char* kRainVs = R"(#version 330 core
layout(location = 0) in vec4 aPosAlpha;
uniform mat4 uViewProj;
out float vAlpha;
void main() {
    vAlpha = aPosAlpha.w;
    gl_Position = uViewProj * vec4(aPosAlpha.xyz, 1.0);
}
)";

// The alpha is interpolated along the line, which gives each streak its fade from head to tail.
const char* kRainFs = R"(#version 330 core
in float vAlpha;
uniform vec3 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor, vAlpha); }
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole view, so no vertex buffer
// is needed; the corners come from gl_VertexID alone.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is carried back to a point on the near and one on the far plane, and the line between
// them is the viewing direction. Its height picks the gradient. Fog covers 85% of the colour at
// the horizon and only about 4% where dir.y is 0.5.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uBottom, pow(-dir.y, 0.4));
    // Fog thickens towards the horizon so distant shapes melt into the sky.
    if (uFog != 0) c = mix(c, uFogColor, exp(-abs(dir.y) * 6.0) * 0.85);
    fragColor = vec4(c, 1.0);
}
)";

// The two low bits of gl_VertexID pick the corner, so vertices 0 to 3 form a triangle strip.
// Corners lie at -1 and 1 and are halved, which makes iSize the full width of the quad, not its
// radius.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 iPos;
layout(location = 1) in float iSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vCorner = corner;
    vColor = iColor;
    vec3 p = iPos + (uRight * corner.x + uUp * corner.y) * iSize * 0.5;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// r is the squared distance from the centre, so the disc stays nearly solid and drops off near its
// rim: halfway out r is 0.25 and the alpha is still about 94%.
const char* kParticleFs = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

// glUniform writes to the program in use, while p only serves the name lookup, so glUseProgram(p)
// has to come first. A name the program does not have gives location -1, which GL ignores.
void setVec3(GLuint p, const char* name, const glm::vec3& v) { glUniform3fv(glGetUniformLocation(p, name), 1, glm::value_ptr(v)); }

// The width of ground the shadow map covers round the point the main camera looks at; the
// quality preset sets its texels (2048 over 140 m keep a robot's legs sharp).
constexpr float kShadowSpan = 140.0f;
// The box of falling rain round the camera (metres), and the most drops it holds.
constexpr float kRainBox = 36.0f;
constexpr float kRainHeight = 22.0f;
constexpr int kMaxDrops = 4000;

} // namespace

// The GL context must still be current here. shadowFbo_ can be 0 when init() gave up on shadows;
// GL ignores the deletion of name 0.
SceneRenderer::~SceneRenderer() {
    if (!ready_) return;
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint bufs[] = {m.vbo, m.ibo, m.instanceVbo};
        glDeleteBuffers(3, bufs);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &rainVao_);
    glDeleteBuffers(1, &rainVbo_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(rainProgram_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(particleProgram_);
}

// Needs a current GL context. If any program fails to build it returns false with ready_ still
// unset, and draw() then does nothing. A shadow framebuffer that cannot be completed is no
// failure.
bool SceneRenderer::init() {
    meshProgram_ = gl::buildProgram("mesh", kMeshVs, kMeshFs);
    skyProgram_ = gl::buildProgram("sky", kSkyVs, kSkyFs);
    particleProgram_ = gl::buildProgram("particles", kParticleVs, kParticleFs);
    depthProgram_ = gl::buildProgram("shadow depth", kDepthVs, kDepthFs);
    rainProgram_ = gl::buildProgram("rain", kRainVs, kRainFs);
    if (!meshProgram_ || !skyProgram_ || !particleProgram_ || !depthProgram_ || !rainProgram_) return false;
    // The three lists share one index, the primitive's number, so a position valid in one is valid
    // in the others.
    meshes_.resize(kPrimitiveCount);
    opaque_.resize(kPrimitiveCount);
    transparent_.resize(kPrimitiveCount);
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const MeshData& data = primitiveMesh(static_cast<Primitive>(i));
        MeshBuffers& m = meshes_[static_cast<size_t>(i)];
        // Six floats a vertex, position then normal: a stride of 24 bytes with the normal at byte
        // 12. Each position needs a normal at the same index.
        std::vector<float> interleaved;
        interleaved.reserve(data.positions.size() * 6);
        for (size_t v = 0; v < data.positions.size(); ++v)
            for (float f : {data.positions[v].x, data.positions[v].y, data.positions[v].z, data.normals[v].x, data.normals[v].y, data.normals[v].z})
                interleaved.push_back(f);
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &m.ibo);
        // The vertex array remembers this binding, so it must be made while m.vao is bound;
        // drawInstances() then gets the indices by binding the vertex array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.triangles = data.triangleCount();
        glGenBuffers(1, &m.instanceVbo);
        // An attribute pointer keeps the buffer bound at the moment it is set. From here on the
        // attributes read the per-instance buffer, while 0 and 1 stay with the mesh's vertices.
        glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
        // The matrix is fed as four columns at byte offsets 0, 16, 32 and 48, which requires it to
        // be the first member of Instance. The divisor of 1 moves these attributes on once per
        // instance instead of once per vertex.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(2 + c);
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(c * sizeof(glm::vec4)));
            glVertexAttribDivisor(2 + c, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, color)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, emission)));
        glVertexAttribDivisor(7, 1);
    }
    // The core profile refuses to draw without a vertex array, so the sky's triangle, which has no
    // attributes, binds this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
    // Even the position advances per instance: one record is one whole particle, and its four
    // corners come from gl_VertexID.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glVertexAttribDivisor(2, 1);
    glGenVertexArrays(1, &rainVao_);
    glBindVertexArray(rainVao_);
    glGenBuffers(1, &rainVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, rainVbo_);
    glEnableVertexAttribArray(0);
    // No divisor here, unlike the particles: every vec4 is one end of a line, with the position in
    // xyz and the alpha in w.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    glBindVertexArray(0);
    // The shadow map: a depth texture read with hardware comparison (and its bilinear
    // filtering of the compared results).
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // A preset may ask for size 0, meaning no shadows. The texture still gets one texel, so it is
    // valid to attach and bind; setQuality() enlarges it when a later preset wants shadows.
    shadowMapSize_ = std::max(quality_.shadowMapSize, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The mesh shader's sampler2DShadow needs comparison mode. A sample gives 1 where the tested
    // depth is at or before the stored one, which means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The caller may be drawing into a framebuffer other than 0, so the current one is remembered
    // and put back.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment; naming none to draw or read keeps the framebuffer from
    // counting as incomplete on that ground.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
        // Drawing goes on without shadows rather than not at all.
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }
    ready_ = true;
    return true;
}

// May be called before init(), which then takes the size from quality_. A preset with size 0
// leaves the texture alone, since drawShadowMap() checks the preset itself, so going back to the
// former size allocates nothing.
void SceneRenderer::setQuality(const QualityPreset& preset) {
    quality_ = preset;
    if (ready_ && preset.shadowMapSize > 0 && preset.shadowMapSize != shadowMapSize_) sizeShadowMap(preset.shadowMapSize);
}

// Gives the same texture new storage, so its framebuffer attachment and sampling settings stay
// valid. The old contents are lost until the next shadow pass. shadowMapSize_ must change with it:
// the pass's viewport, the texel snapping and the shader's filter step all derive from it.
void SceneRenderer::sizeShadowMap(int texels) {
    shadowMapSize_ = texels;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Fills the lists that the shadow pass and all views of this frame read. Distance is measured from
// the given camera alone, so a shape hidden here is missing from the overlays and casts no shadow
// either.
void SceneRenderer::gather(const Camera* camera) {
    for (auto& list : opaque_) list.clear();
    for (auto& list : transparent_) list.clear();
    particles_.clear();
    // The small shapes beyond the draw distance of the player's eye are left out of every view:
    // the minimap looks at the ground round the player, well inside it.
    const float reach = drawDistanceUnder(quality_, Environment::current());
    // Without a camera, or with a reach of 0 or less, each shape counts as backdrop and is neither
    // hidden nor faded.
    const bool cull = camera && reach > 0.0f;
    const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.0f);
    for (MeshRenderer* r : GameObject::findObjectsOfType<MeshRenderer>()) {
        if (!r->isEnabled()) continue;
        const auto p = static_cast<size_t>(r->primitive);
        // The number indexes the lists and buffers directly, so a value beyond the known
        // primitives is skipped.
        if (p >= opaque_.size()) continue;
        Instance inst;
        inst.model = r->transform().localToWorldMatrix();
        const Reach standing = cull ? reachOf(inst.model, r->primitive, eye, reach) : Reach::Backdrop;
        if (standing == Reach::Hidden) continue;
        inst.color = r->material.color();
        inst.emission = r->material.getColor(Material::kEmissionColor);
        // The emission's alpha (unused by the light) says whether the shape fades towards the
        // draw distance.
        inst.emission.a = standing == Reach::Fading ? 1.0f : 0.0f;
        (inst.color.a < 0.999f ? transparent_ : opaque_)[p].push_back(inst);
    }
    std::vector<Particle> burst;
    for (ParticleBurst* b : GameObject::findObjectsOfType<ParticleBurst>()) {
        if (!b->isEnabled()) continue;
        b->particles(burst);
        // The particles are thinned by their index within their own burst, so the share applies to
        // each burst separately.
        for (size_t i = 0; i < burst.size(); ++i)
            if (keepInShare(i, quality_.particleFraction)) particles_.push_back({burst[i].position, burst[i].size, burst[i].color});
    }
}

// The size is in pixels; an empty one, or a call before a successful init(), leaves the counters
// at zero and draws nothing. Gathering must precede the shadow pass, which draws the opaque lists,
// and that pass must precede the views, which sample its map.
void SceneRenderer::draw(glm::ivec2 size) {
    stats_ = {};
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    gather(Camera::main());
    drawShadowMap(Camera::main());
    // glClear ignores the viewport but obeys the scissor, so this is what keeps an overlay's clear
    // inside its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    drawView(Camera::main(), {0, 0, size.x, size.y}, true);
    for (const Camera* c : Camera::overlays()) {
        const glm::vec4 r = c->viewportRect;
        // The rectangle is given in fractions of the window. On 1280 by 720, (0.75, 0.75, 0.25,
        // 0.25) becomes a view of 320 by 180 pixels at (960, 540), counted from the lower left. At
        // least one pixel each way keeps the aspect ratio from dividing by zero.
        const glm::ivec4 vp(static_cast<int>(r.x * static_cast<float>(size.x)), static_cast<int>(r.y * static_cast<float>(size.y)),
                            std::max(1, static_cast<int>(r.z * static_cast<float>(size.x))), std::max(1, static_cast<int>(r.w * static_cast<float>(size.y))));
        drawView(c, vp, c->clearFlags == CameraClear::SolidColor);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glBindVertexArray(0);
}

// Draws one primitive's whole list in a single call with whatever program is in use, so the caller
// binds that and sets its uniforms first. Only the draw call is counted here; drawBatches() adds
// triangles and instances, so the shadow pass leaves those two counters alone.
void SceneRenderer::drawInstances(const MeshBuffers& m, const std::vector<Instance>& list) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    // The same buffer is refilled for each pass and view. Replacing the whole store lets the
    // driver hand out fresh memory instead of waiting for the earlier draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
    ++stats_.drawCalls;
}

// Every early return leaves shadowsDrawn_ false, which makes drawBatches() switch the lookup off,
// so an old map is never sampled.
void SceneRenderer::drawShadowMap(const Camera* camera) {
    shadowsDrawn_ = false;
    const Light* sun = Light::sun();
    if (!shadowsOn_ || quality_.shadowMapSize <= 0 || !shadowFbo_ || !sun || !camera || sun->shadowStrength <= 0.0f) return;
    // The map covers the ground in front of the camera, where the player looks.
    const glm::vec3 eye = camera->transform().position();
    // The direction is flattened to the ground. A camera looking straight up or down leaves almost
    // no length to normalize, so a fixed direction stands in.
    glm::vec3 ahead = camera->transform().forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    // The centre lies 42 m ahead. With the sun overhead and the map reaching 70 m each way, that
    // covers about 112 m in front of the camera and 28 m behind it.
    const glm::vec3 focus = eye + ahead * (kShadowSpan * 0.3f);
    const glm::vec3 dir = glm::normalize(sun->direction());
    // lookAt() breaks down when its up vector is parallel to the view direction, so a nearly
    // vertical sun uses the z axis instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(focus - dir * 300.0f, focus, up);
    // Moved by whole texels only, so the shadows' edges stand still while the camera moves.
    const float texel = kShadowSpan / static_cast<float>(shadowMapSize_);
    // The world's origin is moved to the nearest texel corner. At 2048 texels one is about 0.068 m
    // wide, so an origin at x 0.100 shifts to 0.068. The grid thus stays fixed to the world as
    // long as the sun's direction does not change.
    const glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
    view = glm::translate(glm::mat4(1.0f), glm::vec3(std::round(origin.x / texel) * texel - origin.x,
                                                     std::round(origin.y / texel) * texel - origin.y, 0.0f)) * view;
    const float h = kShadowSpan * 0.5f;
    // The sun's viewpoint sits 300 m before the focus, so the depth range from 1 to 700 takes in
    // casters up to 299 m towards the sun and ground up to 400 m beyond.
    lightViewProj_ = glm::ortho(-h, h, -h, h, 1.0f, 700.0f) * view;

    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    // Clearing depth obeys the depth mask, so writing has to be on before glClear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces cast: open shapes (planes, the quads of signs) have no back to cast with.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on slanted faces, so lit surfaces
    // do not shadow themselves. It works together with the mesh shader's 0.06 shift along the
    // normal and its 0.0015 depth margin; changing one affects how much the others must do.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    // Only the opaque lists are walked, so transparent shapes cast no shadow.
    for (size_t p = 0; p < opaque_.size(); ++p) {
        const auto& list = opaque_[p];
        // The flat water and the plane of the sea cast nothing worth a pass.
        if (list.empty() || static_cast<Primitive>(p) == Primitive::Plane) continue;
        drawInstances(meshes_[p], list);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_TEST);
    // The viewport is left at the map's size; drawView() sets its own before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    shadowsDrawn_ = true;
}

void SceneRenderer::drawRain(const glm::mat4& viewProj, const glm::vec3& eye) {
    const float amount = Environment::current().rain;
    if (amount <= 0.0f) return;
    // Each drop has a fixed place in a box that repeats through the world, falling; the box
    // round the eye shows the copy of each drop nearest to it, so the rain neither follows
    // the camera nor runs out.
    const int drops = static_cast<int>(static_cast<float>(kMaxDrops) * std::min(amount, 1.0f) * std::clamp(quality_.rainFraction, 0.0f, 1.0f));
    const float t = static_cast<float>(Time::unscaledTime());
    const glm::vec3 box(kRainBox, kRainHeight, kRainBox);
    const glm::vec3 corner = eye - box * 0.5f;
    rain_.clear();
    rain_.reserve(static_cast<size_t>(drops) * 2);
    for (int i = 0; i < drops; ++i) {
        // A cheap hash of the index spreads the drops evenly (no random state in drawing).
        const auto u = static_cast<uint32_t>(i) * 2654435761u;
        // Ten bits of the hash divided by 1024 give a value from 0 to just under 1. Separate bits
        // serve x and z, and y has its own multiplier, so the three do not run in step.
        const float hx = static_cast<float>((u >> 8) & 1023u) / 1024.0f;
        const float hz = static_cast<float>((u >> 18) & 1023u) / 1024.0f;
        const float hy = static_cast<float>((static_cast<uint32_t>(i) * 40503u) & 1023u) / 1024.0f;
        // Drops fall at 16 to just under 22 m/s, so they do not move as one sheet.
        const float speed = 16.0f + 6.0f * hz;
        glm::vec3 p(hx * box.x, hy * box.y - t * speed, hz * box.z);
        // Moves the drop by whole box widths until it lies in the box round the eye. With the eye
        // at x 100 the corner is 82; a drop at x 18 gives mod(-64, 36) = 8 and lands at 90, which
        // is 18 plus two widths. glm::mod rounds down, so negative differences work too.
        p = corner + glm::mod(p - corner, box);
        const glm::vec3 tail = p + glm::vec3(0.15f, 0.75f, 0.05f); // a little wind from the west
        // The ends are pushed in pairs, as GL_LINES expects. The upper end is fully transparent
        // and the lower one carries the alpha, 0.425 at rain 0.5.
        rain_.push_back(glm::vec4(tail, 0.0f));
        rain_.push_back(glm::vec4(p, 0.55f * amount + 0.15f));
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(rainProgram_);
    glUniformMatrix4fv(glGetUniformLocation(rainProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(rainProgram_, "uColor", glm::vec3(0.78f, 0.83f, 0.9f));
    glBindVertexArray(rainVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rainVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rain_.size() * sizeof(glm::vec4)), rain_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(rain_.size()));
    ++stats_.drawCalls;
    stats_.instances += static_cast<size_t>(drops);
}

// vp holds x, y, width and height in pixels. Without a camera the view looks from the origin with
// a 60 degree lens and a sky. The blended stages come after the opaque ones because they are
// tested against the finished depth but do not write to it.
void SceneRenderer::drawView(const Camera* camera, glm::ivec4 vp, bool clearColour) {
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glDepthMask(GL_TRUE);
    const float aspect = static_cast<float>(vp.z) / static_cast<float>(vp.w);
    glm::mat4 view(1.0f), proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    glm::vec3 eye(0.0f);
    bool sky = true;
    glm::vec4 background(0.1f, 0.1f, 0.12f, 1.0f);
    if (camera) {
        view = camera->viewMatrix();
        proj = camera->projectionMatrix(aspect);
        sky = camera->clearFlags == CameraClear::Skybox;
        background = camera->backgroundColor;
        if (camera->isMarkedMain()) {
            // The kit's camera shake moves the picture, not the camera object.
            const ScreenEffects& fx = ScreenEffects::current();
            const glm::mat4 shake = glm::translate(glm::mat4(1.0f), fx.shakeOffset) *
                                    glm::mat4_cast(glm::quat(glm::radians(fx.shakeRotation)));
            // Undoing the view and its z flip gives the camera's pose, the shake is applied in the
            // camera's own axes, and the result is inverted and flipped back. With no shake the
            // two flips cancel and the original view returns.
            view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(glm::scale(glm::inverse(view), glm::vec3(1, 1, -1)) * shake);
        }
        // This is the unshaken position, so fog, sorting and the rain's box do not jitter with the
        // picture.
        eye = camera->transform().position();
    }
    const glm::mat4 viewProj = proj * view;
    // Fog is the player's atmosphere; corner views (the minimap) show the layout clearly.
    viewFog_ = Environment::current().fog && (!camera || camera->coversScreen());
    // A distance of 0 switches the haze off in the shader for views that do not cover the screen.
    fadeDistance_ = camera && camera->coversScreen() ? drawDistanceUnder(quality_, Environment::current()) : 0.0f;
    // The sky repaints every pixel of its view, so clearing the depth is enough there unless the
    // caller asks for more. A view without a sky always gets its background colour.
    if (clearColour || !sky) {
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The sky ignores depth and leaves none behind, so it has to come first and everything later
    // draws over it.
    if (sky) drawSky(viewProj, view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The scene's left-handed axes reach the screen through a z flip, which turns the
    // meshes' counter-clockwise faces clockwise.
    glFrontFace(GL_CW);
    drawBatches(viewProj, eye, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces still hide behind opaque ones, but no longer block each other through the
    // depth buffer; what covers what is then decided by drawing order.
    glDepthMask(GL_FALSE);
    drawBatches(viewProj, eye, true);
    drawParticles(viewProj, view);
    // Rain falls in the player's view only, not on the minimap.
    if (!camera || camera->coversScreen()) drawRain(viewProj, eye);
    // The depth mask and the other switches are put back so that the next view's sky and clear
    // start from a known state.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// Inverts the full view-projection, so the sky turns and shakes with the picture. It leaves the
// depth test off, and drawView() switches it on afterwards.
void SceneRenderer::drawSky(const glm::mat4& viewProj, const glm::mat4&) {
    const Environment& env = Environment::current();
    glDisable(GL_DEPTH_TEST);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    setVec3(skyProgram_, "uTop", glm::vec3(env.skyTop));
    setVec3(skyProgram_, "uHorizon", glm::vec3(env.skyHorizon));
    setVec3(skyProgram_, "uBottom", glm::vec3(env.skyBottom));
    glUniform1i(glGetUniformLocation(skyProgram_, "uFog"), viewFog_ ? 1 : 0);
    setVec3(skyProgram_, "uFogColor", glm::vec3(env.fogColor));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    stats_.triangles += 1;
}

// Runs twice per view, for the opaque and then the transparent lists, and sets every uniform each
// time because the matrix, eye, fog and fade differ between views. The caller sets blending,
// culling and depth writing. Without a sun, a slanting white light of strength 1 stands in, with
// shadow strength 0.
void SceneRenderer::drawBatches(const glm::mat4& viewProj, const glm::vec3& eye, bool transparent) {
    const Environment& env = Environment::current();
    const Light* sun = Light::sun();
    const glm::vec3 sunDir = sun ? glm::normalize(sun->direction()) : glm::normalize(glm::vec3(-0.3f, -1.0f, 0.4f));
    const glm::vec3 sunColor = sun ? glm::vec3(sun->color) * sun->intensity : glm::vec3(1.0f);
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(meshProgram_, "uSunDir", sunDir);
    setVec3(meshProgram_, "uSunColor", sunColor);
    setVec3(meshProgram_, "uAmbient", glm::vec3(env.ambient));
    setVec3(meshProgram_, "uEye", eye);
    glUniform1i(glGetUniformLocation(meshProgram_, "uFog"), viewFog_ ? 1 : 0);
    setVec3(meshProgram_, "uFogColor", glm::vec3(env.fogColor));
    glUniform1f(glGetUniformLocation(meshProgram_, "uFogDensity"), env.fogDensity);
    glUniform1f(glGetUniformLocation(meshProgram_, "uWetness"), env.wetness);
    glUniform4fv(glGetUniformLocation(meshProgram_, "uGroundTint"), 1, glm::value_ptr(env.groundTint));
    glUniform1f(glGetUniformLocation(meshProgram_, "uGroundLevel"), env.groundLevel);
    setVec3(meshProgram_, "uSky", glm::vec3(env.skyHorizon));
    glUniform1i(glGetUniformLocation(meshProgram_, "uShadows"), shadowsDrawn_ ? 1 : 0);
    glUniform1f(glGetUniformLocation(meshProgram_, "uShadowStrength"), sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
    // When no map was drawn this frame the matrix may be an older one; uShadows is then 0 and the
    // shader does not use the lookup.
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(glGetUniformLocation(meshProgram_, "uShadowMap"), 0);
    // The width of one texel in texture coordinates, the step of the shader's 3x3 filter.
    glUniform1f(glGetUniformLocation(meshProgram_, "uShadowTexel"), 1.0f / static_cast<float>(shadowMapSize_));
    glUniform1i(glGetUniformLocation(meshProgram_, "uSoftShadows"), quality_.softShadows ? 1 : 0);
    glUniform1f(glGetUniformLocation(meshProgram_, "uDrawDistance"), fadeDistance_);
    setVec3(meshProgram_, "uHaze", glm::vec3(env.fogColor));
    auto& lists = transparent ? transparent_ : opaque_;
    for (size_t p = 0; p < lists.size(); ++p) {
        auto& list = lists[p];
        if (list.empty()) continue;
        if (transparent) {
            // Far to near, so nearer glass covers farther glass.
            std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) {
                // Distance is taken to each shape's origin, the fourth column of its matrix. The
                // shared list is sorted in place, and every view sorts it again for its own eye.
                return glm::distance(glm::vec3(a.model[3]), eye) > glm::distance(glm::vec3(b.model[3]), eye);
            });
        }
        drawInstances(meshes_[p], list);
        stats_.triangles += meshes_[p].triangles * list.size();
        stats_.instances += list.size();
    }
}

// The first two columns of the inverted view are the camera's right and up axes in the world, so
// quads spread along them face the viewer. Blending is expected to be on and depth writing off, as
// drawView() leaves them after the transparent shapes.
void SceneRenderer::drawParticles(const glm::mat4& viewProj, const glm::mat4& view) {
    if (particles_.empty()) return;
    const glm::mat4 camWorld = glm::inverse(view);
    // The strip's corners run counter-clockwise on screen while this view counts clockwise faces
    // as front, so culling would remove the quads.
    glDisable(GL_CULL_FACE);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(particleProgram_, "uRight", glm::vec3(camWorld[0]));
    setVec3(particleProgram_, "uUp", glm::vec3(camWorld[1]));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleVertex)), particles_.data(), GL_STREAM_DRAW);
    // Four strip vertices per instance make two triangles, so ten particles cost one draw call and
    // count as 20 triangles.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
    ++stats_.drawCalls;
    stats_.triangles += particles_.size() * 2;
    stats_.instances += particles_.size();
}

} // namespace eng
