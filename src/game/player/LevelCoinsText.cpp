/*
 * After each frame's updates, compares the handler's paid coins with the figure last shown and
 * rewrites the text only when they differ; the -1 set on enabling lets a count of 0 through.
 */
#include "game/player/LevelCoinsText.h"

#include "engine/ui/Text.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(LevelCoinsText)

std::string LevelCoinsText::describe(int coins) { return '+' + std::to_string(coins) + (coins == 1 ? " COIN" : " COINS"); }

void LevelCoinsText::lateUpdate() {
    const Handler* handler = Handler::Instance.get();
    eng::Text* text = gameObject().getComponent<eng::Text>();
    if (!handler || !text || handler->PaidCoins == shown_) return;
    shown_ = handler->PaidCoins;
    text->setText(describe(shown_));
}

} // namespace game
