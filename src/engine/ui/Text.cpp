/*
 * Publishes the label's own fields and makes its setter callable by name, as SetText, through
 * reflection.
 */
#include "engine/ui/Text.h"

namespace eng {

RS_REGISTER_COMPONENT(Text)

void Text::reflect(Reflector<Text>& r) {
    r.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("shadow", &Text::shadow);
    r.method("SetText", &Text::setText);
}

} // namespace eng
