/*
 * Shows the consent panel and passes the player's choice to the callback from Present.
 */
#include "game/menus/ConsentFormPanel.h"

namespace game {

RS_REGISTER_COMPONENT(ConsentFormPanel)

void ConsentFormPanel::reflect(eng::Reflector<ConsentFormPanel>& r) {
    r.method("Consent", &ConsentFormPanel::Consent).method("Decline", &ConsentFormPanel::Decline);
}

void ConsentFormPanel::Present(std::function<void(bool)> answered) {
    answered_ = std::move(answered);
    gameObject().setActive(true);
}

void ConsentFormPanel::Consent() { Answer(true); }
void ConsentFormPanel::Decline() { Answer(false); }

void ConsentFormPanel::Answer(bool consented) {
    // Taken out before the call, so a second press reports nothing and a callback that presents
    // again keeps its new one.
    std::function<void(bool)> answered = std::move(answered_);
    answered_ = {};
    gameObject().setActive(false);
    if (answered) answered(consented);
}

} // namespace game
