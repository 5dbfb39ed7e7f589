#include "game/menus/Cobalt_MainMenu.h"

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/Platform.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/LogEvents.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/menus/Cobalt_SplashScreen.h"
#include "game/menus/SaveNotice.h"
#include "game/menus/DeviceSettings.h"

namespace game {

RS_REGISTER_COMPONENT(Cobalt_MainMenu)

namespace {
eng::Ref<Cobalt_MainMenu> g_instance;

void setActive(eng::Ref<eng::GameObject>& ref, bool on) {
    if (eng::GameObject* o = ref.get()) o->setActive(on);
}
} // namespace

void Cobalt_MainMenu::reflect(eng::Reflector<Cobalt_MainMenu>& r) {
    using M = Cobalt_MainMenu;
    r.field("NextScene", &M::NextScene)
        .field("ExitDialogue", &M::ExitDialogue)
        .field("Dialogues", &M::Dialogues)
        .field("SequenceID", &M::SequenceID)
        .field("SoundOn", &M::SoundOn)
        .field("SoundOff", &M::SoundOff)
        .field("Coinstext", &M::Coinstext)
        .field("Coinstext2", &M::Coinstext2)
        .field("PrivacyPolicyLink", &M::PrivacyPolicyLink)
        .field("StorePagePrefix", &M::StorePagePrefix)
        .field("OtherGameStoreLink", &M::OtherGameStoreLink);
    r.method("PlayBtn", &M::PlayBtn)
        .method("OnSoundOn", &M::OnSoundOn)
        .method("OnSoundOff", &M::OnSoundOff)
        .method("Exit", &M::Exit)
        .method("ShowRateUs", &M::ShowRateUs)
        .method("openPrivacyPolicy", &M::openPrivacyPolicy)
        .method("MoreFunBtn", &M::MoreFunBtn)
        .method("OtherGameLink", &M::OtherGameLink)
        .method("ResetSaveData", &M::ResetSaveData)
        .method("updateCoins", &M::updateCoins);
}

Cobalt_MainMenu* Cobalt_MainMenu::instance() { return g_instance.get(); }

void Cobalt_MainMenu::start() {
    if (!g_instance) g_instance = eng::Ref<Cobalt_MainMenu>(this);
    DeviceSettings::sleepTimeout = DeviceSettings::NeverSleep;
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    if (!GameManager::Instance().Initialized) Cobalt_SplashScreen::InitializeSession();
    // The button shows the face of the other state: with sound on it offers "off".
    if (GameManager::Instance().Sound) {
        eng::AudioListener::setPause(false);
        setActive(SoundOn, false);
        setActive(SoundOff, true);
    } else {
        eng::AudioListener::setPause(true);
        setActive(SoundOn, true);
        setActive(SoundOff, false);
    }
    setActive(ExitDialogue, false);
    Cobalt_AdsManager::ShowBanner();
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::MainMenu, false);
    LogEvents::Screen("main_menu_started", "started");
    SaveNotice::ShowPending(); // a save file that failed its check at start-up is not kept from the player
}

void Cobalt_MainMenu::onDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

void Cobalt_MainMenu::update() {
    // The back key (Esc, the gamepad's start) closes the dialogue on top, so every dialogue
    // is one key away from gone; with none open it asks whether to leave.
    // Taken, so that a dialogue's own BACK shortcut and this never both answer one press.
    if (eng::Input::takeButtonDown("Pause")) {
        bool closed = false;
        for (auto it = Dialogues.rbegin(); it != Dialogues.rend() && !closed; ++it)
            if (eng::GameObject* d = it->get(); d && d->activeInHierarchy()) {
                d->setActive(false);
                closed = true;
            }
        if (!closed) setActive(ExitDialogue, true);
    }
    WriteCoins(Coinstext.get());
    WriteCoins(Coinstext2.get());
}

void Cobalt_MainMenu::WriteCoins(eng::Text* label) const {
    if (label && SaveData::Instance) label->setText(std::to_string(SaveData::Instance->Coins));
}

void Cobalt_MainMenu::updateCoins() { WriteCoins(Coinstext.get()); }

void Cobalt_MainMenu::PlayBtn() {
    Cobalt_AdsManager::HideBanner();
    const char* scene = toString(NextScene);
    if (*scene) eng::SceneManager::loadScene(scene);
    else eng::Log::error("Cobalt_MainMenu: NextScene " + std::to_string(static_cast<int>(NextScene)) + " names no scene");
    LogEvents::Screen("main_menu_completed", "completed");
}

void Cobalt_MainMenu::OnSoundOn() {
    eng::AudioListener::setPause(false);
    setActive(SoundOn, false);
    setActive(SoundOff, true);
    GameManager::Instance().Sound = true;
}

void Cobalt_MainMenu::OnSoundOff() {
    eng::AudioListener::setPause(true);
    setActive(SoundOn, true);
    setActive(SoundOff, false);
    GameManager::Instance().Sound = false;
}

// LEAVE: the front-end ends its loop and closes audio and the window. Nothing is saved here:
// every change of the progress was saved when it was made.
void Cobalt_MainMenu::Exit() { DeviceSettings::Quit(); }

void Cobalt_MainMenu::ShowRateUs() { eng::UrlOpener::open(StorePagePrefix + eng::AppInfo::identifier()); }

void Cobalt_MainMenu::openPrivacyPolicy() { eng::UrlOpener::open(PrivacyPolicyLink); }

void Cobalt_MainMenu::MoreFunBtn(std::string GameURl) { eng::UrlOpener::open(GameURl); }

void Cobalt_MainMenu::OtherGameLink() { eng::UrlOpener::open(OtherGameStoreLink); }

void Cobalt_MainMenu::ResetSaveData() {
    SaveData::Instance.reset();
    Cobalt_SaveLoad::DeleteProgress();
    SaveData::Instance = std::make_shared<SaveData>();
    Cobalt_SaveLoad::LoadProgress();
}

} // namespace game
