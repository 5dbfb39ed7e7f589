#pragma once
// An enemy's eyes: a hundred times a second it looks round a sphere for things on the target
// layers inside its view cone. The enemy robots use the single-target scan, which keeps one
// Target (and its aim point LookAt) and does not look through walls: the robots are meant to
// find the player anywhere near them. The multi-target scan lists everything in the cone that
// no obstacle hides.
//
// The target survives disabling: an attacking robot switches its eyes off and keeps going for
// the last thing it saw.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

class FieldOfView : public eng::Behaviour {
    RS_COMPONENT(FieldOfView, eng::Behaviour)
public:
    static void reflect(eng::Reflector<FieldOfView>& r);

    bool GiveSingleTarget = true;
    float viewRadius = 0.0f;
    float viewAngle = 0.0f; // degrees, the whole opening of the cone around the forward direction
    int targetMask = 0;
    int obstacleMask = 0;
    std::vector<eng::Ref<eng::GameObject>> visibleTargets;
    eng::Ref<eng::GameObject> Target;
    eng::Ref<eng::GameObject> LookAt; // a child of Target tagged "LookAt"
    float Sec = 0.01f;                // seconds between scans

    // (sin a, 0, cos a) of the angle in degrees; a local angle gets the object's yaw added.
    glm::vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    // Whether a point lies inside the view cone (the test both scans use).
    bool inViewCone(const glm::vec3& point) const;

    void FindSingleTarget();
    void FindVisibleTargets();

    void onEnable() override;
    void onDisable() override;

private:
    eng::Routine FindTargetsWithDelay();
    eng::RoutineHandle scan_;
};

} // namespace game
