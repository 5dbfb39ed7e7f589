#include "game/combat/BulletsTracker.h"

#include <string>

#include "game/combat/aimNshoot.h"

namespace game {

RS_REGISTER_COMPONENT(BulletsTracker)

void BulletsTracker::reflect(eng::Reflector<BulletsTracker>& r) { r.field("BulletAmount", &BulletsTracker::BulletAmount); }

void BulletsTracker::update() {
    // An infinite magazine shows the sign, not the count it never uses up.
    if (eng::Text* t = BulletAmount.get())
        t->text = aimNshoot::InfiniteBullets() ? std::string("\u221E") : std::to_string(aimNshoot::CurrentBullets());
}

} // namespace game
