#pragma once
// The dolphin: the water form that lives only in water. The stick's vertical axis swims forward
// (full speed) or back (half speed, and only with nothing behind), its horizontal axis turns;
// the up and down buttons move it within its band of heights. Swimming head-on against the
// shore, with both sides free, offers the button back to the robot: that is how it leaves the
// water.
#include "game/player/SwimForm.h"

namespace game {

class Dolphin_Controller : public SwimForm {
    RS_COMPONENT(Dolphin_Controller, SwimForm)
public:
    static void reflect(eng::Reflector<Dolphin_Controller>&) {}

    void update() override;
    void fixedUpdate() override;

private:
    void offerReturn();
};

} // namespace game
