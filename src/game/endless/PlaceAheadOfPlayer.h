#pragma once
// Puts its object level with the player's vehicle, `ahead` metres further along the road,
// each time it is switched on (the coins of a flying phase appear in front of the car).
#include "engine/core/GameObject.h"

namespace game {

class PlaceAheadOfPlayer : public eng::Behaviour {
    RS_COMPONENT(PlaceAheadOfPlayer, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlaceAheadOfPlayer>& r) { r.field("ahead", &PlaceAheadOfPlayer::ahead); }
    float ahead = 0.0f;
    void onEnable() override;
};

} // namespace game
