#pragma once
// A second place for a UI object, taken while the screen is held upright (taller than wide):
// its anchors, pivot, size and position there. A layout made for a landscape screen puts things
// side by side that a narrow screen has no room for; upright they go where this says, and back
// to where the scene put them when the screen turns sideways again.
#include "engine/core/GameObject.h"

namespace eng {

class RectTransform;

class UprightPlacement : public Behaviour {
    RS_COMPONENT(UprightPlacement, Behaviour)
public:
    static void reflect(Reflector<UprightPlacement>& r);

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    void awake() override { Apply(); }
    void lateUpdate() override { Apply(); }
    // Places the object for the UI system's screen: upright here, else where the scene put it.
    void Apply();

private:
    struct Place {
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    };
    static Place of(const RectTransform& rt);
    static void put(RectTransform& rt, const Place& p);
    Place sideways_{};
    bool known_ = false; // whether sideways_ holds the scene's place
    bool upright_ = false;
};

} // namespace eng
