/*
 * Builds the unit shapes in code and hands them out from a table filled on first use. Flat faces
 * come from addQuad(), round sides from lathe(), which sweeps a profile of rings about y, and flat
 * ends from disc(). Each helper appends to the mesh and offsets its indices by the vertices
 * already there, so parts can be combined in one mesh.
 */
#include "engine/scene3d/PrimitiveMesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Takes the corners in order round the face, counter-clockwise from the side n points to. The four
// vertices belong to this face alone, so edges between faces stay sharp.
void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (glm::vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // Each face: corners counter-clockwise as seen from outside.
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// A surface of revolution around y from a profile of (radius, y, normal) rings.
struct Ring {
    float radius, y;
    glm::vec2 normal; // (outward, up)
};
// Needs the rings ordered from bottom to top, or the triangles face inwards.
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings) {
        // The last vertex repeats the first one's place, so 24 segments make 25 vertices a ring
        // and the final quad needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            m.positions.push_back({r.radius * c, r.y, r.radius * sn});
            m.normals.push_back(glm::normalize(glm::vec3(r.normal.x * c, r.normal.y, r.normal.x * sn)));
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    // Written as i + 1 < size because size - 1 would wrap round on an empty list.
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With base 0 and 24 segments, the first quad is a = 0, b = 1 on the lower ring and c
            // = 25, d = 26 on the one above.
            const uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // Rings go upwards and the angle turns from +x towards +z: this order faces out.
            for (uint32_t v : {a, c, b, b, c, d}) m.indices.push_back(v);
        }
    }
}

// A fan round a centre vertex. It has its own rim vertices with vertical normals, so a cap meets
// the side at a hard edge.
void disc(MeshData& m, float y, float radius, bool up, int segments) {
    const auto centre = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        m.normals.push_back(n);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        // Seen from above, the growing angle runs clockwise, so an upward disc swaps a and b.
        if (up) for (uint32_t v : {centre, b, a}) m.indices.push_back(v);
        else for (uint32_t v : {centre, a, b}) m.indices.push_back(v);
    }
}

std::vector<Ring> hemisphere(float radius, float centreY, bool top, int stacks) {
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        // Both halves run upwards, as lathe() needs: the bottom from -90 to 0 degrees, the top
        // from 0 to 90.
        const float phi = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f; // latitude
        rings.push_back({radius * std::cos(phi), centreY + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    return rings;
}

MeshData build(Primitive p) {
    MeshData m;
    constexpr int seg = 24;
    switch (p) {
    case Primitive::Box: return box();
    case Primitive::Sphere: {
        auto rings = hemisphere(0.5f, 0.0f, false, 8);
        auto top = hemisphere(0.5f, 0.0f, true, 8);
        // Skips the top half's first ring, since the bottom half already ends on the equator: 9 +
        // 8 = 17 rings.
        rings.insert(rings.end(), top.begin() + 1, top.end());
        lathe(m, rings, seg);
        break;
    }
    case Primitive::Capsule: {
        auto rings = hemisphere(0.5f, -0.5f, false, 6);
        auto top = hemisphere(0.5f, 0.5f, true, 6);
        // Both equators stay here, at y -0.5 and 0.5; the band between them is the straight wall.
        rings.insert(rings.end(), top.begin(), top.end());
        lathe(m, rings, seg);
        break;
    }
    case Primitive::Cylinder:
        lathe(m, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, seg);
        disc(m, 1.0f, 0.5f, true, seg);
        disc(m, -1.0f, 0.5f, false, seg);
        break;
    case Primitive::Cone: {
        // The side runs by (-0.5, 1) from base to tip, and (1, 0.5) is perpendicular to that.
        const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
        lathe(m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}}, seg);
        disc(m, -0.5f, 0.5f, false, seg);
        break;
    }
    case Primitive::Plane:
        addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
        break;
    case Primitive::Quad:
        addQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
        break;
    }
    return m;
}

} // namespace

const MeshData& primitiveMesh(Primitive p) {
    // Filled in enum order, so a new shape needs a higher kPrimitiveCount and a case in build();
    // without the case its mesh is empty.
    static const std::array<MeshData, kPrimitiveCount> meshes = [] {
        std::array<MeshData, kPrimitiveCount> out;
        for (int i = 0; i < kPrimitiveCount; ++i) out[static_cast<size_t>(i)] = build(static_cast<Primitive>(i));
        return out;
    }();
    const auto i = static_cast<size_t>(p);
    // A value outside the table gets the box.
    return meshes[i < meshes.size() ? i : 0];
}

} // namespace eng
