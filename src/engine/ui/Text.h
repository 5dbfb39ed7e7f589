#pragma once
// A line or paragraph of text laid out inside its rect. Sizes are in canvas units, so text
// keeps its size relative to the screen; long text wraps at the rect's width.
#include "engine/ui/Graphic.h"
#include "engine/ui/NamedEnum.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
RS_NAMED_ENUM_TRAITS(TextAnchor, "text alignment", "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

class Text : public Graphic {
    RS_COMPONENT(Text, Graphic)
public:
    static void reflect(Reflector<Text>& r);
    Text() { raycastTarget = false; } // labels on buttons must not swallow the press

    std::string text;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool shadow = true; // a dark drop shadow keeps white text readable on any background

    // 0 left, 0.5 centre, 1 right; and 0 top, 0.5 middle, 1 bottom.
    float horizontalAlign() const { return static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f; }
    float verticalAlign() const { return static_cast<float>(static_cast<int>(alignment) / 3) * 0.5f; }

    void setText(std::string value) { text = std::move(value); }
};

} // namespace eng
