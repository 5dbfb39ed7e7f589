#pragma once
// One promotion of another game of the maker, configured with the scene. The game has no
// image files, so the icon is one of the built-in shapes in a colour.
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Reflect.h"

namespace game {

struct CrossPromotionAd {
    std::string title;
    std::string icon = "Star";
    glm::vec4 iconColor{1.0f, 0.8f, 0.2f, 1.0f};
    std::string url; // the promoted game's store page

    static void reflect(eng::RecordReflector<CrossPromotionAd>& r) {
        r.field("title", &CrossPromotionAd::title)
            .field("icon", &CrossPromotionAd::icon)
            .field("iconColor", &CrossPromotionAd::iconColor)
            .field("url", &CrossPromotionAd::url);
    }
};

} // namespace game
