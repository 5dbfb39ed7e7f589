/*
 * Chooses between two endings when DoDead is called, with Blast deciding.
 */
#include "game/combat/Dead.h"

#include "engine/anim/Animator.h"
#include "engine/core/Document.h"

namespace game {

RS_REGISTER_COMPONENT(Dead)

void Dead::reflect(eng::Reflector<Dead>& r) {
    r.field("Blast", &Dead::Blast).field("BlastParticle", &Dead::BlastParticle);
    r.method("DoDead", &Dead::DoDead);
}

void Dead::DoDead() {
    if (Blast) {
        // A missing template only skips the effect; the robot is still deactivated below.
        if (const eng::GameObject* blast = BlastParticle.get())
            if (eng::GameObject* spawned = eng::instantiate(*blast, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)))
                spawned->setActive(true); // the template waits inactive in the scene
        gameObject().setActive(false);
        return;
    }
    // Without an Animator on this object the call changes nothing, and the robot stays active
    // either way.
    if (eng::Animator* a = getComponent<eng::Animator>()) a->setTrigger("Dead");
}

} // namespace game
