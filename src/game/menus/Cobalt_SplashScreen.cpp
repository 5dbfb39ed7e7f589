#include "game/menus/Cobalt_SplashScreen.h"

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"
#include "game/menus/DeviceSettings.h"

namespace game {

RS_REGISTER_COMPONENT(Cobalt_SplashScreen)

void Cobalt_SplashScreen::reflect(eng::Reflector<Cobalt_SplashScreen>& r) {
    r.method("InitializeGame", &Cobalt_SplashScreen::InitializeGame);
}

void Cobalt_SplashScreen::start() {
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    DeviceSettings::sleepTimeout = DeviceSettings::NeverSleep;
    if (!GameManager::Instance().Initialized) InitializeGame();
}

// Whichever of the splash and the main menu starts first loads the progress; the flag keeps
// the other from loading it again.
void Cobalt_SplashScreen::InitializeSession() {
    SaveData::Instance = std::make_shared<SaveData>();
    Cobalt_SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

} // namespace game
