#pragma once
// One mode card. Every mode but career is locked until one rewarded video has paid out for
// it; the unlock is kept in the settings store under the card object's own name, so it
// survives a reset of the saved progress.
#include "engine/core/GameObject.h"
#include "game/core/Enums.h"

namespace game {

class SelectionHandler;

class ModeSelectionButton : public eng::Behaviour {
    RS_COMPONENT(ModeSelectionButton, eng::Behaviour)
public:
    static void reflect(eng::Reflector<ModeSelectionButton>& r);

    eng::Ref<SelectionHandler> selectionHandler;
    ModeType selectMode = ModeType::CareerMode;
    eng::Ref<eng::GameObject> adImage;
    eng::Ref<eng::GameObject> RewardedPanel;

    // The settings value under the card's object name: 1 is unlocked. A value that is not a
    // whole number reads as locked, with a warning naming the key.
    int Unlocked() const;
    void setUnlocked(int value);

    void awake() override { CheckStatus(); }
    void CheckStatus();
    void SelectMode();
    void RewardedVideoCompleted();
};

} // namespace game
