#include "engine/ui/ButtonShortcut.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace eng {

RS_REGISTER_COMPONENT(ButtonShortcut)

void ButtonShortcut::reflect(Reflector<ButtonShortcut>& r) { r.field("input", &ButtonShortcut::input); }

void ButtonShortcut::update() {
    if (input.empty() || !Input::getButtonDown(input)) return;
    if (Button* b = gameObject().getComponent<Button>()) b->Click();
}

} // namespace eng
