/*
 * Runs the coin wheel from update, with Spin fixing the outcome before anything moves: it takes a
 * spin from the save and picks the resting angle, update eases Circle to it, and GiveAward looks
 * up the prize for that angle. RewardCoins then starts a count on the coin label, and update adds
 * prize_ to the saved balance only when that count ends. _isStarted marks a turning wheel and
 * counting_ a running count; the two are independent and may overlap.
 */
#include "game/menus/SpinnerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"
#include "game/menus/MenuUi.h"
#include "game/core/Helper.h"

namespace game {

RS_REGISTER_COMPONENT(SpinnerManager)

void SpinnerManager::reflect(eng::Reflector<SpinnerManager>& r) {
    using S = SpinnerManager;
    r.field("_isStarted", &S::_isStarted)
        .field("_finalAngle", &S::_finalAngle)
        .field("_startAngle", &S::_startAngle)
        .field("_currentLerpRotationTime", &S::_currentLerpRotationTime)
        .field("SpinButton", &S::SpinButton)
        .field("WatchVideoBtn", &S::WatchVideoBtn)
        .field("Circle", &S::Circle)
        .field("EarnRewardText", &S::EarnRewardText)
        .field("CurrentCoinsText", &S::CurrentCoinsText)
        .field("TotalSpinCount", &S::TotalSpinCount)
        .field("CongratsPanel", &S::CongratsPanel)
        .field("SpinCongratsPanel", &S::SpinCongratsPanel)
        .field("SpinSfx", &S::SpinSfx)
        .field("CurrentCoinsAmount", &S::CurrentCoinsAmount)
        .field("PreviousCoinsAmount", &S::PreviousCoinsAmount);
    r.method("CheckForRewardedVideo", &S::CheckForRewardedVideo)
        .method("Spin", &S::Spin)
        .method("WatchVideo", &S::WatchVideo)
        .method("OnSpinCount", &S::OnSpinCount)
        .method("RewardCoins", &S::RewardCoins);
}

// The cases are negative because the wheel turns towards negative angles and fmod keeps the sign.
// They have to stay in step with _sectorsAngles, whose 360 comes back here as 0; an angle that
// matches no case pays 300.
int SpinnerManager::PrizeFor(int a) {
    switch (a) {
    case 0: return 1000;
    case -30: return 100;
    case -60: return 300;
    case -90: return 700;
    case -120: return 100;
    case -150: return 200;
    case -180: return 900;
    case -210: return 100;
    case -240: return 300;
    case -270: return 500;
    case -300: return 100;
    case -330: return 200;
    default: return 300;
    }
}

void SpinnerManager::awake() {
    const int balance = SaveData::Instance ? SaveData::Instance->Coins : 0;
    CurrentCoinsAmount = PreviousCoinsAmount = balance;
    menu::setText(CurrentCoinsText, std::to_string(balance));
    RefreshSpinCount();
    invokeRepeating("CheckForRewardedVideo", 0.0, 0.5);
}

void SpinnerManager::RefreshSpinCount() {
    const int spins = SaveData::Instance ? SaveData::Instance->SpinCounts : 0;
    menu::setText(TotalSpinCount, "TOTAL SPIN : " + std::to_string(spins));
}

namespace {
void showSecondChild(const eng::Ref<eng::Button>& b, bool on) {
    if (!b) return;
    const auto& children = b->gameObject().transform().children();
    if (children.size() > 1) children[1]->setActive(on);
}
} // namespace

// update disables both buttons during a turn and never enables them again. This poll does, so they
// come back up to half a second after the wheel rests.
void SpinnerManager::CheckForRewardedVideo() {
    if (_isStarted) return; // both buttons stay disabled while the wheel turns
    if (WatchVideoBtn) WatchVideoBtn->interactable = Cobalt_AdsManager::IsRewardedVideoAvailable();
    const bool spins = SaveData::Instance && SaveData::Instance->SpinCounts > 0;
    if (SpinButton) SpinButton->interactable = spins;
    showSecondChild(SpinButton, spins);
}

void SpinnerManager::Spin() {
    SaveData* save = SaveData::Instance.get();
    if (_isStarted || !save || save->SpinCounts <= 0) return;
    // The spin is taken and saved before the wheel moves, so closing the game in mid-turn does not
    // give it back.
    save->SpinCounts -= 1;
    Cobalt_SaveLoad::SaveProgress();
    RefreshSpinCount();
    _currentLerpRotationTime = 0;
    const int sector = eng::Random::range(0, 12);
    // 1800 is five full turns on top of the sector's own angle: 30 gives -1830, which rests at -30
    // and pays 100, while 360 gives -2160, which rests at 0 and pays 1000.
    _finalAngle = -(_sectorsAngles[static_cast<size_t>(sector)] + 1800.0f);
    _isStarted = true;
    if (SpinSfx) SpinSfx->play();
}

void SpinnerManager::update() {
    if (counting_) {
        // The prize counts up from the balance it was added to.
        countElapsed_ += eng::Time::deltaTime();
        if (countElapsed_ < kCountUpSeconds) {
            // The factor 2 is one over kCountUpSeconds and has to change with it. Counting a prize
            // of 300 from 500, a quarter of a second gives f = 0.5 and the label 650.
            const float f = std::min(1.0f, 2.0f * countElapsed_);
            menu::setText(CurrentCoinsText, std::to_string(static_cast<int>(std::floor(f * (CurrentCoinsAmount - PreviousCoinsAmount) + PreviousCoinsAmount))));
        } else {
            counting_ = false;
            // The prize is added to the balance as it is now, so coins earned while the wheel
            // counted (a store pack, an offer) are kept.
            SaveData& save = *SaveData::Instance;
            save.Coins = Helper::SaturatingAdd(save.Coins, prize_);
            prize_ = 0;
            Cobalt_SaveLoad::SaveProgress();
            PreviousCoinsAmount = CurrentCoinsAmount = save.Coins;
            menu::setText(CurrentCoinsText, std::to_string(CurrentCoinsAmount));
        }
    }
    if (!_isStarted) return;
    if (SpinButton) SpinButton->interactable = false;
    showSecondChild(SpinButton, false);
    if (WatchVideoBtn) WatchVideoBtn->interactable = false;
    _currentLerpRotationTime += eng::Time::deltaTime();
    bool award = false;
    if (_currentLerpRotationTime > kTurnSeconds) {
        _currentLerpRotationTime = kTurnSeconds;
        _isStarted = false;
        _startAngle = std::fmod(_finalAngle, 360.0f);
        award = true;
    }
    // 0.25 is one over kTurnSeconds and has to change with it. The curve below starts and ends at
    // zero speed; halfway, t = 0.5 gives 0.125 * 4 = 0.5.
    const float t = _currentLerpRotationTime * 0.25f;
    const float e = std::clamp(t * t * t * (t * (6.0f * t - 15.0f) + 10.0f), 0.0f, 1.0f);
    // On the last frame _startAngle already holds the wrapped resting angle, so it is used as it
    // is, and the next turn starts from it.
    const float angle = award ? _startAngle : _startAngle + (_finalAngle - _startAngle) * e;
    if (eng::GameObject* wheel = Circle.get()) wheel->transform().setLocalEulerAngles({0.0f, 0.0f, angle});
    if (award) GiveAward();
}

void SpinnerManager::GiveAward() { RewardCoins(PrizeFor(static_cast<int>(_startAngle))); }

void SpinnerManager::WatchVideo() {
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) return;
    // The callback runs later, so it holds a Ref and tests it before granting the spin.
    eng::Ref<SpinnerManager> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->OnSpinCount();
    });
}

void SpinnerManager::OnSpinCount() {
    menu::setActive(SpinCongratsPanel, true);
    SaveData::Instance->SpinCounts += 1;
    Cobalt_SaveLoad::SaveProgress();
    RefreshSpinCount();
}

void SpinnerManager::RewardCoins(int awardCoins) {
    menu::setActive(CongratsPanel, true);
    // A second prize while the first still counts up adds to it.
    if (!counting_) PreviousCoinsAmount = SaveData::Instance->Coins;
    prize_ += awardCoins;
    CurrentCoinsAmount = PreviousCoinsAmount + prize_;
    menu::setText(EarnRewardText, "CONGRATS! YOU EARN " + std::to_string(awardCoins) + " COINS");
    counting_ = true;
    // The clock starts again for a second prize: from a balance of 500, winning 100 while 300
    // still counts runs the label from 500 once more, now up to 900.
    countElapsed_ = 0;
}

} // namespace game
