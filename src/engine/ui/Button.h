#pragma once
// A pressable widget. A click (press and release over it) runs its onClick list when it is
// interactable, and a pressed or disabled button tints the graphics of its object.
#include "engine/core/EventList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class Button : public Behaviour, public PointerHandler, public Clickable {
    RS_COMPONENT(Button, Behaviour)
public:
    static void reflect(Reflector<Button>& r);

    bool interactable = true;
    EventList onClick;
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    glm::vec4 disabledColor{0.55f, 0.55f, 0.55f, 0.7f};
    // Played on every accepted click ("" for none).
    std::string clickSound = "blip";

    // Its own flag and every canvas group above it.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    // The colour that multiplies the button's graphics right now.
    glm::vec4 tint() const;

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick() override;
    void onDisable() override { pressed_ = false; }

    // Callable by name from content (tutorial scripts press buttons).
    void Click() { onPointerClick(); }

private:
    bool pressed_ = false;
};

} // namespace eng
