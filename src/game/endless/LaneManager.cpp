/*
 * Keeps the index of the lane being steered to and hands out that lane's marker. Switching moves
 * the index first and then looks the marker up, so an empty list or a bad index yields null.
 */
#include "game/endless/LaneManager.h"

#include <algorithm>

namespace game {

RS_REGISTER_COMPONENT(LaneManager)

void LaneManager::reflect(eng::Reflector<LaneManager>& r) {
    r.field("totalLanes", &LaneManager::totalLanes).field("currentLane", &LaneManager::currentLane);
}

void LaneManager::awake() {
    if (!Instance) Instance = this;
}

void LaneManager::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

eng::GameObject* LaneManager::CurrentLane() const {
    if (currentLane < 0 || currentLane >= laneCount()) return nullptr;
    return totalLanes[static_cast<size_t>(currentLane)].get();
}

eng::GameObject* LaneManager::SwitchToLeftLane() {
    // The count check matters because clamp needs its upper bound not below the lower. At lane 0
    // the index stays 0.
    if (laneCount() > 0) currentLane = std::clamp(currentLane - 1, 0, laneCount() - 1);
    return CurrentLane();
}

eng::GameObject* LaneManager::SwitchToRightLane() {
    if (laneCount() > 0) currentLane = std::clamp(currentLane + 1, 0, laneCount() - 1);
    return CurrentLane();
}

} // namespace game
