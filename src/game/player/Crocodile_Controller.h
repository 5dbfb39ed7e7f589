#pragma once
// The crocodile: swims in water like the dolphin (up and down buttons in a band of heights)
// and walks on land, where it falls onto the ground below it. The edge volumes of the water
// (CrocodileWaterCheck) switch it between the two. Its stick is read straight: vertical is
// forward and back at full speed, horizontal turns. It senses the shore in the water like the
// dolphin, but only the dolphin is stopped by it; the crocodile walks out instead.
#include "game/player/SwimForm.h"

namespace game {

class Crocodile_Controller : public SwimForm {
    RS_COMPONENT(Crocodile_Controller, SwimForm)
public:
    static void reflect(eng::Reflector<Crocodile_Controller>& r);

    bool isWaterPlayer = true;
    bool m_IsGrounded = false;
    float m_GravityMultiplier = 9.0f; // falling speed on land, m/s
    float m_GroundCheckDistance = 0.4f;

    // Called by the edge volumes: shows or hides the up and down buttons with the change.
    void SetInWater(bool inWater);

    // The up and down buttons start as the side it starts on asks: a crocodile set down on
    // land shows none until it reaches the water.
    void start() override;
    void update() override;
    void fixedUpdate() override;
};

} // namespace game
