/*
 * Types a fixed message into its label by starting the shared typewriter routine.
 */
#include "game/story/Typing.h"

#include "game/story/TypeWriter.h"

namespace game {

RS_REGISTER_COMPONENT(Typing)

void Typing::reflect(eng::Reflector<Typing>& r) {
    r.field("insTructionText", &Typing::insTructionText).field("message", &Typing::message).field("letterPause", &Typing::letterPause);
    r.field("letterSound", &Typing::letterSound).field("sound", &Typing::sound);
}

// The routine takes its arguments by value, so later field changes do not reach it.
void Typing::start() { startRoutine(typeText(insTructionText, message, letterPause)); }

} // namespace game
