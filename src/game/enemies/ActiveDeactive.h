#pragma once
// A debugging aid on some enemies: writes "Visible" when its object comes into a camera's
// view and "Invisible" when it leaves every view. It changes nothing else.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

class ActiveDeactive : public eng::Behaviour {
    RS_COMPONENT(ActiveDeactive, eng::Behaviour)
public:
    static void reflect(eng::Reflector<ActiveDeactive>& r);

    bool isVisible() const { return visible_; }
    // Whether any enabled camera has the object's position inside its picture.
    bool seenByACamera() const;

    void lateUpdate() override;
    void onDisable() override;

private:
    bool visible_ = false;
};

} // namespace game
