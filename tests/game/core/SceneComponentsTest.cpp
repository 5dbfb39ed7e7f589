// The small scene components of the session: the instruction sequence and the button wiring,
// and the level controller found through the object tagged "GameController".
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/CobaltDemo.h"
#include "game/core/GameManager.h"
#include "game/core/GameTutorial.h"
#include "game/core/LevelControllerLink.h"

namespace game {
namespace {

// Stands in for the real level controller and records what reaches it: OnLevelCheck counts its
// calls, while the other two keep the last values passed. The tests put it on the object tagged
// "GameController", drive the scene components and read these fields back.
class FakeLevelController : public eng::Behaviour, public ILevelController {
    RS_COMPONENT(FakeLevelController, eng::Behaviour)
public:
    void OnLevelCheck() override { ++checks; }
    void SwitchPlayer(int index, bool active) override {
        switchedIndex = index;
        switchedActive = active;
    }
    void SetTimerPaused(bool paused) override { timerPaused = paused; }
    int checks = 0;
    // -1 means that no switch has arrived, so a switch to player 0 can still be told apart.
    int switchedIndex = -1;
    bool switchedActive = false;
    bool timerPaused = false;
};
RS_REGISTER_COMPONENT(FakeLevelController)

class SessionScene : public ::testing::Test {
protected:
    // The session state is a singleton that outlives a test, so it is cleared on both sides of
    // each one. The empty finder leaves the lookup to the tagged object.
    void SetUp() override {
        GameManager::ResetForTests();
        setLevelControllerFinder({});
    }
    void TearDown() override { GameManager::ResetForTests(); }
    // Each step is 1/60 s, so 60 frames make one second and the waits below can be counted in
    // frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
    }
    eng::World world;
};

TEST_F(SessionScene, OperationsReachTheControllerOfTheTaggedObjectThroughTheButtonWiring) {
    eng::GameObject* holder = eng::GameObject::create("GameController");
    holder->setTag("GameController");
    auto* controller = holder->addComponent<FakeLevelController>();
    auto* demo = eng::GameObject::create("Buttons")->addComponent<CobaltDemo>();
    // One open objective, so a single TaskComplete brings the count to 0.
    GameManager::Instance().Objectives = 1;

    demo->TaskComplete();
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(controller->checks, 1);
    demo->PauseTimer();
    EXPECT_TRUE(controller->timerPaused);
    demo->ResumeTimer();
    EXPECT_FALSE(controller->timerPaused);
    demo->SwitchPlayer(2);
    EXPECT_EQ(controller->switchedIndex, 2);
    EXPECT_TRUE(controller->switchedActive);
    demo->GameLoose(0);
    // Comparing with a filled optional makes an unset status fail the check instead of being
    // dereferenced.
    EXPECT_EQ(GameManager::Instance().GameStatus, std::optional<std::string>("Loose"));
    EXPECT_EQ(controller->checks, 2);

    // Without the tag there is no controller: the session state still changes.
    holder->setTag("Untagged");
    // The first TaskComplete used up the objective, so it is set again. The count falling to 0
    // while checks stays at 2 shows that the tag is looked up at the time of the call, not
    // remembered from the earlier ones.
    GameManager::Instance().Objectives = 1;
    demo->TaskComplete();
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(controller->checks, 2);
}

TEST_F(SessionScene, InstructionsAdvanceOnlyOnTheExpectedStepAndTheLastCompletesTheTask) {
    eng::GameObject* holder = eng::GameObject::create("GameController");
    holder->setTag("GameController");
    auto* controller = holder->addComponent<FakeLevelController>();
    eng::GameObject* frame = eng::GameObject::create("MsgPanel");
    // The frame and the panels start hidden, so finding them active later proves that the tutorial
    // showed them.
    frame->setActive(false);
    auto* tutorial = eng::GameObject::create("Tutorial")->addComponent<GameTutorial>();
    tutorial->MsgPanel = frame;
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* panel = eng::GameObject::create("Instruction" + std::to_string(i));
        panel->setActive(false);
        tutorial->Instruction.emplace_back(panel);
    }
    GameManager::Instance().Objectives = 1;
    frames(1);
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_TRUE(tutorial->Instruction[0]->activeSelf());
    // x holds the number of the step that ShowInstruction accepts next.
    EXPECT_EQ(tutorial->x, 1);

    tutorial->ShowInstruction(2); // not the expected step
    EXPECT_TRUE(tutorial->Instruction[0]->activeSelf());
    // The game is stopped first so that the return to scale 1 can be seen. The 3 s wait below runs
    // in game time and needs that scale.
    eng::Time::setTimeScale(0.0f);
    tutorial->ShowInstruction(1);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f) << "a step sets the game running again";
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_FALSE(tutorial->Instruction[0]->activeSelf());
    EXPECT_FALSE(tutorial->nextMsg);
    tutorial->ShowInstruction(2); // too early: the next panel is not up yet
    // 179 frames are 2.98 s, just short of the 3 s wait; the two after them make 181 frames, or
    // 3.02 s. The frame to spare on either side absorbs rounding in the summed steps.
    frames(179);
    EXPECT_FALSE(tutorial->Instruction[1]->activeSelf());
    frames(2);
    EXPECT_TRUE(tutorial->Instruction[1]->activeSelf()) << "3 s of game time later";
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_EQ(controller->checks, 0);

    // The same call was ignored while the panel was still hidden; now it is accepted, and the task
    // completes within the next 181 frames.
    tutorial->ShowInstruction(2);
    frames(181);
    EXPECT_EQ(controller->checks, 1) << "the last step completes the task";
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    tutorial->ShowInstruction(3); // past the end: ignored
    // 200 frames are 3.3 s, longer than one wait, so a completion that came late would still be
    // caught.
    frames(200);
    EXPECT_EQ(controller->checks, 1);
}

} // namespace
} // namespace game

#include "engine/audio/AudioListener.h"
#include "game/core/SoundManager.h"

namespace game {
namespace {

TEST_F(SessionScene, SoundSwitchReachesTheGlobalVolumeHalfASecondAfterActivation) {
    const struct {
        bool sound;
        float volume;
    } cases[] = {{true, 1.0f}, {false, 0.0f}};
    for (const auto& c : cases) {
        GameManager::Instance().Sound = c.sound;
        // 0.5 is neither of the two expected volumes, so both cases have to show a change.
        eng::AudioListener::setVolume(0.5f);
        eng::GameObject* holder = eng::GameObject::create("Sound");
        // Deactivated before the component is added, so the delay cannot start until
        // setActive(true). The 60 frames that follow are twice the delay.
        holder->setActive(false);
        holder->addComponent<SoundManager>();
        frames(60);
        EXPECT_EQ(eng::AudioListener::volume(), 0.5f) << "nothing happens before activation";
        holder->setActive(true);
        // 29 frames are 0.48 s and the next two reach 0.52 s, either side of the half second.
        frames(29);
        EXPECT_EQ(eng::AudioListener::volume(), 0.5f) << "not before 0.5 s";
        frames(2);
        EXPECT_EQ(eng::AudioListener::volume(), c.volume);
        // The old holder is removed and a frame is run, so that it plays no part in the next case.
        eng::destroy(holder);
        frames(1);
    }
}

} // namespace
} // namespace game
