#pragma once
// A target of the training ground (a car to smash or shoot, the enemy in the water): when it
// is destroyed, the lesson it belongs to is done and the tutorial moves on. One target can
// serve several lessons in turn (the drone's three weapons share one car, shown again for
// each): the step told is the first of `steps` whose `whileShown` control is on screen at
// the moment the target goes, so the weapon whose hint is up is the one the blast counts for.
// A target the script merely hides, or one that goes with its scene, tells nothing.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class TutorialTarget : public eng::Behaviour {
    RS_COMPONENT(TutorialTarget, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TutorialTarget>& r);

    std::vector<std::string> steps;                 // tutorial step operations, in order
    std::vector<eng::Ref<eng::GameObject>> whileShown; // per step: the control that must be shown; empty: any time

    // Whether the target has been destroyed (a blown-up car, a dead enemy).
    bool destroyed() const;
    // The step its destruction completes now, or empty.
    std::string stepDone() const;

    void onDisable() override;
};

} // namespace game
