#pragma once
// The look of a mesh: named colours and numbers, written in content as an object
//   "material": {"_MainColor": "#3070ff", "_EmissionColor": [1, 0.2, 0.2, 1], "_Glossiness": 0.4}
// "_MainColor" is the surface colour (the player's colour choice tints it); "_EmissionColor"
// glows without light. Other names are kept for the game to read and set.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace eng {

class Material {
public:
    static constexpr const char* kMainColor = "_MainColor";
    static constexpr const char* kEmissionColor = "_EmissionColor";

    glm::vec4 color() const { return getColor(kMainColor, {1.0f, 1.0f, 1.0f, 1.0f}); }
    void setColor(const glm::vec4& c) { setColor(kMainColor, c); }

    glm::vec4 getColor(std::string_view name, glm::vec4 fallback = {0.0f, 0.0f, 0.0f, 0.0f}) const;
    void setColor(std::string_view name, const glm::vec4& c) { colors_[std::string(name)] = c; }
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    void setFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    bool hasProperty(std::string_view name) const;

    const std::map<std::string, glm::vec4, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, glm::vec4, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

template <>
struct FieldTraits<Material> {
    static const char* name() { return "material"; }
    static void read(Material& v, const json& j, LoadContext& ctx);
    static json write(const Material& v, SaveContext& ctx);
};

} // namespace eng
