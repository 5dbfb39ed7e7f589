#pragma once
// Reads the touch input layer for the robot on foot: the joystick moves the robot relative to
// its own heading (not the camera's), sprint doubles a halved walk, and while aiming the stick
// only drives the strafe blend. It also offers the dolphin transformation while the robot
// stands in water (the water volume sets Water) and hides the other transform buttons then.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/player/TPCharacter.h"

namespace game {

class TPUserControl : public eng::Behaviour {
    RS_COMPONENT(TPUserControl, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TPUserControl>& r);

    eng::Ref<TPCharacter> m_Character;
    eng::Ref<eng::GameObject> m_Cam;
    glm::vec3 m_CamForward{0.0f}; // kept for content; movement is relative to the robot
    glm::vec3 m_Move{0.0f};
    bool m_Jump = false;
    bool Water = false;
    eng::Ref<eng::GameObject> Transform_To_DolphinButton;
    std::vector<eng::Ref<eng::GameObject>> TransformBtns;
    bool once = false;

    bool aiming() const;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void offerDolphin(bool offer);
};

} // namespace game
