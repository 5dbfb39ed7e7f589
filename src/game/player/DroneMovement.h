#pragma once
// The drone form: the kit's drone flight model, chase camera and propellers, whose own order of
// steps is the one the drone flies by. The drone adds one rule of its own: water destroys it
// (touching water costs the player 1000 health, which normally ends the level).
#include "engine/kit/DroneFlight.h"

namespace game {

class DroneMovement : public eng::DroneFlightModel {
    RS_COMPONENT(DroneMovement, eng::DroneFlightModel)
public:
    static void reflect(eng::Reflector<DroneMovement>&) {}

    void onTriggerEnter(eng::Collider& other) override;
};

class DroneCamera : public eng::DroneChaseCamera {
    RS_COMPONENT(DroneCamera, eng::DroneChaseCamera)
public:
    static void reflect(eng::Reflector<DroneCamera>&) {}
};

class DronePropelers : public eng::DronePropellers {
    RS_COMPONENT(DronePropelers, eng::DronePropellers)
public:
    static void reflect(eng::Reflector<DronePropelers>&) {}
};

} // namespace game
