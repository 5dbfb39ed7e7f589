// The tutorial's pause: it freezes the training ground and its sound, gives the sound back only
// if the player has it on, and MENU leaves for the main menu without finishing the tutorial.
#include "StoryFixture.h"
#include "engine/audio/AudioListener.h"
#include "game/story/TutorialPause.h"

namespace game {
namespace {

class TutorialPauseTest : public test::StoryTest {
protected:
    void TearDown() override {
        eng::AudioListener::setPause(false);
        test::StoryTest::TearDown();
    }
    TutorialPause* pause() { return make("TutorialPause")->addComponent<TutorialPause>(); }
};

TEST_F(TutorialPauseTest, PausingFreezesTimeAndSoundAndResumingGivesBackTheSoundOnlyIfItIsOn) {
    struct Case {
        bool soundOn;
        bool pausedAfterResume;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        GameManager::Instance().Sound = c.soundOn;
        eng::AudioListener::setPause(!c.soundOn);
        TutorialPause* p = pause();
        p->PauseGame();
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        EXPECT_TRUE(eng::AudioListener::pause());
        p->ResumeGame();
        EXPECT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_EQ(eng::AudioListener::pause(), c.pausedAfterResume) << "sound switched " << (c.soundOn ? "on" : "off");
    }
}

TEST_F(TutorialPauseTest, MenuLeavesForTheMainMenuWithTimeAndSoundRunningAndTheTutorialNotDone) {
    TutorialPause* p = pause();
    eng::GameObject* loading = make("Loading", false);
    p->Loading = loading;
    p->PauseGame();
    p->MainMenu();
    EXPECT_TRUE(loading->activeSelf()) << "the loading screen covers the wait";
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(eng::AudioListener::pause());
    frames(2);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(eng::SettingsStore::getInt("Tutorial", 0), 0) << "the next career start offers the tutorial again";
}

} // namespace
} // namespace game
