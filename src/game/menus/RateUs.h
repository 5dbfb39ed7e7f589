#pragma once
// The star-rating prompt: four or five stars ask the player to rate the game in the store,
// fewer are thanked. Once the player pressed the rate button it never shows again.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

class RateUs : public eng::Behaviour {
    RS_COMPONENT(RateUs, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RateUs>& r);
    static RateUs* Instance();
    static constexpr const char* RateUsKey = "RateUs";

    eng::Ref<eng::GameObject> TweenPanel;
    std::string _ease = "out-bounce";
    std::vector<eng::Ref<eng::Image>> Stars;
    int RatingStar = 3;
    eng::Ref<eng::GameObject> _RateUs, _ThankYou;
    int index = 0;

    void start() override;
    void onDestroy() override;

    // Shows (true) or hides (false) the prompt, unless the player has rated already.
    void ShowRateUs(bool val);
    // The rate button: hides the prompt and remembers that the player rated.
    void ShowRateUs();
    void ThankYou();
    void OnclickStars(int x);

    bool filling() const { return fill_ && isRoutineRunning(fill_); }

private:
    eng::Routine FillStars(int x);
    eng::Routine Grow();
    void ChoosePanel(int x);
    eng::RoutineHandle fill_, grow_;
};

} // namespace game
