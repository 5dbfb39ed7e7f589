/*
 * Registers both recorders and ties message names to their methods, so a sent message ends as a
 * row in hits or entries. ApplyDamage is registered more than once, and the payload's type picks
 * the handler.
 */
#include "game/combat/DamageReceiver.h"

namespace game::test {

RS_REGISTER_COMPONENT(TestDamageReceiver)

void TestDamageReceiver::reflect(eng::Reflector<TestDamageReceiver>& r) {
    r.handler("TakeDamage", &TestDamageReceiver::TakePack)
        .handler("RecieveDamage", &TestDamageReceiver::Recieve)
        .handler("ApplyDamage", &TestDamageReceiver::ApplyPack)
        .handler("ApplyDamage", &TestDamageReceiver::ApplyAmount);
}

RS_REGISTER_COMPONENT(TestPayloadRecorder)

void TestPayloadRecorder::reflect(eng::Reflector<TestPayloadRecorder>& r) {
    // Int and float have separate handlers here, so the recorded kind shows which was sent.
    r.handler("TakeDamage", &TestPayloadRecorder::TakePack)
        .handler("ApplyDamage", &TestPayloadRecorder::ApplyPack)
        .handler("ApplyDamage", &TestPayloadRecorder::ApplyInt)
        .handler("ApplyDamage", &TestPayloadRecorder::ApplyFloat)
        .handler("RecieveDamage", &TestPayloadRecorder::Recieve);
}

} // namespace game::test
