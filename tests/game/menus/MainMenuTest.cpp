/*
 * Runs the menu components without a display: each test builds a small scene of game objects,
 * fills in the component's references, steps the world so that the component starts, then calls
 * its button methods and reads back the flags, labels and panels. The scenes share process-wide
 * state such as the progress record, the game manager, the sound pause and the shown-once flag of
 * the update notice, so the fixture clears these around each of its tests. Opened addresses go to
 * a list instead of a browser. References must be set before the first step, because components
 * start during it.
 */
#include "game/menus/Cobalt_MainMenu.h"
#include "game/menus/Cobalt_SplashScreen.h"
#include "game/menus/DeviceHandler.h"
#include "game/menus/DeviceSettings.h"
#include "game/menus/RateUs.h"
#include "game/menus/UpdateNotification.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/input/Input.h"
#include "game/ads/AdsTestSupport.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"

namespace game::test {
namespace {

// Base fixture of the menu tests. The world is a member, so its objects still exist while TearDown
// runs and the statics are put back.
class MenusTest : public AdsFolderTest {
protected:
    void SetUp() override {
        AdsFolderTest::SetUp();
        // Leaves no progress record at all, unlike the rig of the selection tests, so that a test
        // can see the menu create and load one by itself.
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        DeviceSettings::ResetForTests();
        // This flag is static and outlives a notice object. Left true by one test, it would keep
        // the notice hidden in the next.
        UpdateNotification::isShown = false;
        eng::AudioListener::setPause(false);
        urls.clear();
        // Records the address and reports success. The lambda holds this fixture, so TearDown has
        // to replace it before the fixture goes away.
        eng::UrlOpener::setLauncher([this](const std::string&, const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        eng::UrlOpener::setLauncher({});
        eng::DeviceInfo::overrideSystemMemoryMB(0);
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        UpdateNotification::isShown = false;
        AdsFolderTest::TearDown();
    }

    eng::World world;
    std::vector<std::string> urls;
};

TEST_F(MenusTest, TheBackKeyClosesTheTopDialogueOrAsksToLeave) {
    auto* menu = eng::GameObject::create("Menu")->addComponent<Cobalt_MainMenu>();
    eng::GameObject* exit = eng::GameObject::create("Exit");
    eng::GameObject* reset = eng::GameObject::create("Reset");
    exit->setActive(false);
    reset->setActive(false);
    menu->ExitDialogue = eng::Ref<eng::GameObject>(exit);
    // The exit question is in both places: it is what back opens when nothing is open, and it also
    // counts among the open dialogues that back closes.
    menu->Dialogues = {eng::Ref<eng::GameObject>(reset), eng::Ref<eng::GameObject>(exit)};
    world.step(1.0f / 60);
    // One full press takes two steps, one with the button down and one with it up, so that the
    // next call is a new press and not a continued one.
    auto back = [&] {
        eng::Input::setButton("Pause", true);
        world.step(1.0f / 60);
        eng::Input::setButton("Pause", false);
        world.step(1.0f / 60);
    };
    back();
    EXPECT_TRUE(exit->activeSelf()) << "with nothing open, back asks whether to leave";
    back();
    EXPECT_FALSE(exit->activeSelf()) << "pressed again, it closes the question";
    reset->setActive(true);
    back();
    EXPECT_FALSE(reset->activeSelf()) << "an open dialogue is closed first";
    // One press does one thing: closing the reset dialogue must not also bring up the exit
    // question.
    EXPECT_FALSE(exit->activeSelf());
    eng::Input::setButton("Pause", true);
    for (int i = 0; i < 5; ++i) world.step(1.0f / 60);
    eng::Input::setButton("Pause", false);
    EXPECT_TRUE(exit->activeSelf()) << "a held key counts once";
}

TEST_F(MenusTest, ProgressIsLoadedOnceWhicheverOfSplashAndMenuStartsFirst) {
    // Capturing starts before the first step, because the load message counted below is written
    // during that step.
    eng::LogCapture log;
    auto* menu = eng::GameObject::create("Menu")->addComponent<Cobalt_MainMenu>();
    world.step(1.0f / 60);
    ASSERT_TRUE(SaveData::Instance) << "started straight in the menu, it loads the progress itself";
    EXPECT_TRUE(GameManager::Instance().Initialized);
    // A second owner of the first record. It keeps that record alive, so a newly made one could
    // not sit at the same address and pass the comparison below by chance.
    const auto record = SaveData::Instance;
    eng::GameObject::create("Splash")->addComponent<Cobalt_SplashScreen>();
    eng::GameObject::create("Menu2")->addComponent<Cobalt_MainMenu>();
    world.step(1.0f / 60);
    EXPECT_EQ(SaveData::Instance, record) << "neither a later splash nor a second menu loads again";
    // Three components have started by now, the menu, the splash and the second menu, yet the
    // new-game message appears once.
    EXPECT_EQ(log.count("New Game Creation Successful --> " + Cobalt_SaveLoad::GetSavePath()), 1);
    EXPECT_EQ(Cobalt_MainMenu::instance(), menu) << "the first menu keeps the instance";
    EXPECT_EQ(DeviceSettings::sleepTimeout, DeviceSettings::NeverSleep);
}

TEST_F(MenusTest, TheSoundSwitchShowsTheOtherFaceAndPausesTheAudio) {
    auto* go = eng::GameObject::create("Menu");
    auto* on = eng::GameObject::create("SoundOn", go);
    auto* off = eng::GameObject::create("SoundOff", go);
    auto* menu = go->addComponent<Cobalt_MainMenu>();
    menu->SoundOn = eng::Ref<eng::GameObject>(on);
    menu->SoundOff = eng::Ref<eng::GameObject>(off);
    // Set before the first step, so the menu has to take over a stored setting when it starts,
    // without a button being pressed.
    GameManager::Instance().Sound = false;
    world.step(1.0f / 60);
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_TRUE(on->activeSelf()) << "sound off: the face that turns it on";
    EXPECT_FALSE(off->activeSelf()) << "never both faces at once";
    // Each switch changes three things together: the stored setting, the audio pause and the
    // visible face. Here Sound goes from false to true, the pause ends, and the face offering to
    // turn sound off replaces the other.
    menu->OnSoundOn();
    EXPECT_FALSE(eng::AudioListener::pause());
    EXPECT_TRUE(GameManager::Instance().Sound);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    menu->OnSoundOff();
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_FALSE(GameManager::Instance().Sound);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

TEST_F(MenusTest, ResettingTheProgressDeletesTheFileAndStartsAFreshRecord) {
    auto* menu = eng::GameObject::create("Menu")->addComponent<Cobalt_MainMenu>();
    auto* label = eng::GameObject::create("Coins")->addComponent<eng::Text>();
    menu->Coinstext = eng::Ref<eng::Text>(label);
    world.step(1.0f / 60);
    SaveData::Instance->Coins = 750;
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    // The label follows the record while the world steps, so a changed coin count is readable only
    // after another step.
    world.step(1.0f / 60);
    EXPECT_EQ(label->text, "750");
    menu->ResetSaveData();
    // The reset must leave a record in place, not a null pointer, since the label is refreshed
    // from it in the next step.
    ASSERT_TRUE(SaveData::Instance);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    world.step(1.0f / 60);
    EXPECT_EQ(label->text, "0");
    // Swaps in an empty record before loading, so the live one cannot answer for the file. If the
    // old file were still there, the load would bring back 750.
    SaveData::Instance.reset();
    SaveData::Instance = std::make_shared<SaveData>();
    Cobalt_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Coins, 0) << "the file on disk is the fresh one";
}

TEST_F(MenusTest, LinksAreOpenedOnlyThroughTheOpenerAndOnlyForWebAddresses) {
    auto* menu = eng::GameObject::create("Menu")->addComponent<Cobalt_MainMenu>();
    menu->PrivacyPolicyLink = "https://roboshift.example.com/privacy";
    menu->ShowRateUs();
    menu->openPrivacyPolicy();
    menu->MoreFunBtn("file:///etc/passwd");
    // The right scheme is not enough: this one starts as a web address but carries spaces and a
    // semicolon, and is refused as a whole.
    menu->MoreFunBtn("https://store.example.com/x; rm -rf ~");
    // Four calls but two entries, so both refused addresses left no trace. The assertion stops the
    // test before the list is indexed past its end.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "https://play.google.com/store/apps/details?id=" + eng::AppInfo::identifier());
    EXPECT_EQ(urls[1], "https://roboshift.example.com/privacy");
}

// "CurrentVersion" from the remote configuration against the running version, compared part by
// part as dotted versions (1.5 is newer than 1.4.2 and 0.1.0, not newer than 1.5.0 or 1.10).
TEST_F(MenusTest, TheUpdateNoticeShowsOnceWhenTheRemoteVersionIsNewer) {
    auto* services = eng::GameObject::create("Services");
    auto* config = services->addComponent<RemoteConfigManager>();
    // The manager starts in this step, and the version is written into its variables only
    // afterwards.
    world.step(1.0f / 60);
    for (auto& v : config->remoteConfigVariables)
        if (v.placeholderName == AD_Placeholders::CurrentVersion) v.floatValue = 1.5f;
    // The running version and whether the notice is expected against a remote 1.5. "1.10"
    // separates the two ways of comparing: as a decimal number it would be older than 1.5, but by
    // parts 10 is greater than 5, so nothing shows. The last three entries cover versions that
    // cannot be read, which also show nothing.
    struct Case {
        const char* running;
        bool shown;
    } cases[] = {{"1.4", true},    {"1.5", false},   {"1.6", false},   {"1.4.2", true}, {"1.5.0", false},
                 {"0.1.0", true},  {"1.10", false},  {"", false},      {"v1.4", false}, {"1..4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        // Cleared for each case. The first case shows the notice, and the flag it sets would
        // silence every later one.
        UpdateNotification::isShown = false;
        auto* panel = eng::GameObject::create("UpdatePanel");
        panel->setActive(false);
        auto* notice = eng::GameObject::create("Notice")->addComponent<UpdateNotification>();
        notice->updatePanel = eng::Ref<eng::GameObject>(panel);
        // The empty entry is run with the text "not a number"; an empty appVersion itself is not
        // tried here.
        notice->appVersion = c.running[0] ? c.running : "not a number";
        world.step(1.0f / 60);
        EXPECT_EQ(panel->activeSelf(), c.shown);
        EXPECT_EQ(UpdateNotification::isShown, c.shown);
    }
    // Once shown in a run, a later menu shows nothing, even if the player pressed update.
    UpdateNotification::isShown = false;
    auto* panel = eng::GameObject::create("UpdatePanel");
    panel->setActive(false);
    auto* notice = eng::GameObject::create("Notice")->addComponent<UpdateNotification>();
    notice->updatePanel = eng::Ref<eng::GameObject>(panel);
    notice->appVersion = "1.4";
    world.step(1.0f / 60);
    notice->UpdateNow();
    EXPECT_FALSE(panel->activeSelf());
    // The cases above opened no address, so the single entry comes from UpdateNow, which also hid
    // the panel.
    ASSERT_EQ(urls.size(), 1u);
    auto* again = eng::GameObject::create("Again");
    again->setActive(false);
    auto* second = eng::GameObject::create("Notice2")->addComponent<UpdateNotification>();
    second->updatePanel = eng::Ref<eng::GameObject>(again);
    // The same version that brought up the first notice, so only the flag left set by it can hold
    // this one back.
    second->appVersion = "1.4";
    world.step(1.0f / 60);
    EXPECT_FALSE(again->activeSelf());
}

TEST_F(MenusTest, WithoutRemoteConfigurationNoUpdateNoticeShows) {
    auto* panel = eng::GameObject::create("UpdatePanel");
    panel->setActive(false);
    auto* notice = eng::GameObject::create("Notice")->addComponent<UpdateNotification>();
    notice->updatePanel = eng::Ref<eng::GameObject>(panel);
    // Older than any real release, so with a configuration present the notice would be due; its
    // absence is the only reason for the panel to stay hidden.
    notice->appVersion = "0.0";
    world.step(1.0f / 60);
    EXPECT_FALSE(panel->activeSelf());
}

// Adds a complete rating prompt to the menu fixture: a panel inside a content object, with the two
// answer panels and five stars below it.
class RateUsTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        root = eng::GameObject::create("RateUs");
        content = eng::GameObject::create("Content", root);
        panel = eng::GameObject::create("Panel", content);
        rate = eng::GameObject::create("Rate", panel);
        thanks = eng::GameObject::create("Thanks", panel);
        rateUs = root->addComponent<RateUs>();
        rateUs->TweenPanel = eng::Ref<eng::GameObject>(panel);
        rateUs->_RateUs = eng::Ref<eng::GameObject>(rate);
        rateUs->_ThankYou = eng::Ref<eng::GameObject>(thanks);
        for (int i = 0; i < 5; ++i) {
            auto* star = eng::GameObject::create("Star" + std::to_string(i + 1), panel)->addComponent<eng::Image>();
            star->fillMethod = eng::FillMethod::Horizontal;
            stars.push_back(star);
            rateUs->Stars.push_back(eng::Ref<eng::Image>(star));
        }
        // Starts the prompt after all its references are set. It hides itself here, so each test
        // begins with an inactive root.
        world.step(1.0f / 60);
    }
    // The fill of the five stars in order, so that one comparison covers the whole row.
    std::vector<float> fills() const {
        std::vector<float> out;
        for (auto* s : stars) out.push_back(s->fillAmount);
        return out;
    }
    eng::GameObject *root = nullptr, *content = nullptr, *panel = nullptr, *rate = nullptr, *thanks = nullptr;
    RateUs* rateUs = nullptr;
    std::vector<eng::Image*> stars;
};

TEST_F(RateUsTest, FewStarsAreThankedAndFourOrFiveAskForTheStoreFillingOneAfterAnother) {
    EXPECT_FALSE(root->activeSelf()) << "the prompt hides itself when the scene starts";
    EXPECT_EQ(RateUs::Instance(), rateUs);
    rateUs->ShowRateUs(true);
    EXPECT_TRUE(root->activeSelf());
    // Long enough for the opening animation to finish, so the scale can be compared with its final
    // value.
    stepFor(world, 0.4);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f) << "the panel grew in";

    rateUs->OnclickStars(3);
    // Three stars at 0.1 s each need 0.3 s; the rest is margin.
    stepFor(world, 0.5);
    EXPECT_TRUE(thanks->activeSelf());
    EXPECT_FALSE(rate->activeSelf());
    EXPECT_EQ(fills(), (std::vector<float>{1, 1, 1, 0, 0}));

    rateUs->OnclickStars(4);
    world.step(1.0f / 60);
    EXPECT_TRUE(rate->activeSelf()) << "the panel is chosen as the first star starts to fill";
    EXPECT_FALSE(thanks->activeSelf());
    stepFor(world, 0.5);
    EXPECT_EQ(fills(), (std::vector<float>{1, 1, 1, 1, 0}));

    // Fills two stars completely, so that the next touch has something to empty.
    rateUs->OnclickStars(2);
    stepFor(world, 0.4);
    rateUs->OnclickStars(5);
    world.step(1.0f / 60);
    EXPECT_EQ(fills()[1], 0.0f) << "a new touch empties every star first";
    EXPECT_FALSE(stars[4]->raycastTarget) << "stars ignore touches while they fill";
    // With the step before, about 0.17 s have passed: the first star was full at 0.1 s, the second
    // is about two thirds full, and the fourth would not begin before 0.3 s.
    stepFor(world, 0.15);
    const auto midway = fills();
    EXPECT_FLOAT_EQ(midway[0], 1.0f);
    EXPECT_GT(midway[1], 0.0f);
    EXPECT_EQ(midway[3], 0.0f) << "0.1 s per star, one after another";
    stepFor(world, 0.5);
    EXPECT_EQ(fills(), (std::vector<float>{1, 1, 1, 1, 1}));
    for (auto* s : stars) EXPECT_TRUE(s->raycastTarget) << "every star takes touches again afterwards";
}

TEST_F(RateUsTest, OnceRatedThePromptNeverShowsAgain) {
    rateUs->ShowRateUs(true);
    // Called without an argument, the method is the answer and not the question: it hides the
    // prompt and stores RateUs as 1.
    rateUs->ShowRateUs();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(eng::SettingsStore::getInt("RateUs"), 1);
    // Reads the settings back from storage, so a value held only in memory would be lost here.
    eng::SettingsStore::load(); // as on the next start
    EXPECT_EQ(eng::SettingsStore::getInt("RateUs"), 1);
    eng::LogCapture log;
    rateUs->ShowRateUs(true);
    EXPECT_TRUE(log.contains("Already Rated"));
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(RateUsTest, ThankYouHidesThePromptWithoutRemembering) {
    rateUs->ShowRateUs(true);
    rateUs->ThankYou();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(eng::SettingsStore::getInt("RateUs"), 0);
    // The stored value is still 0, so the prompt may come up again, unlike after a rating.
    rateUs->ShowRateUs(true);
    EXPECT_TRUE(root->activeSelf());
}

TEST(DeviceClass, MemoryDecidesTheClassAndTheQualityLevel) {
    // Memory in megabytes with the expected class and quality level. The pairs sit on both sides
    // of a limit: 2047 is still the 1 GB class and 2048 the next. Sizes between two classes fall
    // to the lower one, so 6000 counts as 4 GB. The level rises to 1 at 6144 and to 2 at 8192.
    struct Case {
        int mb;
        DevicesInfo device;
        int quality;
    } cases[] = {{1024, DevicesInfo::Device1GB, 0}, {2047, DevicesInfo::Device1GB, 0}, {2048, DevicesInfo::Device2GB, 0},
                 {3071, DevicesInfo::Device2GB, 0}, {3072, DevicesInfo::Device3GB, 0}, {4096, DevicesInfo::Device4GB, 0},
                 {6000, DevicesInfo::Device4GB, 0}, {6144, DevicesInfo::Device6GB, 1}, {8191, DevicesInfo::Device6GB, 1},
                 {8192, DevicesInfo::Device8GB, 2}, {32768, DevicesInfo::Device8GB, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mb);
        // A new world for each case, because a second handler beside a living first one removes
        // itself and would decide nothing.
        eng::World w;
        eng::DeviceInfo::overrideSystemMemoryMB(c.mb);
        // Start from the other end, so that a level left unset shows.
        eng::QualitySettings::setQualityLevel(c.quality == 0 ? 2 : 0);
        auto* handler = eng::GameObject::create("Device")->addComponent<DeviceHandler>();
        w.step(1.0f / 60);
        EXPECT_EQ(handler->deviceinfo, c.device);
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), c.quality);
    }
    // This test has no fixture to clean up after it, and both values are static, so it restores
    // them itself.
    eng::DeviceInfo::overrideSystemMemoryMB(0);
    eng::QualitySettings::resetForTests();
}

TEST(DeviceClass, ALevelFixedForTheRunOutlastsTheDeviceClass) {
    // --quality 2 on a 1 GB machine: the player's choice is drawn, not the class's.
    eng::QualitySettings::fixQualityLevel(2);
    {
        eng::World w;
        eng::DeviceInfo::overrideSystemMemoryMB(1024);
        auto* handler = eng::GameObject::create("Device")->addComponent<DeviceHandler>();
        w.step(1.0f / 60);
        // The class is still worked out from the memory; only the quality level, which would be 0
        // for it, gives way to the fixed one.
        EXPECT_EQ(handler->deviceinfo, DevicesInfo::Device1GB);
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), 2);
    }
    eng::DeviceInfo::overrideSystemMemoryMB(0);
    eng::QualitySettings::resetForTests();
}

TEST_F(MenusTest, ASecondDeviceHandlerRemovesItself) {
    auto* first = eng::GameObject::create("Device")->addComponent<DeviceHandler>();
    // Held by a Ref, not a plain pointer, because the object is destroyed during the step. The Ref
    // then tests false, where a pointer would dangle.
    eng::Ref<eng::GameObject> second(eng::GameObject::create("Device2"));
    second->addComponent<DeviceHandler>();
    world.step(1.0f / 60);
    EXPECT_EQ(DeviceHandler::instance(), first);
    EXPECT_FALSE(second);
}

} // namespace
} // namespace game::test
