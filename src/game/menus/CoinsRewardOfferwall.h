#pragma once
// An offer of coins for one rewarded video: fixed coins in the menus, the level's coins
// doubled on a level's result panel.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class CoinsRewardOfferwall : public eng::Behaviour {
    RS_COMPONENT(CoinsRewardOfferwall, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CoinsRewardOfferwall>& r);

    eng::Ref<eng::GameObject> OfferWallDialog;
    eng::Ref<eng::Button> watchAdButton;
    eng::Ref<eng::GameObject> infoText, RewardedPanel;
    bool showOneTime = true;
    int coinsToGive = 1000;
    eng::Ref<eng::GameObject> objectToSendMessage;
    std::string messageMethodName;
    bool gameplay = false;
    // The result panel's labels (gameplay only).
    eng::Ref<eng::Text> earnedCoinsText, coinsText;

    void start() override;
    void CheckRewardedVideo();
    void ShowRewardedVideo();
    void RewardedVideoCompleted();
};

} // namespace game
