#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/GlShader.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Environment.h"
#include "engine/scene3d/Light.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/ParticleBurst.h"
#include "engine/scene3d/ScreenEffects.h"

namespace eng {
namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float lambert = max(dot(n, -uSunDir), 0.0);
    // Ambient a little brighter from above, so shapes read even in shadow.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 c = vColor.rgb * (ambient + uSunColor * lambert) + vEmission;
    if (uFog != 0) {
        float d = length(vWorld - uEye) * uFogDensity;
        c = mix(c, uFogColor, 1.0 - exp(-d * d));
    }
    fragColor = vec4(c, vColor.a);
}
)";

const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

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

void setVec3(GLuint p, const char* name, const glm::vec3& v) { glUniform3fv(glGetUniformLocation(p, name), 1, glm::value_ptr(v)); }

} // namespace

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
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(particleProgram_);
}

bool SceneRenderer::init() {
    meshProgram_ = gl::buildProgram("mesh", kMeshVs, kMeshFs);
    skyProgram_ = gl::buildProgram("sky", kSkyVs, kSkyFs);
    particleProgram_ = gl::buildProgram("particles", kParticleVs, kParticleFs);
    if (!meshProgram_ || !skyProgram_ || !particleProgram_) return false;
    meshes_.resize(kPrimitiveCount);
    opaque_.resize(kPrimitiveCount);
    transparent_.resize(kPrimitiveCount);
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const MeshData& data = primitiveMesh(static_cast<Primitive>(i));
        MeshBuffers& m = meshes_[static_cast<size_t>(i)];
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.triangles = data.triangleCount();
        glGenBuffers(1, &m.instanceVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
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
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void SceneRenderer::gather() {
    for (auto& list : opaque_) list.clear();
    for (auto& list : transparent_) list.clear();
    particles_.clear();
    for (MeshRenderer* r : GameObject::findObjectsOfType<MeshRenderer>()) {
        if (!r->isEnabled()) continue;
        const auto p = static_cast<size_t>(r->primitive);
        if (p >= opaque_.size()) continue;
        Instance inst;
        inst.model = r->transform().localToWorldMatrix();
        inst.color = r->material.color();
        inst.emission = r->material.getColor(Material::kEmissionColor);
        (inst.color.a < 0.999f ? transparent_ : opaque_)[p].push_back(inst);
    }
    std::vector<Particle> burst;
    for (ParticleBurst* b : GameObject::findObjectsOfType<ParticleBurst>()) {
        if (!b->isEnabled()) continue;
        b->particles(burst);
        for (const Particle& pt : burst) particles_.push_back({pt.position, pt.size, pt.color});
    }
}

void SceneRenderer::draw(glm::ivec2 size) {
    stats_ = {};
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    gather();
    glEnable(GL_SCISSOR_TEST);
    drawView(Camera::main(), {0, 0, size.x, size.y}, true);
    for (const Camera* c : Camera::overlays()) {
        const glm::vec4 r = c->viewportRect;
        const glm::ivec4 vp(static_cast<int>(r.x * static_cast<float>(size.x)), static_cast<int>(r.y * static_cast<float>(size.y)),
                            std::max(1, static_cast<int>(r.z * static_cast<float>(size.x))), std::max(1, static_cast<int>(r.w * static_cast<float>(size.y))));
        drawView(c, vp, c->clearFlags == CameraClear::SolidColor);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glBindVertexArray(0);
}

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
            view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(glm::scale(glm::inverse(view), glm::vec3(1, 1, -1)) * shake);
        }
        eye = camera->transform().position();
    }
    const glm::mat4 viewProj = proj * view;
    // Fog is the player's atmosphere; corner views (the minimap) show the layout clearly.
    viewFog_ = Environment::current().fog && (!camera || camera->coversScreen());
    if (clearColour || !sky) {
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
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
    glDepthMask(GL_FALSE);
    drawBatches(viewProj, eye, true);
    drawParticles(viewProj, view);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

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
    auto& lists = transparent ? transparent_ : opaque_;
    for (size_t p = 0; p < lists.size(); ++p) {
        auto& list = lists[p];
        if (list.empty()) continue;
        if (transparent) {
            // Far to near, so nearer glass covers farther glass.
            std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) {
                return glm::distance(glm::vec3(a.model[3]), eye) > glm::distance(glm::vec3(b.model[3]), eye);
            });
        }
        const MeshBuffers& m = meshes_[p];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
        ++stats_.drawCalls;
        stats_.triangles += m.triangles * list.size();
        stats_.instances += list.size();
    }
}

void SceneRenderer::drawParticles(const glm::mat4& viewProj, const glm::mat4& view) {
    if (particles_.empty()) return;
    const glm::mat4 camWorld = glm::inverse(view);
    glDisable(GL_CULL_FACE);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(particleProgram_, "uRight", glm::vec3(camWorld[0]));
    setVec3(particleProgram_, "uUp", glm::vec3(camWorld[1]));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleVertex)), particles_.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
    ++stats_.drawCalls;
    stats_.triangles += particles_.size() * 2;
    stats_.instances += particles_.size();
}

} // namespace eng
