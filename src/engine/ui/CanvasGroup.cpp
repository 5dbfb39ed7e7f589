/*
 * Publishes the group's fields and answers whether an object may be used, by walking its parent
 * chain.
 */
#include "engine/ui/CanvasGroup.h"

namespace eng {

RS_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::reflect(Reflector<CanvasGroup>& r) {
    r.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

bool CanvasGroup::allowsInteraction(const GameObject& object) {
    // The walk starts at the object itself, and one refusing group outweighs any permitting ones.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

} // namespace eng
