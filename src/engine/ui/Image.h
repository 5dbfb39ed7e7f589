#pragma once
// A coloured shape: a plain or rounded rect, or one of a small built-in set of shapes and
// icons (the game has no image files). Filled images show only a part of themselves, for
// health bars, timers and loading bars.
#include <array>

#include "engine/ui/Graphic.h"
#include "engine/ui/NamedEnum.h"

namespace eng {

enum class FillMethod { None, Horizontal, Vertical, Radial };
RS_NAMED_ENUM_TRAITS(FillMethod, "fill method", "None", "Horizontal", "Vertical", "Radial")

class Image : public Graphic {
    RS_COMPONENT(Image, Graphic)
public:
    static void reflect(Reflector<Image>& r);

    // "" is a plain rect; see knownSprites() for the rest.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f; // 0..1
    // Horizontal fills grow from the left (or the right when reversed), vertical ones from the
    // bottom (or the top), radial ones clockwise from the top (or anticlockwise).
    bool fillReversed = false;

    void awake() override;

    // The fill amount as drawn: clamped to 0..1, 1 when the image is not filled.
    float visibleFill() const;

    static const std::array<const char*, 16>& knownSprites();
    static bool isKnownSprite(std::string_view name);
};

} // namespace eng
