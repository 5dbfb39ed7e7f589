#pragma once
// The spin wheel: spins are earned by rewarded videos, each spin turns the wheel for 4 s with
// a smooth ease and pays the prize of the sector it stops on, counted up on the coin label.
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class SpinnerManager : public eng::Behaviour {
    RS_COMPONENT(SpinnerManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SpinnerManager>& r);

    static constexpr float kTurnSeconds = 4.0f;
    static constexpr float kCountUpSeconds = 0.5f;

    bool _isStarted = false;
    std::array<float, 12> _sectorsAngles{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};
    float _finalAngle = 0, _startAngle = 0;
    float _currentLerpRotationTime = 0;
    eng::Ref<eng::Button> SpinButton, WatchVideoBtn;
    eng::Ref<eng::GameObject> Circle;
    eng::Ref<eng::Text> EarnRewardText, CurrentCoinsText, TotalSpinCount;
    eng::Ref<eng::GameObject> CongratsPanel, SpinCongratsPanel;
    eng::Ref<eng::AudioSource> SpinSfx;
    int CurrentCoinsAmount = 0, PreviousCoinsAmount = 0;

    // The prize of a resting angle (the integer part of the wheel's angle, in (-360, 0]).
    static int PrizeFor(int restingAngle);

    void awake() override;
    void update() override;
    void CheckForRewardedVideo();
    void Spin();
    void WatchVideo();
    void OnSpinCount();
    void RewardCoins(int awardCoins);

private:
    void RefreshSpinCount();
    void GiveAward();
    bool counting_ = false;
    float countElapsed_ = 0;
    int prize_ = 0; // the prize being counted up
};

} // namespace game
