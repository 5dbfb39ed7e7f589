#pragma once
// An object shown on the minimap as an icon, unless hidden.
#include <string>

#include "engine/core/GameObject.h"

namespace eng {

class MinimapItem : public Behaviour {
    RS_COMPONENT(MinimapItem, Behaviour)
public:
    static void reflect(Reflector<MinimapItem>& r);
    std::string icon = "dot";
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool hidden = false;
    void Hide() { hidden = true; }
    void Show() { hidden = false; }
};

} // namespace eng
