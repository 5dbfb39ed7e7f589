/*
 * Tracks whether the button is held and turns an accepted click into a sound and a run of onClick.
 * Pointer events, the reflected Click and tint() share one interactability test, so a locked
 * button neither reacts nor looks ready.
 */
#include "engine/ui/Button.h"

#include "engine/audio/AudioMixer.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

RS_REGISTER_COMPONENT(Button)

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("clickSound", &Button::clickSound);
    r.method("Click", &Button::Click);
}

bool Button::isInteractable() const { return interactable && CanvasGroup::allowsInteraction(gameObject()); }

glm::vec4 Button::tint() const {
    // Disabled wins over pressed, so a button locked while held changes colour at once.
    if (!isInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::onPointerDown(const PointerEvent&) {
    if (isInteractable()) pressed_ = true;
}

void Button::onPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::onPointerClick() {
    // Click() comes straight here without a pointer event, so the active and interactable checks
    // must be made here.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (!clickSound.empty()) AudioMixer::get().playOneShot(clickSound, 1.0f);
    onClick.invoke();
}

} // namespace eng
