/*
 * Each activation schedules Delay by name, so the wait is armed in onEnable and not in start. An
 * object missing from the scene's setup is skipped and the others still switch.
 */
#include "game/story/CutSceneManager.h"

namespace game {

RS_REGISTER_COMPONENT(CutSceneManager)

void CutSceneManager::reflect(eng::Reflector<CutSceneManager>& r) {
    r.field("CutScene", &CutSceneManager::CutScene).field("Conversation", &CutSceneManager::Conversation);
    r.field("Text", &CutSceneManager::Text).field("wait", &CutSceneManager::wait);
    r.method("Delay", &CutSceneManager::Delay);
}

void CutSceneManager::onEnable() { invoke("Delay", wait); }

void CutSceneManager::Delay() {
    if (Text) Text->setActive(true);
    if (Conversation) Conversation->setActive(true);
    if (CutScene) CutScene->setActive(false);
}

} // namespace game
