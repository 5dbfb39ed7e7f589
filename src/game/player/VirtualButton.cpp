#include "game/player/VirtualButton.h"

#include "engine/input/Input.h"
#include "game/player/VirtualInput.h"

namespace game {

RS_REGISTER_COMPONENT(VirtualButton)

void VirtualButton::reflect(eng::Reflector<VirtualButton>& r) {
    r.field("inputName", &VirtualButton::inputName)
        .field("pressColor", &VirtualButton::pressColor)
        .field("releaseColor", &VirtualButton::releaseColor)
        .field("button", &VirtualButton::button);
    r.method("PressedUp", &VirtualButton::PressedUp);
}

void VirtualButton::awake() {
    if (!button) button = eng::Ref<eng::Image>(getComponent<eng::Image>());
}

void VirtualButton::onEnable() {
    if (eng::Image* img = button.get()) releaseColor = img->color;
    VirtualInput::AddButton(inputName, *this);
}

void VirtualButton::onDisable() {
    // A button hidden under a finger (the water forms' UP at the top of their band) must come
    // back in its own colour: it takes its release colour from the image when it is shown
    // again, and would keep the pressed one from then on.
    if (pressed)
        if (eng::Image* img = button.get()) img->color = releaseColor;
    pressed = false;
    if (!inputName.empty()) eng::Input::releaseSource(source());
}

void VirtualButton::update() {
    if (pressed) {
        pressedDown = frames == 0;
        pressedUp = false;
        ++frames;
    } else {
        pressedUp = frames > 0;
        frames = 0;
        pressedDown = false;
    }
}

void VirtualButton::onPointerDown(const eng::PointerEvent&) {
    if (eng::Image* img = button.get()) img->color = pressColor;
    setHeld(true);
}

void VirtualButton::onPointerUp(const eng::PointerEvent&) {
    if (eng::Image* img = button.get()) img->color = releaseColor;
    setHeld(false);
}

void VirtualButton::PressedUp() { setHeld(false); }

void VirtualButton::setHeld(bool held) {
    pressed = held;
    if (!inputName.empty()) eng::Input::setButton(inputName, held, source());
}

// Each button is its own source, so two on-screen buttons of one name (or a button and a
// key) release independently.
std::string VirtualButton::source() const { return "touch:" + std::to_string(id().index) + "." + std::to_string(id().generation); }

} // namespace game
