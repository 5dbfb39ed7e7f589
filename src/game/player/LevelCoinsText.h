#pragma once
// The line of a level's result panel that tells the player what the level paid: "+110 COINS".
// It reads the handler's count of the coins paid in this level (kills, rings and the doubled
// reward), so the panel shows the new figure when the double-coins video pays out while it is
// up.
#include "engine/core/GameObject.h"

namespace game {

class LevelCoinsText : public eng::Behaviour {
    RS_COMPONENT(LevelCoinsText, eng::Behaviour)
public:
    static void reflect(eng::Reflector<LevelCoinsText>&) {}
    void onEnable() override { shown_ = -1; }
    void lateUpdate() override;

    static std::string describe(int coins);

private:
    int shown_ = -1;
};

} // namespace game
