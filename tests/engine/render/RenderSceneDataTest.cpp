/*
 * Checks the scene data that drawing relies on: primitive meshes, the choice and projection of
 * cameras, the environment read from scene files, and particle bursts. Tests that create objects
 * declare a World first, since GameObject::create is not handed one. Camera::main and
 * Environment::current are static lookups, so their results follow whatever objects and scene are
 * live at the time of the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Environment.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/ParticleBurst.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"

using namespace eng;

namespace {

TEST(RenderPrimitiveTest, EveryShapeIsClosedOutwardAndOfItsSize) {
    // Half extents at scale 1, with each shape centred on its origin. The capsule and cylinder are
    // 2 units tall, the plane is 10 by 10 with no thickness, and the quad is flat in z.
    struct Case {
        Primitive p;
        glm::vec3 half;
    } cases[] = {{Primitive::Box, {0.5f, 0.5f, 0.5f}},     {Primitive::Sphere, {0.5f, 0.5f, 0.5f}}, {Primitive::Capsule, {0.5f, 1.0f, 0.5f}},
                 {Primitive::Cylinder, {0.5f, 1.0f, 0.5f}}, {Primitive::Plane, {5.0f, 0.0f, 5.0f}},  {Primitive::Quad, {0.5f, 0.5f, 0.0f}},
                 {Primitive::Cone, {0.5f, 0.5f, 0.5f}}};
    for (const Case& c : cases) {
        const MeshData& m = primitiveMesh(c.p);
        ASSERT_GT(m.triangleCount(), 0u);
        // Bounds start inside out, so the first vertex replaces both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.half[a], 1e-4f) << static_cast<int>(c.p) << " axis " << a;
            EXPECT_NEAR(lo[a], -c.half[a], 1e-4f) << static_cast<int>(c.p) << " axis " << a;
        }
        // Each triangle's winding agrees with its vertex normals: counter-clockwise from outside.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
            // Points to the side from which the three corners run counter-clockwise; its length is
            // twice the triangle's area.
            const glm::vec3 face = glm::cross(b - a, d - a);
            // A triangle without area has no facing, and its dot product of about 0 would fail the
            // check below.
            if (glm::length(face) < 1e-7f) continue; // the poles' degenerate slivers
            // The sum is not normalised because only the sign of the dot product matters.
            const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            EXPECT_GT(glm::dot(face, n), 0.0f) << static_cast<int>(c.p) << " triangle " << t / 3;
        }
    }
}

TEST(RenderCameraTest, TheMainCameraIsTheActiveEnabledMarkedOneWithTheGreatestDepth) {
    World world;
    auto* plain = GameObject::create("Plain")->addComponent<Camera>();
    // The greatest depth of all, on a camera that is not marked: it must still lose to both marked
    // ones.
    plain->depth = 5;
    auto* a = GameObject::create("A")->addComponent<Camera>();
    a->isMain = true;
    auto* b = GameObject::create("B")->addComponent<Camera>();
    b->isMain = true;
    b->depth = 2;
    EXPECT_EQ(Camera::main(), b);
    // A camera drops out either through its own component, as here, or through its inactive
    // object, as with `a` below. With both gone the result is null, although `plain` is still
    // active.
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* tagged = GameObject::create("Tagged");
    // The tag marks a camera as main just as isMain does; isMain is not set on this one.
    tagged->setTag("MainCamera");
    auto* t = tagged->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), t);
    // A corner view draws over it; a full-screen extra camera does not count as one.
    plain->viewportRect = {0.75f, 0.7f, 0.22f, 0.28f};
    EXPECT_EQ(Camera::overlays(), std::vector<Camera*>{plain});
}

TEST(RenderCameraTest, APointInFrontLandsOnTheScreenWhereExpected) {
    World world;
    GameObject* o = GameObject::create("Cam");
    o->transform().setPosition({0, 2, -10});
    auto* cam = o->addComponent<Camera>();
    const glm::vec2 screen(1280, 720);
    const glm::vec3 centre = cam->worldToScreenPoint({0, 2, 0}, screen);
    EXPECT_NEAR(centre.x, 640, 0.01f);
    EXPECT_NEAR(centre.y, 360, 0.01f);
    // The z result is the distance in front of the camera in world units, from -10 to 0, not a 0
    // to 1 depth value. A negative z therefore tells a point behind the camera, whose x and y
    // should not be used as a screen position.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    // +x is to the right on screen and +y up, as seen from behind the camera.
    EXPECT_GT(cam->worldToScreenPoint({1, 2, 0}, screen).x, 640);
    // Screen y grows downwards from the top edge, so a higher point has a smaller y.
    EXPECT_LT(cam->worldToScreenPoint({0, 3, 0}, screen).y, 360);
    EXPECT_LT(cam->worldToScreenPoint({0, 2, -20}, screen).z, 0);
}

// Shots are framed for landscape: a screen at 4:3 or wider keeps the vertical field of view, a
// narrower one (a phone held upright) sees as far to the sides as a 4:3 screen does.
TEST(RenderCameraTest, AScreenNarrowerThan4By3SeesAsFarToTheSidesAsA4By3One) {
    World world;
    GameObject* o = GameObject::create("Cam");
    auto* cam = o->addComponent<Camera>();
    // fieldOfView is the full vertical angle in degrees. The tangent of its half is the half
    // height of the view at distance 1, so at depth 10 the upper edge lies at tanHalf * 10.
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const glm::vec3 top(0, tanHalf * 10, 10);                    // on the upper edge of the vertical view
    const glm::vec3 side4By3(tanHalf * 10 * 4.0f / 3.0f, 0, 10); // on the right edge of a 4:3 view
    struct Case {
        const char* what;
        glm::vec2 screen;
        bool keepsVertical;
    } cases[] = {{"16:9 landscape", {1280, 720}, true},
                 {"4:3 tablet", {1024, 768}, true},
                 {"9:16 phone held upright", {720, 1280}, false},
                 {"square window", {800, 800}, false}};
    for (const Case& c : cases) {
        const float aspect = c.screen.x / c.screen.y;
        if (c.keepsVertical) {
            EXPECT_NEAR(cam->worldToScreenPoint(top, c.screen).y, 0.0f, 0.5f) << c.what;
            // At 16:9 the 4:3 edge falls inside the picture: 640 * (1 + 0.75) = 1120 of 1280. At
            // 4:3 the formula gives the right edge itself, 1024.
            EXPECT_NEAR(cam->worldToScreenPoint(side4By3, c.screen).x, c.screen.x * 0.5f * (1.0f + 4.0f / 3.0f / aspect), 0.5f) << c.what;
        } else {
            EXPECT_NEAR(cam->worldToScreenPoint(side4By3, c.screen).x, c.screen.x, 0.5f) << c.what << ": the right edge";
            // On the 720 by 1280 phone the vertical half tangent grows by (4/3) / 0.5625 = 2.37,
            // so the old upper edge moves down to about y = 370.
            EXPECT_GT(cam->worldToScreenPoint(top, c.screen).y, 0.0f) << c.what << ": the view grows taller";
        }
    }
    // A corner view (the square minimap) keeps its field of view: its range is set by it.
    cam->viewportRect = {0.7f, 0.6f, 0.2f, 0.3f};
    // This matrix entry is 1 / tan(half the vertical angle). If the widening for narrow screens
    // applied here, aspect 1 would give 0.75 / tanHalf instead.
    EXPECT_NEAR(cam->projectionMatrix(1.0f)[1][1], 1.0f / tanHalf, 1e-4f);
}

TEST(RenderEnvironmentTest, TheSceneSectionSetsFogAndSkyAndAPlainSceneResetsThem) {
    World world;
    const auto foggy = DataFolder::path() / "Foggy.json";
    const auto plain = DataFolder::path() / "PlainScene.json";
    ASSERT_TRUE(writeFileAtomically(foggy, R"({"objects": [{"name": "Ground", "components": [
        {"type": "MeshRenderer", "primitive": "Plane", "material": {"_MainColor": "#336633", "_Glossiness": 0.25}}]}],
      "environment": {"fog": true, "fogColor": "#808890", "fogDensity": 0.05, "skyTop": "#102040"}})"));
    ASSERT_TRUE(writeFileAtomically(plain, R"({"objects": []})"));
    ASSERT_TRUE(SceneManager::loadSceneFile(foggy.string(), "Foggy", -1));
    const Environment& env = Environment::current();
    EXPECT_TRUE(env.fog);
    EXPECT_FLOAT_EQ(env.fogDensity, 0.05f);
    EXPECT_NEAR(env.skyTop.b, 64.0f / 255.0f, 1e-4f);
    // Density 0.05 times distance 20 is 1, so the factor is 1 - 1/e, about 0.632.
    EXPECT_NEAR(env.fogFactor(20.0f), 1.0f - std::exp(-1.0f), 1e-5f);
    const MeshRenderer* ground = GameObject::find("Ground")->getComponent<MeshRenderer>();
    EXPECT_EQ(ground->primitive, Primitive::Plane);
    EXPECT_FLOAT_EQ(ground->material.getFloat("_Glossiness"), 0.25f);
    // Hex 66 is 102, and 102 / 255 = 0.4.
    EXPECT_NEAR(ground->material.color().g, 0.4f, 1e-3f);
    ASSERT_TRUE(SceneManager::loadSceneFile(plain.string(), "PlainScene", -1));
    // The plain scene has no environment section, so the fog of the scene before it must not carry
    // over.
    EXPECT_FALSE(Environment::current().fog);

    // A misspelt key makes the whole load fail with an error that names it, rather than being
    // ignored.
    ASSERT_TRUE(writeFileAtomically(plain, R"({"objects": [], "environment": {"fogg": true}})"));
    LogCapture cap;
    EXPECT_FALSE(SceneManager::loadSceneFile(plain.string(), "PlainScene", -1));
    EXPECT_TRUE(cap.mentions(LogLevel::Error, "unknown environment setting 'fogg'"));
    // Weather amounts are fractions.
    ASSERT_TRUE(writeFileAtomically(plain, R"({"objects": [], "environment": {"rain": 0.5, "wetness": 1.5}})"));
    EXPECT_FALSE(SceneManager::loadSceneFile(plain.string(), "PlainScene", -1));
    EXPECT_TRUE(cap.mentions(LogLevel::Error, "must lie between 0 and 1"));
    // The upper bound is inclusive: 1 loads where 1.5 was refused. It also shows that a refused
    // scene does not block the next load.
    ASSERT_TRUE(writeFileAtomically(plain, R"({"objects": [], "environment": {"rain": 0.5, "wetness": 1}})"));
    ASSERT_TRUE(SceneManager::loadSceneFile(plain.string(), "PlainScene", -1));
    EXPECT_FLOAT_EQ(Environment::current().rain, 0.5f);
    EXPECT_FLOAT_EQ(Environment::current().wetness, 1.0f);
}

TEST(RenderParticleTest, ABurstFliesFallsFadesAndEnds) {
    World world;
    GameObject* o = GameObject::create("Puff");
    o->transform().setPosition({0, 10, 0});
    auto* burst = o->addComponent<ParticleBurst>();
    burst->lifetime = 0.5f;
    burst->speed = 0.0f; // only gravity moves them, so the fall is exact
    burst->destroyWhenDone = true;
    // Turns false once the object is destroyed, which the raw pointers `o` and `burst` cannot
    // show; neither may be used after the last steps.
    const Ref<GameObject> ref(o);
    std::vector<Particle> ps;
    // 15 steps make 0.25 s, half the lifetime, so all particles are still there but have begun to
    // fade.
    for (int i = 0; i < 15; ++i) world.step(1.0f / 60);
    burst->particles(ps);
    ASSERT_EQ(ps.size(), 24u);
    const float t = burst->elapsed();
    // The position must follow the closed formula, a fall of about 0.307 at 0.25 s. Adding up
    // velocity step by step would give about 0.327, far outside the tolerance.
    EXPECT_NEAR(ps[0].position.y, 10.0f - 0.5f * 9.81f * t * t, 1e-4f);
    EXPECT_LT(ps[0].color.a, 1.0f);
    // Brings the total to 0.75 s, well past the lifetime of 0.5 s, so destroyWhenDone has steps to
    // spare for removing the object.
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    EXPECT_FALSE(ref);
}

} // namespace
