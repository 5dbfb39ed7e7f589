#pragma once
// The lanes of the endless road, left (index 0) to right, and the lane the player's vehicle
// steers towards. Only the markers' x positions matter.
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class LaneManager : public eng::Behaviour {
    RS_COMPONENT(LaneManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<LaneManager>& r);
    static inline eng::Ref<LaneManager> Instance;

    std::vector<eng::Ref<eng::GameObject>> totalLanes;
    int currentLane = 2;

    // One lane over, kept inside the list; the marker of the lane steered to.
    eng::GameObject* SwitchToLeftLane();
    eng::GameObject* SwitchToRightLane();
    eng::GameObject* CurrentLane() const;
    int CurrentLaneIndex() const { return currentLane; }
    int laneCount() const { return static_cast<int>(totalLanes.size()); }

    void awake() override;
    void onDestroy() override;
};

} // namespace game
