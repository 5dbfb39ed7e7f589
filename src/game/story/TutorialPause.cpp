#include "game/story/TutorialPause.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/GameManager.h"

namespace game {

RS_REGISTER_COMPONENT(TutorialPause)

void TutorialPause::reflect(eng::Reflector<TutorialPause>& r) {
    r.field("Loading", &TutorialPause::Loading);
    r.method("PauseGame", &TutorialPause::PauseGame).method("ResumeGame", &TutorialPause::ResumeGame).method("MainMenu", &TutorialPause::MainMenu);
}

void TutorialPause::PauseGame() {
    eng::Time::setTimeScale(0.0f);
    eng::AudioListener::setPause(true);
}

void TutorialPause::ResumeGame() {
    eng::Time::setTimeScale(1.0f);
    // The sound comes back only if the player has not switched it off.
    eng::AudioListener::setPause(!GameManager::Instance().Sound);
}

void TutorialPause::MainMenu() {
    // The menus start their own time and sound; the tutorial's banner goes with it, as it does
    // when the tutorial hands over to the city.
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    Cobalt_AdsManager::HideBanner();
    if (eng::GameObject* loading = Loading.get()) loading->setActive(true);
    eng::SceneManager::loadScene("MainMenu");
}

} // namespace game
