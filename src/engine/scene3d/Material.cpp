/*
 * Looks up, loads and saves a material's named values, held in one map for colours and another for
 * numbers. Loading sorts each property by its JSON type; lookups give the caller's fallback for an
 * absent name and add nothing.
 */
#include "engine/scene3d/Material.h"

namespace eng {

glm::vec4 Material::getColor(std::string_view name, glm::vec4 fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

float Material::getFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::hasProperty(std::string_view name) const { return colors_.count(name) || floats_.count(name); }

void FieldTraits<Material>::read(Material& v, const json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::wrongType(ctx, "object of material properties", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The key stays on the path while its value is read, so an error can say which property
        // was wrong.
        ctx.fieldPath.push_back(it.key());
        if (it->is_number()) {
            float f = 0;
            FieldTraits<float>::read(f, *it, ctx);
            v.setFloat(it.key(), f);
        } else {
            glm::vec4 c{1.0f};
            FieldTraits<glm::vec4>::read(c, *it, ctx);
            v.setColor(it.key(), c);
        }
        ctx.fieldPath.pop_back();
    }
}

json FieldTraits<Material>::write(const Material& v, SaveContext& ctx) {
    json o = json::object();
    for (const auto& [k, c] : v.colors()) o[k] = FieldTraits<glm::vec4>::write(c, ctx);
    // Numbers go second, so a name present in both maps is saved as its number.
    for (const auto& [k, f] : v.floats()) o[k] = f;
    return o;
}

} // namespace eng
