#include "game/core/SoundManager.h"

#include "engine/audio/AudioListener.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(SoundManager)

void SoundManager::reflect(eng::Reflector<SoundManager>& r) { r.method("ApplySound", &SoundManager::ApplySound); }

// Half a second lets the scene's own sources start before the switch takes effect.
void SoundManager::onEnable() { invoke("ApplySound", 0.5); }

void SoundManager::ApplySound() { eng::AudioListener::setVolume(GameManager::Instance().Sound ? 1.0f : 0.0f); }

} // namespace game
