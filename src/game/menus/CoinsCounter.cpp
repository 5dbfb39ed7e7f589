/*
 * Animates an award by raising a label in steps with a sound. StartCounting stores the amount and,
 * a second later, ScoreCounter starts the AddCoins routine. A non-empty addCointList marks the
 * counter as busy, which CoinsStoreManager checks through IsCountingIn before writing to the same
 * label.
 */
#include "game/menus/CoinsCounter.h"

#include "game/core/SaveData.h"
#include "game/menus/MenuUi.h"

namespace game {

RS_REGISTER_COMPONENT(CoinsCounter)

namespace {
eng::Ref<CoinsCounter> g_instance;
}

void CoinsCounter::reflect(eng::Reflector<CoinsCounter>& r) {
    using C = CoinsCounter;
    r.field("numOfiteration", &C::numOfiteration)
        .field("rate", &C::rate)
        .field("coinsSource", &C::coinsSource)
        .field("rewradMoneyText", &C::rewradMoneyText)
        .field("tempMoney", &C::tempMoney)
        .field("coinsCountSound", &C::coinsCountSound);
    r.method("StartCounting", &C::StartCounting).method("ScoreCounter", &C::ScoreCounter);
}

CoinsCounter* CoinsCounter::instance() { return g_instance.get(); }

void CoinsCounter::start() { g_instance = eng::Ref<CoinsCounter>(this); }

void CoinsCounter::onDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

void CoinsCounter::StartCounting(int coins) {
    // Filled before the delay, so the label counts as taken during that second too.
    addCointList = {coins};
    invoke("ScoreCounter", 1.0);
}

bool CoinsCounter::IsCountingIn(const eng::Text* label) const {
    if (addCointList.empty() || !label) return false;
    for (const auto& t : rewradMoneyText)
        if (t.get() == label) return true;
    return false;
}

void CoinsCounter::ScoreCounter() { startRoutine(AddCoins()); }

eng::Routine CoinsCounter::AddCoins() {
    // A copy, because StartCounting can replace the member while the routine is waiting.
    const std::vector<int> amounts = addCointList;
    for (size_t i = 0; i < amounts.size(); ++i) {
        numOfiteration = 30;
        tempMoney = 0;
        // 1000 gives steps of 33 and a remainder of 10: thirty steps reach 990 and the remainder
        // makes 1000. The loop count must equal this divisor.
        const int step = amounts[i] / 30, remainder = amounts[i] % 30;
        eng::Ref<eng::Text> label = i < rewradMoneyText.size() ? rewradMoneyText[i] : eng::Ref<eng::Text>();
        for (int k = 0; k < numOfiteration; ++k) {
            if (coinsSource) coinsSource->playOneShot(coinsCountSound);
            tempMoney += step;
            menu::setText(label, std::to_string(tempMoney));
            co_await eng::wait(rate);
        }
        tempMoney += remainder;
        menu::setText(label, std::to_string(tempMoney));
        if (coinsSource) coinsSource->stop();
    }
    if (!rewradMoneyText.empty() && SaveData::Instance) menu::setText(rewradMoneyText[0], std::to_string(SaveData::Instance->Coins));
    // Comes last, after the balance is shown, and gives the label back.
    addCointList.clear();
}

} // namespace game
