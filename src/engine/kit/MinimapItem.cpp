/*
 * Registers the minimap item and exposes its fields, with Hide and Show callable by name.
 */
#include "engine/kit/MinimapItem.h"

namespace eng {

RS_REGISTER_COMPONENT(MinimapItem)

void MinimapItem::reflect(Reflector<MinimapItem>& r) {
    r.field("icon", &MinimapItem::icon).field("colour", &MinimapItem::colour).field("hidden", &MinimapItem::hidden);
    r.method("Hide", &MinimapItem::Hide).method("Show", &MinimapItem::Show);
}

} // namespace eng
