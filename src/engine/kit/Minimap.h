#pragma once
// The minimap's data: centred on a target object, the visible items within its range, as
// positions on the map (metres from the target, x right and y up the map, turned with the
// target's heading when rotateWithTarget). The desktop front-end draws it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class MinimapItem;

struct MinimapMark {
    GameObject* object = nullptr;
    std::string icon;
    glm::vec4 colour{1.0f};
    glm::vec2 position{0.0f};
};

class Minimap : public Behaviour {
    RS_COMPONENT(Minimap, Behaviour)
public:
    static void reflect(Reflector<Minimap>& r);

    Ref<GameObject> target;
    float range = 50.0f; // metres from the target to the map's edge
    bool rotateWithTarget = false;
    // A UI object (with a rect) whose place on the screen the camera's picture fills, so the
    // map stays inside its frame on every screen shape; without one the camera keeps its own
    // viewport.
    Ref<GameObject> frame;
    // A camera on the same object (a corner view) is kept straight above the target, high
    // enough that its view reaches `range` from the target: the drawn map and the marks agree.
    void lateUpdate() override;

    void setTarget(GameObject* t) { target = t; }
    // Active, shown items within range.
    std::vector<MinimapMark> marks() const;

    // The active, enabled minimaps in the scene's order: drawn over every frame, so kept as they
    // come and go rather than looked for.
    static std::vector<Minimap*> enabled();
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
