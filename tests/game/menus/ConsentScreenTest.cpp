/*
 * Drives the consent screen from its first frame to the splash, with a local client whose region,
 * delay and errors are set by a config. The script asks the client, the client may put up its form
 * through a callback, and the outcome leads either to the game's own panel or straight to the
 * "Start" scene. Answers are kept in the settings store, so what is stored there decides whether a
 * test plays a first run or a later one. The last test needs no scene and checks how the config
 * document is read.
 */
#include "game/menus/ConsentClient.h"
#include "game/menus/ConsentFormPanel.h"
#include "game/menus/GDPRScript.h"

#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "game/ads/AdsTestSupport.h"

namespace game::test {
namespace {

using S = ConsentStatus;

// The consent scene in small: the script, the client's form panel, the game's own panel and
// the loading panel; the splash is stood in for by the "Start" scene.
class ConsentScreenTest : public AdsFolderTest {
protected:
    void SetUp() override {
        AdsFolderTest::SetUp();
        eng::Project::load();
    }
    // Builds the screen in the current world and points the handles at it, so a test may call it
    // again after making a new world. The panels are hidden and the client is set before the first
    // step, so the script meets a complete scene when it starts to run.
    void build(ConsentClientConfig config) {
        auto* root = eng::GameObject::create("Consent");
        form = eng::Ref<ConsentFormPanel>(eng::GameObject::create("Form", root)->addComponent<ConsentFormPanel>());
        form->gameObject().setActive(false);
        local = eng::Ref<eng::GameObject>(eng::GameObject::create("Local", root));
        local->setActive(false);
        loading = eng::Ref<eng::GameObject>(eng::GameObject::create("Loading", root));
        loading->setActive(false);
        script = eng::Ref<GDPRScript>(root->addComponent<GDPRScript>());
        script->SplashScreen = "Start";
        script->localConsent = local;
        script->Loading = loading;
        script->consentFormPanel = form;
        // The callback holds a handle instead of the fixture, so it can tell when the script or
        // its form panel is gone. It then returns false, telling the client that no form was put
        // up and that no answer will come from it.
        eng::Ref<GDPRScript> self = script;
        script->SetClient(std::make_unique<LocalConsentClient>(config, [self](std::function<void(bool)> answered) {
            if (!self || !self->consentFormPanel) return false;
            self->consentFormPanel->Present(std::move(answered));
            return true;
        }));
    }
    void run(double seconds) { stepFor(world, seconds); }
    // The handle is tested first because the panel is destroyed when the splash loads; a form that
    // is gone counts as not shown.
    bool formShown() const { return form && form->gameObject().activeSelf(); }
    bool inSplash() const { return eng::SceneManager::activeSceneName() == "Start"; }

    eng::World world;
    // Handles: the consent scene's objects go when the splash loads.
    eng::Ref<GDPRScript> script;
    eng::Ref<ConsentFormPanel> form;
    eng::Ref<eng::GameObject> local, loading;
    bool localShown() const { return local && local->activeSelf(); }
};

// A client for the given region status with a short delay, so that its answers come after some
// frames, as they would over a network, and not within the call. The tests change single members
// of the result to get their errors.
ConsentClientConfig region(S status) {
    ConsentClientConfig c;
    c.regionStatus = status;
    c.latency = 0.2;
    return c;
}

TEST_F(ConsentScreenTest, ConsentOnTheClientsFormSetsBothKeysAndLoadsTheSplashATenthOfASecondLater) {
    eng::LogCapture log;
    build(region(S::Required));
    run(1.0);
    ASSERT_TRUE(formShown()) << "first run, online, consent required: the client's form";
    EXPECT_FALSE(localShown());
    form->Consent();
    // One frame delivers the form's answer and the script then waits 0.1 s. The log must still be
    // silent here and have spoken after another 0.12 s.
    world.step(1.0f / 60); // the form's completion
    EXPECT_FALSE(log.contains("Obtained")) << "the next step waits 0.1 s";
    run(0.12);
    EXPECT_TRUE(log.contains("Obtained"));
    EXPECT_EQ(eng::SettingsStore::getInt("IsFirsttime"), 1);
    // This second key marks consent given on the client's form; the ways through the game's own
    // panel in the next test set the first key alone.
    EXPECT_EQ(eng::SettingsStore::getInt("IsFirsttime1"), 1);
    run(0.2);
    EXPECT_TRUE(inSplash());
}

// Every way through the screen on a first run and what it ends in.
TEST_F(ConsentScreenTest, EachAnswerOfTheClientLeadsToItsPanelOrStraightOn) {
    struct Case {
        const char* name;
        bool offline;
        ConsentClientConfig config;
        bool answerConsent; // when the form shows
        bool expectForm, expectLocal;
    };
    // The three errors do not end alike: a failed update or a failed show goes on to the splash,
    // while a failed load falls back to the game's own panel.
    ConsentClientConfig updateError = region(S::Required);
    updateError.updateError = "timeout";
    ConsentClientConfig loadError = region(S::Required);
    loadError.loadError = "no fill";
    ConsentClientConfig showError = region(S::Required);
    showError.showError = "activity gone";
    ConsentClientConfig noForm = region(S::Required);
    noForm.formAvailable = false;
    const Case cases[] = {
        {"offline: the client is not asked", true, region(S::Required), false, false, true},
        {"not required: the own panel still asks once", false, region(S::NotRequired), false, false, true},
        {"unknown after the update", false, region(S::Unknown), false, false, true},
        {"form closed without consent", false, region(S::Required), false, true, true},
        {"update failed: straight to the splash", false, updateError, false, false, false},
        {"form failed to load: the own panel", false, loadError, false, false, true},
        {"form failed to show: straight to the splash", false, showError, false, false, false},
        {"no form available: the own panel", false, noForm, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have stored an answer and marked the first run as done. Without
        // clearing the store, later cases would skip the panels they are meant to reach.
        eng::SettingsStore::deleteAll();
        eng::SceneManager::reset();
        // A fresh world for the case, next to the fixture's own. The loops step this one, so
        // run(), which steps the fixture's world, must not be used here.
        eng::World w;
        eng::Project::load();
        eng::Reachability::setForcedOffline(c.offline);
        build(c.config);
        bool sawForm = false;
        // Two seconds of frames are enough for the way to its end. The form is answered in the
        // frame it is first seen, and sawForm remembers it, since it is gone by the time of the
        // checks.
        for (int i = 0; i < 120; ++i) {
            w.step(1.0f / 60);
            if (formShown()) {
                sawForm = true;
                c.answerConsent ? form->Consent() : form->Decline();
            }
        }
        EXPECT_EQ(sawForm, c.expectForm);
        EXPECT_EQ(localShown(), c.expectLocal);
        // The two ends exclude each other: the screen either waits on its own panel or has reached
        // the splash.
        EXPECT_EQ(eng::SceneManager::activeSceneName() == "Start", !c.expectLocal);
        EXPECT_EQ(eng::SettingsStore::getInt("IsFirsttime1"), 0);
        // The own panel keeps waiting until it is answered, so the case goes on: Yes() stores the
        // first key, swaps the panel for the loading one and reaches the splash within half a
        // second.
        if (c.expectLocal) {
            script->Yes();
            EXPECT_EQ(eng::SettingsStore::getInt("IsFirsttime"), 1);
            EXPECT_FALSE(localShown());
            EXPECT_TRUE(loading->activeSelf());
            for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
            EXPECT_EQ(eng::SceneManager::activeSceneName(), "Start");
        }
        // The forced state is global and outlives the world, so it is undone before the next case.
        eng::Reachability::setForcedOffline(false);
    }
}

TEST_F(ConsentScreenTest, ALaterRunGoesStraightOnWhateverTheClientSays) {
    // This key is what makes it a later run. The form may still come up and be declined, but the
    // own panel, which a first run would show next, must stay away.
    eng::SettingsStore::setInt("IsFirsttime", 1);
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "online, form declined");
        // The first round ends in "Start"; without the reset the second round's scene check could
        // pass on that leftover.
        eng::SceneManager::reset();
        eng::World w;
        eng::Reachability::setForcedOffline(offline);
        build(region(S::Required));
        for (int i = 0; i < 90; ++i) {
            w.step(1.0f / 60);
            if (formShown()) form->Decline();
        }
        EXPECT_FALSE(localShown());
        EXPECT_EQ(eng::SceneManager::activeSceneName(), "Start");
        eng::Reachability::setForcedOffline(false);
    }
}

TEST_F(ConsentScreenTest, ConsentGivenOnAnEarlierRunIsObtainedAtOnce) {
    // The client's own stored answer, not the game's first-run key: this is still a first run for
    // the script, yet no form is shown. The 0.4 s cover the client's 0.2 s delay and the script's
    // 0.1 s wait.
    eng::SettingsStore::setInt(LocalConsentClient::AnswerKey, 1);
    build(region(S::Required));
    run(0.4);
    EXPECT_FALSE(formShown());
    EXPECT_FALSE(localShown());
    EXPECT_TRUE(inSplash());
}

TEST_F(ConsentScreenTest, WithoutTheGamesOwnPanelTheScreenSaysSoAndGoesOn) {
    eng::LogCapture log;
    eng::Reachability::setForcedOffline(true);
    build(region(S::Required));
    // Being offline on a first run leads to the game's own panel, so taking it away after build()
    // and before the first step leaves the script with nothing to show. It must log an error and
    // go on instead of waiting for ever.
    script->localConsent = {};
    run(0.5);
    EXPECT_TRUE(log.mentions(eng::LogLevel::Error, "no local consent panel"));
    EXPECT_TRUE(inSplash());
}

TEST(ConsentDocument, TheShippedDocumentAndMalformedOnesNamingTheMember) {
    const ConsentClientConfig shipped = loadConsentConfig("ads/consent.json");
    EXPECT_EQ(shipped.regionStatus, S::Required);
    EXPECT_TRUE(shipped.formAvailable);
    // Pairs of a document and the text its error must contain, so that whoever edits the file is
    // told which member is wrong. "obtained" is refused as a region status just as "maybe" is, and
    // an unknown member is an error rather than being ignored.
    const std::pair<const char*, const char*> broken[] = {
        {R"({"consent": {"regionStatus": "obtained"}})", "consent.regionStatus"},
        {R"({"consent": {"regionStatus": "maybe"}})", "consent.regionStatus"},
        {R"({"consent": {"formAvailable": "yes"}})", "consent.formAvailable"},
        {R"({"consent": {"latency": -1}})", "consent.latency"},
        {R"({"consent": {"showError": 3}})", "consent.showError"},
        {R"({"consent": {"colour": "red"}})", "unknown member \"colour\""},
        {R"({"consents": {}})", "\"consent\" object"},
    };
    for (const auto& [text, message] : broken) {
        SCOPED_TRACE(text);
        try {
            parseConsentConfig(eng::json::parse(text));
            ADD_FAILURE() << "accepted";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // The capture starts after the broken documents, so the single error counted belongs to the
    // absent file. Loading it does not throw but returns a config with no form, which sends a
    // first run to the game's own panel.
    eng::LogCapture log;
    const ConsentClientConfig missing = loadConsentConfig("ads/no-such-consent.json");
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
    EXPECT_EQ(missing.regionStatus, S::NotRequired) << "a client that cannot decide lets the game's own panel ask";
    EXPECT_FALSE(missing.formAvailable);
}

} // namespace
} // namespace game::test
