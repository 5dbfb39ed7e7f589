#pragma once
// Fades, disables or makes touch-transparent a whole UI subtree at once (panels that fade
// in, a HUD hidden behind a dialog).
#include "engine/core/GameObject.h"

namespace eng {

class CanvasGroup : public Component {
    RS_COMPONENT(CanvasGroup, Component)
public:
    static void reflect(Reflector<CanvasGroup>& r);

    float alpha = 1.0f;          // multiplies the opacity of everything below
    bool interactable = true;    // false: buttons and sliders below ignore presses
    bool blocksRaycasts = true;  // false: touches pass through everything below

    // False when a group on the object or above it turns interaction off.
    static bool allowsInteraction(const GameObject& object);
};

} // namespace eng
