// The bike: the offer, paying with coins or a video, the fades, the ride's count-down and the
// way back to the robot.
#include "PlayerRig.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/BikePickupTrigger.h"

namespace game::test {
namespace {

// Plays the bike ride through the handler that the rig builds: the offer, the payment by coins or
// reward, the fade, the count-down and the return. Tests set a balance, call the handler's methods
// as the buttons would, let time pass with frames() or seconds(), and then look at which forms and
// panels are active. A fade takes about a second and a half, which is why 1.55 seconds recurs as
// the wait until the next form is there. The balance exists both in SaveData and in the save file,
// and the two are checked separately.
class HandlerBike : public PlayerRig {
protected:
    // The order matters: SaveData is used only after startUp(), and the coins are written to disk
    // before build() makes the handler, so it starts with memory and file agreeing.
    void startWithCoins(int coins, ModeType transformMode = ModeType::WarMode) {
        GameManager::Instance().CurrentMode = ModeType::WarMode;
        GameManager::Instance().TransformMode = transformMode;
        startUp();
        SaveData::Instance->Coins = coins;
        Cobalt_SaveLoad::SaveProgress();
        build();
        frames(1);
    }
    // Reads the file, not the memory; -1 marks a missing entry, which 0 would hide.
    int savedCoins() const { return readSaveJson().value("Coins", -1); }

    // One tick of the ride's count-down: what it showed, whether it was red and beeped.
    struct Tick {
        std::string text;
        bool red;
        bool beep;
    };
    // Looks after every frame but records only a changed text, so a text that stands for many
    // frames gives one tick. The limit of 40 seconds of frames makes a ride that never ends fail
    // the caller's checks instead of hanging.
    std::vector<Tick> rideUntilBack() {
        std::vector<Tick> ticks;
        std::string last;
        auto look = [&] {
            const std::string& now = handler->Timer_txt->text;
            if (now == last) return;
            const glm::vec4 c = handler->Timer_txt->color;
            ticks.push_back({now, c.r == 1.0f && c.g == 0.0f && c.b == 0.0f, handler->CountDownSfx->isPlaying()});
            last = now;
        };
        look(); // the first tick may already have come with the bike
        for (int frame = 0; frame < 60 * 40 && last != "00:00"; ++frame) {
            // Silenced before each frame, so a beep found playing afterwards was started in that
            // frame and is not the tail of the previous one.
            handler->CountDownSfx->stop();
            frames(1);
            look();
        }
        return ticks;
    }
};

TEST_F(HandlerBike, TheOfferShowsThePriceAndTheBalanceAndEnablesWhatThePlayerCanUse) {
    struct Case {
        int coins;
        bool video;
        bool coinsClickable;
    };
    startWithCoins(0);
    // The price is 100, so the cases lie just below it, exactly on it and above it. The last has
    // coins but no video, which shows that the two buttons are decided independently.
    for (const Case& c : {Case{99, false, false}, Case{100, true, true}, Case{250, false, true}}) {
        SaveData::Instance->Coins = c.coins;
        videoAvailable = c.video;
        handler->ActiveBikePanel();
        EXPECT_TRUE(active(handler->BikePanel));
        EXPECT_EQ(handler->requiredCoins->text, "100");
        EXPECT_EQ(handler->totalCoins->text, std::to_string(c.coins));
        EXPECT_EQ(handler->coinsBtn->interactable, c.coinsClickable) << c.coins;
        EXPECT_EQ(handler->videoBtn->interactable, c.video);
    }
}

// The HUD shows the level's ring coins as the player's; the offer must not call them missing.
TEST_F(HandlerBike, TheOfferCountsTheLevelsRingCoinsOnceAndTheHudShowsWhatIsLeftAfterBuying) {
    startWithCoins(60);
    handler->Coins = 40; // collected in the level, not yet credited
    handler->redrawCoins();
    EXPECT_EQ(handler->CoinsText->text, "100");
    handler->ActiveBikePanel();
    EXPECT_EQ(handler->totalCoins->text, "100");
    EXPECT_TRUE(handler->coinsBtn->interactable);
    // Opening the offer has already moved the 40 ring coins into the save: 60 + 40 = 100.
    EXPECT_EQ(savedCoins(), 100);
    handler->ActiveBikePanel();
    EXPECT_EQ(handler->totalCoins->text, "100") << "a second visit credits nothing again";
    handler->GiveBikeByCoins();
    EXPECT_EQ(savedCoins(), 0);
    // A 40 here would mean that the ring coins were still being added after they had been credited
    // and spent.
    EXPECT_EQ(handler->CoinsText->text, "0");
}

TEST_F(HandlerBike, TheBikeBoughtWithCoinsRidesItsCountDownAndReturnsToTheRobot) {
    startWithCoins(100);
    robot->transform().setPosition({5, 0, 7});
    robot->transform().setEulerAngles({0, 30, 0});
    handler->ActiveBikePanel();
    handler->GiveBikeByCoins();
    EXPECT_EQ(SaveData::Instance->Coins, 0) << "exactly the price leaves nothing";
    EXPECT_EQ(savedCoins(), 0);
    EXPECT_FALSE(active(handler->BikePanel));
    EXPECT_TRUE(active(handler->FadeIn));
    EXPECT_FALSE(active(handler->PlayerRobot));
    EXPECT_FALSE(active(handler->bikeTransformBtn));
    EXPECT_FALSE(active(handler->TransformBtnsParent));
    EXPECT_FALSE(active(handler->BikePickups));

    // The fade runs in real time: it ends even while the game is paused.
    eng::Time::setTimeScale(0.0f);
    // Stops just short of the fade's end, and the next 0.1 seconds pass it, so the two checks pin
    // its length between 1.45 and 1.55 seconds.
    seconds(1.45);
    EXPECT_FALSE(active(handler->BikeRobot));
    seconds(0.1);
    // Restored ahead of the ASSERT, which would otherwise leave the test with time still stopped.
    eng::Time::setTimeScale(1.0f);
    ASSERT_TRUE(active(handler->BikeRobot));
    EXPECT_FALSE(active(handler->FadeIn));
    EXPECT_TRUE(handler->bikeStartSfx->isPlaying());
    EXPECT_TRUE(active(handler->BikeCamera));
    EXPECT_TRUE(active(handler->BikeControls));
    EXPECT_EQ(handler->PlayerTarget.get(), rider);
    // The bike takes over the place and heading that the robot was given at the start.
    EXPECT_NEAR(bike->transform().position().z, 7.0f, 1e-4f);
    EXPECT_NEAR(bike->transform().eulerAngles().y, 30.0f, 1e-3f);

    // Moved away and pitched by 10 degrees, so the return can show that the place and the heading
    // of 120 are taken over and the pitch is not.
    bike->transform().setPosition({40, 3, 80});
    bike->transform().setEulerAngles({10, 120, 0});
    const std::vector<Tick> ticks = rideUntilBack();
    // From 00:29 down to 00:00, both included, makes 30 ticks.
    ASSERT_EQ(ticks.size(), 30u);
    EXPECT_EQ(ticks.front().text, "00:29");
    for (size_t i = 0; i < ticks.size(); ++i) {
        const int left = 29 - static_cast<int>(i);
        SCOPED_TRACE(ticks[i].text);
        EXPECT_EQ(ticks[i].text, "00:" + std::string(left < 10 ? "0" : "") + std::to_string(left));
        // Tick 19 shows 00:10 and is the first red one, tick 28 shows 00:01 and is the last; 00:00
        // is neither red nor beeping.
        const bool lastTen = left >= 1 && left <= 10;
        EXPECT_EQ(ticks[i].red, lastTen);
        EXPECT_EQ(ticks[i].beep, lastTen);
    }
    EXPECT_EQ(ticks.back().text, "00:00");

    // At 00:00 the fade back starts; the robot stands where the bike was, upright.
    EXPECT_FALSE(active(handler->BikeRobot));
    EXPECT_TRUE(active(handler->FadeIn));
    EXPECT_FALSE(handler->isInvoking("BikeTimer"));
    seconds(1.55);
    ASSERT_TRUE(active(handler->PlayerRobot));
    EXPECT_FALSE(active(handler->FadeIn));
    const glm::vec3 p = robot->transform().position();
    EXPECT_NEAR(p.x, 40.0f, 1e-4f);
    EXPECT_NEAR(p.z, 80.0f, 1e-4f);
    EXPECT_NEAR(robot->transform().eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(robot->transform().eulerAngles().y, 120.0f, 1e-3f);
    EXPECT_TRUE(active(handler->BikePickups));
    EXPECT_TRUE(active(handler->TransformBtnsParent));
    EXPECT_TRUE(active(handler->PlayerRobotControls));
    EXPECT_TRUE(active(handler->Transform_to_Dolphinbutton));
    EXPECT_EQ(handler->PlayerTarget.get(), robot);
}

TEST_F(HandlerBike, ABikeThatCostsMoreThanTheBalanceIsRefused) {
    eng::LogCapture log;
    startWithCoins(60);
    // Called without opening the panel, so the refusal has to come from the method itself and not
    // from a disabled button.
    handler->GiveBikeByCoins();
    EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
    EXPECT_EQ(savedCoins(), 60);
    EXPECT_TRUE(active(handler->PlayerRobot));
    EXPECT_FALSE(active(handler->FadeIn));
}

TEST_F(HandlerBike, TheBikeForAVideoNeedsAVideoAndShowsTheUnlockedNotice) {
    startWithCoins(0);
    handler->WatchVideoForBike();
    EXPECT_FALSE(pendingReward) << "no video: nothing happens";
    videoAvailable = true;
    // Opened again now that a video is there, since the panel sets its buttons when it opens.
    handler->ActiveBikePanel();
    handler->WatchVideoForBike();
    // The reward is paid only here, so everything checked below follows from the finished video
    // and not from the request.
    payReward();
    EXPECT_FALSE(active(handler->BikePanel));
    EXPECT_TRUE(active(handler->TransformRewardedPanel));
    EXPECT_TRUE(active(handler->FadeIn));
    seconds(1.55);
    EXPECT_TRUE(active(handler->BikeRobot));
    EXPECT_TRUE(handler->isInvoking("BikeTimer"));
    EXPECT_EQ(savedCoins(), 0) << "the video costs no coins";
}

TEST_F(HandlerBike, AVideoUnlockDuringTheRideStopsTheCountDown) {
    startWithCoins(100);
    handler->GiveBikeByCoins();
    // About half of this is the fade; the rest is riding, so the count-down is running when the
    // drone's video comes.
    seconds(3.0);
    const std::string shown = handler->Timer_txt->text;
    ASSERT_TRUE(handler->isInvoking("BikeTimer"));
    videoAvailable = true;
    handler->RewardedOnChangeRobotToDrone();
    payReward();
    EXPECT_FALSE(handler->isInvoking("BikeTimer"));
    // Long enough for a count-down that was still running to change the text.
    seconds(2.0);
    EXPECT_EQ(handler->Timer_txt->text, shown);
}

TEST_F(HandlerBike, TheBikeButtonsVideoGivesAFullRide) {
    startWithCoins(0);
    // A nearly used-up ride: the reward must set the full 30 seconds, not add to these 3 or keep
    // them.
    handler->bikeTime = 3.0f;
    videoAvailable = true;
    handler->RewardedOnChangeRobotToBike();
    payReward();
    EXPECT_FLOAT_EQ(handler->bikeTime, 30.0f);
    // The reward does not switch forms at once: the robot is still there, and the fade shows up
    // within the next 0.1 seconds.
    EXPECT_TRUE(active(handler->PlayerRobot));
    seconds(0.1);
    EXPECT_TRUE(active(handler->FadeIn));
    seconds(1.55);
    EXPECT_TRUE(active(handler->BikeRobot));
}

TEST_F(HandlerBike, InTheBikeModeTheRideHasNoTimeLimit) {
    eng::LogCapture log;
    GameManager::Instance().CurrentMode = ModeType::WarMode;
    GameManager::Instance().TransformMode = ModeType::BikeMode;
    build();
    frames(1);
    // Far shorter than a fade, so a bike that is already there cannot have come through one.
    seconds(0.15);
    ASSERT_TRUE(active(handler->BikeRobot));
    EXPECT_FALSE(active(handler->FadeIn)) << "the mode starts on the bike without a fade";
    EXPECT_FALSE(handler->bikeStartSfx->isPlaying());
    EXPECT_FALSE(handler->Timer_txt->transform().parent()->gameObject().activeSelf());
    // Well past the usual 30 seconds, after which a timed ride would have gone back to the robot.
    seconds(45.0);
    EXPECT_TRUE(active(handler->BikeRobot));
    EXPECT_FALSE(active(handler->PlayerRobot));

    // A ride taken again in this mode (a rewarded bike) turns the timer off as well.
    handler->Timer_txt->transform().parent()->gameObject().setActive(true);
    handler->RobotToBike();
    seconds(1.55);
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Timer Off"));
    EXPECT_FALSE(handler->Timer_txt->transform().parent()->gameObject().activeSelf());
    EXPECT_FALSE(handler->isInvoking("BikeTimer"));
}

TEST_F(HandlerBike, ARideLengthWithAFractionStillEnds) {
    startWithCoins(100);
    // Taking away whole ones gives 1.5, 0.5 and -0.5 but never exactly 0, so the ride's end cannot
    // depend on hitting zero; the text must still finish at 00:00.
    handler->totalBikeTime = 2.5f;
    handler->GiveBikeByCoins();
    seconds(1.55);
    ASSERT_TRUE(active(handler->BikeRobot));
    seconds(4.0);
    EXPECT_FALSE(active(handler->BikeRobot));
    EXPECT_FALSE(handler->isInvoking("BikeTimer"));
    EXPECT_EQ(handler->Timer_txt->text, "00:00");
}

// The offer opens when the robot on foot walks in, not when another form drives through.
TEST_F(HandlerBike, ThePickUpOpensTheOfferForTheRobotOnFootOnly) {
    startWithCoins(150);
    eng::GameObject* pickup = handler->BikePickups.get();
    pickup->transform().setPosition({0, 0, 0});
    pickup->addComponent<eng::BoxCollider>()->setIsTrigger(true);
    pickup->addComponent<BikePickupTrigger>();
    // Both visitors get the same tag, body and collider, so only the form can make the difference.
    // Being kinematic keeps them from falling out of the trigger during the three frames.
    auto enter = [&](eng::GameObject* who) {
        who->setTag("Player");
        who->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        who->addComponent<eng::BoxCollider>();
        who->transform().setPosition({0, 0, 0});
        frames(3);
    };
    car->setActive(true);
    enter(car);
    EXPECT_FALSE(active(handler->BikePanel));
    // Taken away first, so that the robot is the only one in the trigger when the panel opens.
    car->setActive(false);
    enter(robot);
    EXPECT_TRUE(active(handler->BikePanel));
    EXPECT_EQ(handler->totalCoins->text, "150");
}

TEST_F(HandlerBike, ASkippedVideoIsLogged) {
    eng::LogCapture log;
    startWithCoins(0);
    handler->VideoSkipped();
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Video Skipped"));
}

} // namespace
} // namespace game::test
