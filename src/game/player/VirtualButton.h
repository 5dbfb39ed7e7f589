#pragma once
// An on-screen hold button of the game's own (fire, laser, the robot's jump and sprint). It
// registers itself in VirtualInput under its name when activated and also holds the input
// layer's button of that name, so readers of either see it. The down and up edges are worked
// out in the button's own frame update and last exactly one frame each; a reader that runs
// earlier in the frame sees them one frame late, and a tap shorter than a frame gives neither.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class VirtualButton : public eng::Behaviour, public eng::PointerHandler {
    RS_COMPONENT(VirtualButton, eng::Behaviour)
public:
    static void reflect(eng::Reflector<VirtualButton>& r);

    std::string inputName;
    glm::vec4 pressColor{0.7f, 0.7f, 0.7f, 1.0f};
    glm::vec4 releaseColor{1.0f, 1.0f, 1.0f, 1.0f}; // taken from the image on activation
    eng::Ref<eng::Image> button;                     // the image; its own one when not set

    bool pressed = false;
    bool pressedDown = false;
    bool pressedUp = false;
    int frames = 0;

    bool Get() const { return pressed; }
    bool GetRaw() const { return pressed; }
    bool GetDown() const { return pressedDown; }
    bool GetUp() const { return pressedUp; }
    void PressedUp();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onPointerDown(const eng::PointerEvent&) override;
    void onPointerUp(const eng::PointerEvent&) override;

private:
    void setHeld(bool held);
    std::string source() const;
};

} // namespace game
