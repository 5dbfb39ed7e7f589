/*
 * Watches the character's grounded flag each frame and plays the blast and clip on the change to
 * grounded.
 */
#include "game/combat/NovaEffect.h"

namespace game {

RS_REGISTER_COMPONENT(NovaEffect)

void NovaEffect::reflect(eng::Reflector<NovaEffect>& r) {
    r.field("source", &NovaEffect::source).field("Clip", &NovaEffect::Clip).field("NovaBlast", &NovaEffect::NovaBlast);
}

void NovaEffect::start() {
    if (!character) character = eng::Ref<TPCharacter>(getComponent<TPCharacter>());
}

void NovaEffect::update() {
    const TPCharacter* c = character.get();
    if (!c) return;
    if (!c->m_IsGrounded) {
        canBlast = false;
        return;
    }
    // True means this landing has already played; it starts false, so a character grounded on the
    // first frame triggers the effect.
    if (canBlast) return;
    canBlast = true;
    if (eng::ParticleBurst* p = NovaBlast.get()) p->play();
    if (eng::AudioSource* s = source.get(); s && !Clip.empty()) s->playOneShot(Clip);
}

} // namespace game
