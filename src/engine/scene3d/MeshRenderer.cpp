/*
 * Exposes the shape and material to content, and lets an event recolour the mesh from a string.
 */
#include "engine/scene3d/MeshRenderer.h"

#include "engine/core/Log.h"

namespace eng {

RS_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("primitive", &MeshRenderer::primitive).field("material", &MeshRenderer::material);
    r.method("SetMainColor", &MeshRenderer::SetMainColor);
}

void MeshRenderer::SetMainColor(std::string hex) {
    LoadContext ctx;
    ctx.fieldPath = {"SetMainColor"};
    // The colour is parsed in full before the material is touched, so a malformed string is logged
    // and the old colour stays.
    try {
        glm::vec4 c{1.0f};
        FieldTraits<glm::vec4>::read(c, json(hex), ctx);
        material.setColor(c);
    } catch (const ContentError& e) {
        Log::error("MeshRenderer on '" + gameObject().path() + "': " + e.what());
    }
}

} // namespace eng
