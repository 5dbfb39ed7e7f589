// Typewriter text: the scripted conversation and its switch to the fight, the war level's
// typed instruction that holds the game until OK, and the fixed instruction.
#include "StoryFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/story/AutoType.h"
#include "game/story/ConversationWithPlayerAndEnemy.h"
#include "game/story/TypeWriter.h"
#include "game/story/Typing.h"

namespace game {
namespace {

class Dialogue : public test::StoryTest {
protected:
    eng::Text* label(const std::string& name) { return make(name)->addComponent<eng::Text>(); }
};

struct Conversation {
    ConversationWithPlayerAndEnemy* talk;
    eng::Text *player, *enemy;
    eng::GameObject *attack, *scene;
};

Conversation conversation(Dialogue& t, std::vector<std::string> lines, float pause) {
    Conversation c;
    c.scene = eng::GameObject::create("ConversationScene");
    c.attack = eng::GameObject::create("AttackScene");
    c.attack->setActive(false);
    eng::GameObject* holder = eng::GameObject::create("Conversation", c.scene);
    c.player = eng::GameObject::create("PlayerText", c.scene)->addComponent<eng::Text>();
    c.enemy = eng::GameObject::create("EnemyText", c.scene)->addComponent<eng::Text>();
    c.player->text = "old";
    c.enemy->text = "old";
    c.talk = holder->addComponent<ConversationWithPlayerAndEnemy>();
    c.talk->PlayerText = c.player;
    c.talk->EnemyText = c.enemy;
    c.talk->message = std::move(lines);
    c.talk->letterPause = pause;
    c.talk->AttackScene = c.attack;
    c.talk->ConversationScene = c.scene;
    (void)t;
    return c;
}

TEST_F(Dialogue, AConversationWithoutLinesSwitchesToTheFightHalfASecondAfterItsFirstFrame) {
    Conversation c = conversation(*this, {}, 0.1f);
    frames(1);
    EXPECT_EQ(c.player->text, "");
    EXPECT_EQ(c.enemy->text, "");
    seconds(0.45);
    EXPECT_FALSE(c.attack->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(c.attack->activeSelf());
    EXPECT_FALSE(c.scene->activeSelf());
}

TEST_F(Dialogue, ThreeLinesAlternateSpeakersEachASecondAfterThePreviousEnds) {
    // Two characters a line at 0.25 s each: a line takes 0.5 s, and the next begins 1 s later.
    Conversation c = conversation(*this, {"Hi", "No", "Go"}, 0.25f);
    frames(1);
    seconds(0.95);
    EXPECT_EQ(c.player->text, "");
    seconds(0.1); // 1 s: the first letter
    EXPECT_EQ(c.player->text, "H");
    seconds(0.3);
    EXPECT_EQ(c.player->text, "Hi");
    EXPECT_EQ(c.enemy->text, "");
    seconds(1.25); // ~2.65 s: the enemy's line began at 2.5 s
    EXPECT_EQ(c.enemy->text, "N");
    EXPECT_EQ(c.player->text, "Hi") << "the other speaker's line stays";
    seconds(1.5); // ~4.15 s: the player's second line began at 4 s
    EXPECT_EQ(c.player->text, "G");
    EXPECT_EQ(c.enemy->text, "No");
    EXPECT_FALSE(c.attack->activeSelf());
    seconds(1.2); // the last line ends at 4.5 s, the switch half a second later
    EXPECT_TRUE(c.attack->activeSelf());
    EXPECT_FALSE(c.scene->activeSelf());
    EXPECT_EQ(c.talk->MassageNmber, 3);
}

TEST_F(Dialogue, WhileTheGameStandsStillAConversationWaitsButALineGoesOnTyping) {
    Conversation c = conversation(*this, {"Hello", "Bye"}, 0.2f);
    frames(1);
    seconds(1.05);
    EXPECT_EQ(c.player->text, "H");
    eng::Time::setTimeScale(0.0f);
    seconds(2.0);
    EXPECT_EQ(c.player->text, "Hello") << "typing waits in real time";
    EXPECT_EQ(c.enemy->text, "") << "the next line waits a second of game time";
    eng::Time::setTimeScale(1.0f);
    seconds(1.1);
    EXPECT_EQ(c.enemy->text, "B");
}

class Instruction : public Dialogue {
protected:
    AutoType* build(int level) {
        GameManager::Instance().CurrentLevel = level;
        eng::GameObject* panel = make("Instruction");
        source = panel->addComponent<eng::AudioSource>();
        text = label("Text");
        text->text = "stale";
        auto* a = panel->addComponent<AutoType>();
        a->insTructionText = text;
        a->sound = source;
        a->letterPause = 0.5f;
        a->letterSound = "whoosh"; // longer than a letter's pause: it sounds all through a ticking line
        for (int i = 1; i <= 8; ++i) a->WarModeInstruction.push_back('L' + std::to_string(i) + " go");
        for (int i = 1; i <= 6; ++i) a->AudioVoices.push_back(i % 2 ? "jump" : "coin");
        return a;
    }
    size_t sounding() const { return eng::AudioMixer::get().activeVoicesOwnedBy(source->gameObject().id()); }
    eng::AudioSource* source = nullptr;
    eng::Text* text = nullptr;
};

TEST_F(Instruction, TheLevelsTextTypesWhileTheGameStandsStillUntilOk) {
    AutoType* a = build(2);
    frames(1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(a->message, "L2 go");
    EXPECT_EQ(a->letterSound, "coin") << "level 2's voice";
    EXPECT_EQ(text->text, "L");
    seconds(1.05);
    EXPECT_EQ(text->text, "L2 ") << "a letter every half second of real time";
    a->ok();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f) << "OK before the end lets the game go";
    seconds(1.0);
    EXPECT_EQ(text->text, "L2 go") << "and the typing goes on";
}

// The robots' navigation mesh is made while the briefing stands the game still, not on the
// first frame of play; and from the level as played: a frame after it came up, once the levels
// not played, destroyed at the end of that frame, are gone.
TEST_F(Instruction, TheNavigationMeshIsMadeWhileTheBriefingReadsFromTheLevelPlayed) {
    eng::GameObject* floor = make("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({20, 1, 20});
    eng::GameObject* notPlayed = make("OtherLevelsBlock");
    notPlayed->transform().setPosition({5, 1, 5});
    notPlayed->addComponent<eng::BoxCollider>()->setSize({4, 2, 4});
    eng::NavMesh& nav = eng::NavMesh::current();
    nav.requestBuild({});
    const uint64_t before = nav.generation();
    build(2);
    eng::destroy(notPlayed); // as the level controller's first frame does
    frames(1);
    EXPECT_EQ(nav.generation(), before) << "not in the level's first frame";
    frames(1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "still in the briefing";
    ASSERT_NE(nav.generation(), before) << "made while the briefing reads";
    const auto ground = nav.samplePosition({5, 3, 5}, 4.0f);
    ASSERT_TRUE(ground.has_value());
    EXPECT_LT(ground->y, 0.5f) << "the block of the level not played is not in the mesh";
}

TEST_F(Instruction, EarlyLevelsSpeakOnceAndLaterLevelsTickEveryLetter) {
    const struct {
        int level;
        bool voiceOnce;
    } cases[] = {{1, true}, {6, true}, {7, false}, {8, false}};
    for (const auto& c : cases) {
        eng::SceneManager::loadSceneNow("Story");
        build(c.level);
        frames(1);
        EXPECT_EQ(sounding(), 1u) << "level " << c.level << ": a sound with the first letter";
        // Past the clip's length, between two later letters.
        seconds(1.3);
        EXPECT_EQ(sounding(), c.voiceOnce ? 0u : 1u) << "level " << c.level;
        eng::Time::setTimeScale(1.0f);
    }
}

TEST_F(Instruction, ALevelWithoutItsTextShowsAnEmptyPanelAndStaysSilent) {
    const int levels[] = {0, 9};
    for (int level : levels) {
        eng::SceneManager::loadSceneNow("Story");
        AutoType* a = build(level);
        frames(1);
        EXPECT_EQ(a->message, "") << "level " << level;
        EXPECT_EQ(text->text, "");
        seconds(1.0);
        EXPECT_EQ(sounding(), 0u);
        EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "the game still waits for OK";
        a->ok();
    }
}

TEST_F(Instruction, AModeWithEnemiesOfItsOwnBriefsAndMarksItsOwnLineAndTheOthersTheWarLine) {
    const struct {
        ModeType mode;
        int level;
        const char* message;   // typed on the card
        const char* objective; // the HUD's objective line afterwards
    } cases[] = {
        {ModeType::DroneMode, 2, "drones 2", "LEVEL 2:  drones 2"},
        {ModeType::CrocodileMode, 1, "crocodiles 1", "LEVEL 1:  crocodiles 1"},
        {ModeType::WarMode, 2, "L2 go", "war line"},        // no line of its own: the scene's line stays
        {ModeType::SubmarineMode, 1, "L1 go", "war line"},  // fights robots on foot like the war mode
        {ModeType::DroneMode, 3, "L3 go", "war line"},      // a level past the mode's list
    };
    for (const auto& c : cases) {
        eng::SceneManager::loadSceneNow("Story");
        GameManager::Instance().TransformMode = c.mode;
        AutoType* a = build(c.level);
        a->ModeInstructions = {{ModeType::DroneMode, {"drones 1", "drones 2"}}, {ModeType::CrocodileMode, {"crocodiles 1"}}};
        for (int i = 1; i <= 3; ++i) {
            eng::Text* line = label("Objective" + std::to_string(i));
            line->text = "war line";
            a->ObjectiveTexts.emplace_back(line);
        }
        frames(1);
        EXPECT_EQ(a->message, c.message) << "mode " << static_cast<int>(c.mode) << ", level " << c.level;
        EXPECT_EQ(a->ObjectiveTexts[static_cast<size_t>(c.level - 1)]->text, c.objective) << "mode " << static_cast<int>(c.mode);
        a->ok();
    }
    GameManager::Instance().TransformMode = ModeType::WarMode;
}

TEST_F(Dialogue, AFixedInstructionTypesItselfAndCharactersStayWhole) {
    eng::Text* t = label("Text");
    t->text = "stale";
    auto* typing = make("Typing")->addComponent<Typing>();
    typing->insTructionText = t;
    typing->message = "Süß";
    typing->letterPause = 0.1f;
    frames(1);
    EXPECT_EQ(t->text, "S");
    seconds(0.12);
    EXPECT_EQ(t->text, "Sü") << "a two-byte letter arrives whole";
    seconds(0.3);
    EXPECT_EQ(t->text, "Süß");

    EXPECT_EQ(utf8Characters("a\xe2\x82\xac" "b"), (std::vector<std::string>{"a", "\xe2\x82\xac", "b"}));
    EXPECT_EQ(utf8Characters("\xe2\x82"), (std::vector<std::string>{"\xe2", "\x82"})) << "a cut-off letter goes byte by byte";
    EXPECT_TRUE(utf8Characters("").empty());
}

} // namespace
} // namespace game
