/*
 * Mirrors a button's state onto this object's graphic in lateUpdate, after the frame's ordinary
 * updates have had their chance to change it.
 */
#include "game/menus/LockBadge.h"

#include "engine/ui/Graphic.h"

namespace game {

RS_REGISTER_COMPONENT(LockBadge)

void LockBadge::reflect(eng::Reflector<LockBadge>& r) { r.field("button", &LockBadge::button); }

void LockBadge::lateUpdate() {
    eng::Graphic* mark = gameObject().getComponent<eng::Graphic>();
    const eng::Button* watched = button.get();
    if (!watched) {
        const eng::Transform* parent = gameObject().transform().parent();
        // An object without a parent has nothing to watch, and its mark stays as it is.
        watched = parent ? parent->gameObject().getComponent<eng::Button>() : nullptr;
    }
    if (mark && watched) mark->setEnabled(!watched->interactable);
}

} // namespace game
