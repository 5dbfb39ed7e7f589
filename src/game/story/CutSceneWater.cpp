/*
 * Two independent timers start together: one swaps the enemy for its blast, the other swaps the
 * player for the transform animation and then sets the timer for the load. With the default delays
 * the blast comes at 2 s, the transformation at 3 s and the load at 3 + 4 = 7 s.
 */
#include "game/story/CutSceneWater.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace game {

RS_REGISTER_COMPONENT(CutSceneWater)

void CutSceneWater::reflect(eng::Reflector<CutSceneWater>& r) {
    using T = CutSceneWater;
    r.field("TransformAnimation", &T::TransformAnimation).field("Enemy", &T::Enemy).field("BlastParticle", &T::BlastParticle);
    r.field("Loading", &T::Loading).field("Conversationtext", &T::Conversationtext);
    r.field("delay", &T::delay).field("BlastDelay", &T::BlastDelay);
    r.method("EnemyBlast", &T::EnemyBlast).method("ConvertPlayer", &T::ConvertPlayer).method("LoadingDelay", &T::LoadingDelay);
}

void CutSceneWater::start() {
    if (Conversationtext) Conversationtext->setActive(false);
    invoke("ConvertPlayer", delay);
    invoke("EnemyBlast", BlastDelay);
}

void CutSceneWater::EnemyBlast() {
    if (Enemy) Enemy->setActive(false);
    if (BlastParticle) BlastParticle->setActive(true);
}

void CutSceneWater::ConvertPlayer() {
    if (TransformAnimation) {
        // The pose is this object's own, taken just before it is switched off below, so the
        // animation starts where the player stood.
        TransformAnimation->transform().setPositionAndRotation(transform().position(), transform().rotation());
        TransformAnimation->setActive(true);
    }
    // Delayed calls go on while the player is switched off, so the load still comes.
    gameObject().setActive(false);
    invoke("LoadingDelay", 4.0);
}

void CutSceneWater::LoadingDelay() {
    if (Loading) Loading->setActive(true);
    eng::SceneManager::loadSceneAsync("GamePlayTutorial");
}

} // namespace game
