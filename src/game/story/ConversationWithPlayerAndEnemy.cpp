#include "game/story/ConversationWithPlayerAndEnemy.h"

#include "game/story/TypeWriter.h"

namespace game {

RS_REGISTER_COMPONENT(ConversationWithPlayerAndEnemy)

void ConversationWithPlayerAndEnemy::reflect(eng::Reflector<ConversationWithPlayerAndEnemy>& r) {
    using T = ConversationWithPlayerAndEnemy;
    r.field("PlayerText", &T::PlayerText).field("EnemyText", &T::EnemyText).field("message", &T::message);
    r.field("letterPause", &T::letterPause).field("MassageNmber", &T::MassageNmber);
    r.field("AttackScene", &T::AttackScene).field("ConversationScene", &T::ConversationScene);
    r.method("Delay", &T::Delay);
}

void ConversationWithPlayerAndEnemy::start() {
    if (PlayerText) PlayerText->setText("");
    if (EnemyText) EnemyText->setText("");
    MassageNmber = 0;
    startRoutine(speak(true));
}

eng::Routine ConversationWithPlayerAndEnemy::speak(bool player) {
    co_await eng::wait(1.0);
    if (MassageNmber < 0 || static_cast<size_t>(MassageNmber) >= message.size()) co_return;
    // The other speaker's last line stays on screen while this one types.
    co_await typeText(player ? PlayerText : EnemyText, message[static_cast<size_t>(MassageNmber)], letterPause);
    ++MassageNmber;
    startRoutine(speak(!player));
}

void ConversationWithPlayerAndEnemy::update() {
    // One switch is asked for once the last line is done; asking again every frame until it
    // happens would only queue the same switch many times over.
    if (MassageNmber >= static_cast<int>(message.size()) && !isInvoking("Delay")) invoke("Delay", 0.5);
}

void ConversationWithPlayerAndEnemy::Delay() {
    if (AttackScene) AttackScene->setActive(true);
    if (ConversationScene) ConversationScene->setActive(false);
}

} // namespace game
