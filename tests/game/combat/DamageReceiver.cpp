#include "game/combat/DamageReceiver.h"

namespace game::test {

RS_REGISTER_COMPONENT(TestDamageReceiver)

void TestDamageReceiver::reflect(eng::Reflector<TestDamageReceiver>& r) {
    r.handler("TakeDamage", &TestDamageReceiver::TakePack)
        .handler("RecieveDamage", &TestDamageReceiver::Recieve)
        .handler("ApplyDamage", &TestDamageReceiver::ApplyPack)
        .handler("ApplyDamage", &TestDamageReceiver::ApplyAmount);
}

} // namespace game::test
