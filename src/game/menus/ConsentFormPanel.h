#pragma once
// The consent client's form as a panel in the game: it shows when the client presents the
// form and reports the player's choice to it.
#include <functional>

#include "engine/core/GameObject.h"

namespace game {

class ConsentFormPanel : public eng::Behaviour {
    RS_COMPONENT(ConsentFormPanel, eng::Behaviour)
public:
    static void reflect(eng::Reflector<ConsentFormPanel>& r);

    // Shows the panel; `answered` runs once, with the player's choice.
    void Present(std::function<void(bool consented)> answered);
    void Consent();
    void Decline();

private:
    void Answer(bool consented);
    std::function<void(bool)> answered_;
};

} // namespace game
