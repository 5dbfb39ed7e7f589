#pragma once
// A touch area for lane changes: a quick sideways swipe across it presses the input layer's
// "LEFT" or "RIGHT" button for one frame, as the lane buttons and keys do. One swipe is one
// lane; the finger has to lift before the next one counts.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class SwipeArea : public eng::Behaviour, public eng::PointerHandler {
    RS_COMPONENT(SwipeArea, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SwipeArea>& r);

    float minDistance = 60.0f; // screen pixels sideways before a drag counts as a swipe

    void onPointerDown(const eng::PointerEvent& e) override;
    void onDrag(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;
    void update() override;
    void onDisable() override;

private:
    bool swiped_ = false;
    int pressFrames_ = 0;
    std::string pressed_;
};

} // namespace game
