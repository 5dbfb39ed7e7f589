#pragma once
// Lets a keyboard key or gamepad button press an on-screen button: when the named input button
// goes down, the button on the same object is clicked exactly as a touch would click it, so
// only a button that is shown, interactable and not covered by a panel reacts: a locked attack
// stays locked for the keyboard too.
#include <string>

#include "engine/core/GameObject.h"

namespace eng {

class Button;

class ButtonShortcut : public Behaviour {
    RS_COMPONENT(ButtonShortcut, Behaviour)
public:
    static void reflect(Reflector<ButtonShortcut>& r);

    std::string input; // an input-layer button name, e.g. "Kick"

    void update() override;
};

} // namespace eng
