#pragma once
// A horizontal value bar the player drags (volume, sensitivity). The value is kept inside
// min..max, whole when asked; a change runs onValueChanged.
#include "engine/core/EventList.h"
#include "engine/ui/PointerHandler.h"
#include "engine/core/GameObject.h"

namespace eng {

class Slider : public Behaviour, public PointerHandler {
    RS_COMPONENT(Slider, Behaviour)
public:
    static void reflect(Reflector<Slider>& r);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    EventList onValueChanged;
    glm::vec4 backgroundColor{0.15f, 0.17f, 0.22f, 0.9f};
    glm::vec4 fillColor{0.25f, 0.62f, 1.0f, 1.0f};
    glm::vec4 handleColor{1.0f, 1.0f, 1.0f, 1.0f};

    float value() const { return value_; }
    void setValue(float v);
    // 0..1 along the bar.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onPointerDown(const PointerEvent& e) override { dragTo(e); }
    void onDrag(const PointerEvent& e) override { dragTo(e); }

private:
    void dragTo(const PointerEvent& e);
    float clampValue(float v) const;
    float value_ = 0.0f;
};

} // namespace eng
