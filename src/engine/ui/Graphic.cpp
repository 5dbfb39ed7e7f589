/*
 * Registers the abstract base of drawn UI components and publishes its shared fields.
 */
#include "engine/ui/Graphic.h"

namespace eng {

RS_REGISTER_COMPONENT(Graphic)

Graphic::~Graphic() = default;

void Graphic::reflect(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

} // namespace eng
