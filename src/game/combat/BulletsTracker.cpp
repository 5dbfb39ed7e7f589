#include "game/combat/BulletsTracker.h"

#include <string>

#include "game/combat/aimNshoot.h"

namespace game {

RS_REGISTER_COMPONENT(BulletsTracker)

void BulletsTracker::reflect(eng::Reflector<BulletsTracker>& r) { r.field("BulletAmount", &BulletsTracker::BulletAmount); }

void BulletsTracker::update() {
    if (eng::Text* t = BulletAmount.get()) t->text = std::to_string(aimNshoot::CurrentBullets());
}

} // namespace game
