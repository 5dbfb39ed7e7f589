#include "engine/ui/ButtonShortcut.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

RS_REGISTER_COMPONENT(ButtonShortcut)

void ButtonShortcut::reflect(Reflector<ButtonShortcut>& r) { r.field("input", &ButtonShortcut::input); }

void ButtonShortcut::update() {
    if (input.empty() || !Input::getButtonDown(input)) return;
    Button* b = gameObject().getComponent<Button>();
    if (!b) return;
    // Only what a finger could reach: a panel laid over the button (pause, level end) takes
    // the key as it would take the touch.
    if (const RectTransform* rt = gameObject().getComponent<RectTransform>()) {
        UiSystem& ui = UiSystem::get();
        ui.computeScreenRects();
        if (ui.handlerAt(rt->screenRect().center()) != &gameObject()) return;
    }
    if (!Input::takeButtonDown(input)) return;
    b->Click();
}

} // namespace eng
