#pragma once
// Turning a transform to a world rotation only when that changes it: the numbers
// Transform::setRotation would store are worked out and compared first, so that what already
// faces the way (a robot standing before its target, a bar facing a camera that did not move)
// tells nothing below it and nothing watching it of a move.
#include "engine/core/Transform.h"

namespace eng {

// True when the transform turned.
inline bool turnTo(Transform& t, const glm::quat& worldRotation) {
    const Transform* parent = t.parent();
    const glm::quat local = parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation;
    if (glm::normalize(local) == t.localRotation()) return false;
    t.setLocalRotation(local);
    return true;
}

} // namespace eng
