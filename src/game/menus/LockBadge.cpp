#include "game/menus/LockBadge.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

RS_REGISTER_COMPONENT(LockBadge)

void LockBadge::lateUpdate() {
    eng::Image* icon = gameObject().getComponent<eng::Image>();
    const eng::Transform* parent = gameObject().transform().parent();
    const eng::Button* button = parent ? parent->gameObject().getComponent<eng::Button>() : nullptr;
    if (icon && button) icon->setEnabled(!button->interactable);
}

} // namespace game
