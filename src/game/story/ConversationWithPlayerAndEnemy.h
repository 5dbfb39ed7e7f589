#pragma once
// A scripted exchange between the player and an enemy, typed line by line: even lines are the
// player's, odd lines the enemy's; each line begins one second of game time after the one
// before has been typed. When every line is done, the conversation gives way to the fight.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class ConversationWithPlayerAndEnemy : public eng::Behaviour {
    RS_COMPONENT(ConversationWithPlayerAndEnemy, eng::Behaviour)
public:
    static void reflect(eng::Reflector<ConversationWithPlayerAndEnemy>& r);

    eng::Ref<eng::Text> PlayerText, EnemyText;
    std::vector<std::string> message;
    float letterPause = 1.0f; // real-time seconds between two characters
    int MassageNmber = 0;     // the line being typed
    eng::Ref<eng::GameObject> AttackScene, ConversationScene;

    void start() override;
    void update() override;
    void Delay(); // the fight takes over from the conversation

private:
    eng::Routine speak(bool player);
};

} // namespace game
