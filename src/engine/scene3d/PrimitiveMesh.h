#pragma once
// The shapes everything in the game is built from, as triangle meshes with normals. Sizes
// follow the common engine conventions content is written against: a 1 m box, a 1 m
// sphere, a capsule and a cylinder 2 m tall and 1 m wide, a 10 m x 10 m plane facing up, a
// 1 m quad facing -z, and a cone 1 m tall on a 1 m base. All are centred on their origin.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/NamedEnum.h"

namespace eng {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone };
constexpr int kPrimitiveCount = 7;
RS_NAMED_ENUM_TRAITS(Primitive, "primitive", "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Cone")

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside
    size_t triangleCount() const { return indices.size() / 3; }
};

// Built once and kept.
const MeshData& primitiveMesh(Primitive p);

} // namespace eng
