#pragma once
// Counts an awarded amount up on screen in 30 steps with a tick each, then shows the balance.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class CoinsCounter : public eng::Behaviour {
    RS_COMPONENT(CoinsCounter, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CoinsCounter>& r);
    static CoinsCounter* instance();

    int numOfiteration = 30;
    float rate = 0.02f;
    eng::Ref<eng::AudioSource> coinsSource;
    std::vector<eng::Ref<eng::Text>> rewradMoneyText;
    std::vector<int> addCointList;
    int tempMoney = 0;
    std::string coinsCountSound = "coin";

    void start() override;
    void onDestroy() override;
    void StartCounting(int coins);
    void ScoreCounter();
    // From StartCounting until the balance is shown again, `label` belongs to the count-up.
    bool IsCountingIn(const eng::Text* label) const;

private:
    eng::Routine AddCoins();
};

} // namespace game
