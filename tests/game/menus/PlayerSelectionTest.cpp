// The player selection on a small fixture: four robots (each a body panel and a visor), their
// customizers, the screen's widgets and a palette of three colours.
#include "game/menus/Cobalt_PlayerSelection.h"
#include "game/menus/PlayerCustomizer.h"
#include "game/menus/MenuUi.h"
#include "game/menus/PlayerDataHandler.h"

#include "engine/scene3d/MeshRenderer.h"
#include "MenuRig.h"

namespace game::test {
namespace {

// All differ from one another and from the cyan visor, so a wrong part or a wrong palette entry
// shows up in a comparison.
const glm::vec4 kStock{0.2f, 0.4f, 0.9f, 1.0f}, kRed{1, 0, 0, 1}, kGold{1, 0.8f, 0, 1};

// The screen is built by a call in each test and not in SetUp, so a test can first put coins or
// saved players into the record. The screen then meets them when the first step starts it.
class PlayerSelectionTest : public MenuRig {
protected:
    // Makes a child of the screen, so root has to exist before the first call.
    eng::GameObject* widget(const char* name, bool active = true) {
        auto* o = eng::GameObject::create(name, root);
        o->setActive(active);
        return o;
    }
    template <class T>
    T* widgetWith(const char* name, bool active = true) {
        return widget(name, active)->addComponent<T>();
    }
    // Robots 0..3: 0 free, 1 by videos, 2 and 3 for coins; palette {stock free, red 500, gold locked 800}.
    void build(std::vector<std::string> names = {"Cobalt", "Crimson", "Emerald", "Amber"}) {
        root = eng::GameObject::create("Screen");
        // The fields are filled after the component is added. That works because build takes no
        // step: the caller's first step finds everything in place.
        screen = root->addComponent<Cobalt_PlayerSelection>();
        auto& ui = screen->Selection_UI;
        ui.LoadingScreen = widget("Loading", false);
        ui.PurchaseDialog = widget("Purchase", false);
        ui.FillBar = widgetWith<eng::Image>("Fill");
        ui.RewardedPanel = widget("Rewarded", false);
        ui.Speed_Bar = widgetWith<eng::Image>("Speed");
        ui.Handling_Bar = widgetWith<eng::Image>("Handling");
        ui.Acceleration_Bar = widgetWith<eng::Image>("Acceleration");
        ui.InfoText = widgetWith<eng::Text>("Info");
        ui.PlayBtn = widgetWith<eng::Button>("Play");
        ui.NextBtn = widget("Next");
        ui.PrevBtn = widget("Prev");
        ui.colorBuy = widget("ColorBuy", false);
        ui.colorBuyDialogue = widget("ColorBuyDialogue", false);
        ui.notEnoughCoinsColor = widget("NotEnoughColor", false);
        ui.BuyButton = widgetWith<eng::Button>("Buy");
        ui.PurchaseButtonWithCoins = widgetWith<eng::Button>("BuyWithCoins");
        // The price label is a child of the button, which is where the paging test looks for its
        // text.
        eng::GameObject::create("Price", &ui.PurchaseButtonWithCoins->gameObject())->addComponent<eng::Text>();
        ui.CoinsText = widgetWith<eng::Text>("Coins");
        screen->NotEnoughCoins = widget("NotEnough", false);
        screen->CongratsText = widget("Congrats", false);
        screen->confetti = widget("Confetti", false);
        screen->CountText = widgetWith<eng::Text>("Count");
        screen->UnlockPlayerBtn = widget("UnlockVideo", false);
        screen->NoVideoPanel = widget("NoVideo", false);
        // The number of paid-out videos that frees robot 1.
        screen->TotalVideoCount = 3;
        // One lock panel for each palette colour, in palette order, so the index of a panel is
        // also the index of its colour. They start visible.
        for (int j = 0; j < 3; ++j) screen->palletUI_Data.push_back({'c' + std::to_string(j), widget(("Lock" + std::to_string(j)).c_str())});
        // Indexed by robot, which limits a test to four names. A price of 0 means not for sale:
        // robot 1 is locked and has no price, which leaves videos as its only way in.
        const int prices[] = {0, 0, 2500, 6000};
        for (size_t n = 0; n < names.size(); ++n) {
            auto* robot = eng::GameObject::create("Robot" + std::to_string(n));
            auto* body = eng::GameObject::create("Body", robot)->addComponent<eng::MeshRenderer>();
            body->material.setColor(kStock);
            // Marks the body as the part that takes the chosen colour. The visor is left without
            // the mark and has to keep its own.
            body->material.setFloat("_Paintable", 1);
            eng::GameObject::create("Visor", robot)->addComponent<eng::MeshRenderer>()->material.setColor({0, 1, 1, 1});
            auto* c = robot->addComponent<PlayerCustomizer>();
            c->Player = static_cast<int>(n);
            // Each entry is colour, price and locked. The saved list keeps only the last of these,
            // so a fresh robot is stored as false, true, true.
            c->colors = {{kStock, 0, false}, {kRed, 500, true}, {kGold, 800, true}};
            PlayerAttributes a;
            a.Name = names[n];
            a.Info = "locked " + names[n];
            a.PlayerObject = robot;
            // Gives 10, 20, 30 and 40, so the bars have a different length for each robot.
            a.Speed = 10 * static_cast<int>(n + 1);
            a.Locked = n > 0;
            a.UnlockThroughCoins = prices[n] > 0;
            a.CoinsPrice = prices[n];
            screen->Players.push_back(a);
        }
    }
    // Takes the first renderer below the robot, which is the body because build creates it before
    // the visor.
    glm::vec4 bodyColour(int robot) const {
        return screen->Players[robot].PlayerObject->getComponentInChildren<eng::MeshRenderer>(true)->material.color();
    }
    void touch(const eng::Ref<eng::Button>& b) { b->Click(); }

    eng::GameObject* root = nullptr;
    Cobalt_PlayerSelection* screen = nullptr;
};

TEST_F(PlayerSelectionTest, AFreshSaveTakesTheScenesRobotsAndColoursAndPagingShowsOneRobotAtATime) {
    build();
    world.step(1.0f / 60);
    // Refers to the list in the live record. It stays valid across reloaded(), which puts that
    // same record back when it is done.
    const auto& saved = *SaveData::Instance->Players;
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[2].Name, "Emerald");
    EXPECT_TRUE(saved[2].Lock);
    EXPECT_FALSE(saved[0].Lock);
    // True means locked here, so only the stock colour is owned.
    EXPECT_EQ(saved[3].Colors, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(reloaded().Players->size(), 4u) << "and saved";
    auto& ui = screen->Selection_UI;
    EXPECT_FALSE(ui.PrevBtn->activeSelf());
    EXPECT_TRUE(ui.PlayBtn->gameObject().activeSelf());
    EXPECT_FALSE(ui.BuyButton->gameObject().activeSelf());
    // A speed of 10 fills a tenth of the bar, so the scale runs to 100.
    EXPECT_FLOAT_EQ(ui.Speed_Bar->fillAmount, 0.1f);
    screen->Next();
    screen->Next();
    EXPECT_TRUE(screen->Players[2].PlayerObject->activeSelf());
    EXPECT_FALSE(screen->Players[0].PlayerObject->activeSelf());
    EXPECT_FALSE(ui.PlayBtn->gameObject().activeSelf());
    EXPECT_TRUE(ui.BuyButton->gameObject().activeSelf());
    EXPECT_EQ(ui.InfoText->text, "locked Emerald");
    EXPECT_EQ(ui.PurchaseButtonWithCoins->gameObject().getComponentInChildren<eng::Text>()->text, "2500");
    screen->Next();
    EXPECT_FALSE(ui.NextBtn->activeSelf()) << "the last robot";
    // A call past the end is tried as well as the hidden button, since the method can be reached
    // without it.
    screen->Next();
    EXPECT_EQ(screen->current, 3) << "no page beyond the last";
}

TEST_F(PlayerSelectionTest, ARobotIsBoughtWithEnoughCoinsAndNothingIsSpentWithoutThem) {
    // One coin less than the price of robot 2, the closest balance that must fail.
    SaveData::Instance->Coins = 2499;
    build();
    world.step(1.0f / 60);
    screen->Next();
    screen->Next();
    auto& ui = screen->Selection_UI;
    touch(ui.BuyButton);
    EXPECT_TRUE(ui.PurchaseDialog->activeSelf());
    touch(ui.PurchaseButtonWithCoins);
    EXPECT_TRUE(screen->NotEnoughCoins->activeSelf());
    EXPECT_EQ(SaveData::Instance->Coins, 2499);
    EXPECT_TRUE(screen->Players[2].Locked);
    // The notice hides itself after a while; at 2.6 s it has to be gone.
    stepFor(world, 2.6);
    EXPECT_FALSE(screen->NotEnoughCoins->activeSelf());
    SaveData::Instance->Coins = 2600;
    // The purchase dialogue is opened again for the second attempt, this time with 2600 coins,
    // which leaves 100 after the price of 2500.
    touch(ui.BuyButton);
    touch(ui.PurchaseButtonWithCoins);
    EXPECT_EQ(SaveData::Instance->Coins, 100);
    EXPECT_FALSE(screen->Players[2].Locked);
    EXPECT_TRUE(ui.PlayBtn->gameObject().activeSelf());
    EXPECT_TRUE(screen->CongratsText->activeSelf());
    EXPECT_TRUE(screen->confetti->activeSelf());
    // Read from the file, so the purchase must have been saved at once, with the coins and the
    // lock together.
    const SaveData onDisk = reloaded();
    EXPECT_EQ(onDisk.Coins, 100);
    EXPECT_FALSE((*onDisk.Players)[2].Lock);
    stepFor(world, 4.1);
    EXPECT_FALSE(screen->confetti->activeSelf()) << "2.5 s and 1.5 s later";
}

TEST_F(PlayerSelectionTest, ColoursAreBoughtPreviewedAndRecordedOnlyWhenUnlocked) {
    // One coin less than the price of red.
    SaveData::Instance->Coins = 499;
    build();
    world.step(1.0f / 60);
    screen->SetColor(1);
    EXPECT_EQ(bodyColour(0), kRed) << "a locked colour is previewed";
    // The second child is the visor, in the order build creates them.
    EXPECT_EQ(screen->Players[0].PlayerObject->transform().children()[1]->getComponent<eng::MeshRenderer>()->material.color(),
              glm::vec4(0, 1, 1, 1))
        << "the visor keeps its colour";
    EXPECT_EQ((*SaveData::Instance->Players)[0].SelectedColor, 0) << "but not recorded";
    EXPECT_TRUE(screen->Selection_UI.colorBuy->activeSelf());
    // The sale goes to colour 1, the one SetColor previewed last, although the argument is 0. With
    // 499 coins it is refused and nothing is taken.
    screen->UnlockColor(0);
    EXPECT_TRUE(screen->Selection_UI.notEnoughCoinsColor->activeSelf());
    EXPECT_EQ(SaveData::Instance->Coins, 499);
    SaveData::Instance->Coins = 500;
    screen->UnlockColor(0);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_FALSE(screen->Selection_UI.colorBuy->activeSelf());
    EXPECT_FALSE(screen->palletUI_Data[1].lockPanel->activeSelf());
    const SaveData onDisk = reloaded();
    // Buying also chooses: the colour that was only previewed before is now the recorded one, and
    // its flag turns to unlocked while gold stays locked.
    EXPECT_EQ((*onDisk.Players)[0].SelectedColor, 1);
    EXPECT_EQ((*onDisk.Players)[0].Colors, (std::vector<bool>{false, false, true}));
    screen->UnlockColor(0);
    EXPECT_EQ(SaveData::Instance->Coins, 0) << "an unlocked colour is not sold twice";
    // Paging to another robot shows it in its colour 0 and records that choice for it.
    (*SaveData::Instance->Players)[1].SelectedColor = 2;
    // Robot 1 was given colour 2 just before, so both the stock body and the recorded 0 must come
    // from the paging.
    screen->Next();
    EXPECT_EQ(bodyColour(1), kStock);
    EXPECT_EQ((*SaveData::Instance->Players)[1].SelectedColor, 0);
}

TEST_F(PlayerSelectionTest, TheThirdPaidOutVideoUnlocksTheSecondRobot) {
    build();
    // Loads a first video, without which the unlock button would not be offered.
    startAds();
    world.step(1.0f / 60);
    screen->Next();
    // The button is not expected in the same step as the paging; 0.6 s gives the screen time to
    // notice the video.
    stepFor(world, 0.6);
    EXPECT_TRUE(screen->UnlockPlayerBtn->activeSelf()) << "robot 1 shown, locked, a video available";
    for (int n = 1; n <= 3; ++n) {
        screen->UnlockSecondPlayer();
        // Returns after the next video has loaded, so the following round has one to play.
        watchToTheEnd();
        EXPECT_EQ(screen->CountText->text, std::to_string(n));
        // Videos one and two only raise the count; the robot stays locked until the third.
        EXPECT_EQ(screen->Players[1].Locked, n < 3);
    }
    EXPECT_FALSE(screen->UnlockPlayerBtn->activeSelf());
    const SaveData onDisk = reloaded();
    EXPECT_EQ(onDisk.ScndPlayerVideoCount, 3);
    EXPECT_FALSE((*onDisk.Players)[1].Lock);
    stepFor(world, 0.6);
    EXPECT_TRUE(screen->Selection_UI.PlayBtn->gameObject().activeSelf());
}

TEST_F(PlayerSelectionTest, AColourByVideoIsUnlockedAndWithoutAVideoTheNoticeShows) {
    build();
    world.step(1.0f / 60);
    screen->UnlockByRewarded(2);
    // No network has been started yet, so no video can be available and the notice takes its
    // place.
    EXPECT_TRUE(screen->NoVideoPanel->activeSelf());
    startAds();
    screen->UnlockByRewarded(2);
    watchToTheEnd();
    // The colour is put on as well as unlocked, without a further call to SetColor.
    EXPECT_EQ(bodyColour(0), kGold);
    EXPECT_EQ((*reloaded().Players)[0].Colors, (std::vector<bool>{false, true, false}));
    EXPECT_EQ((*SaveData::Instance->Players)[0].SelectedColor, 2);
}

// The saved list against the robots of the scene.
TEST_F(PlayerSelectionTest, TheSavedPlayerListIsRepairedToTheScenesRobotsInTheirOrder) {
    // One saved list and what the check must make of it. savedLocks runs along saved, while
    // robotLocked follows the robots of the scene. In the third case Crimson has no entry, so it
    // is inserted second with its scene lock, and Emerald and Amber keep their saved false and
    // true. The last case expects two warnings, one for the unknown name and one for the robot
    // without an entry.
    struct Case {
        const char* what;
        std::vector<std::string> saved;
        std::vector<bool> savedLocks;
        std::vector<std::string> expected;
        std::vector<bool> robotLocked; // after the check
        int warnings;
    } cases[] = {
        {"three saved, four configured: the fourth is appended with its scene lock", {"Cobalt", "Crimson", "Emerald"}, {false, false, false},
         {"Cobalt", "Crimson", "Emerald", "Amber"}, {false, false, false, true}, 1},
        {"an entry of a robot the game does not have is dropped", {"Cobalt", "Crimson", "Ghost", "Emerald", "Amber"}, {false, true, false, false, false},
         {"Cobalt", "Crimson", "Emerald", "Amber"}, {false, true, false, false}, 1},
        {"a robot missing in the middle takes its place, the others keep theirs", {"Cobalt", "Emerald", "Amber"}, {false, false, true},
         {"Cobalt", "Crimson", "Emerald", "Amber"}, {false, true, false, true}, 1},
        {"same length, one name unknown: replaced by the robot without an entry", {"Cobalt", "Crimson", "Ghost", "Amber"}, {false, false, false, false},
         {"Cobalt", "Crimson", "Emerald", "Amber"}, {false, false, true, false}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so no repaired list carries over.
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Coins = 777;
        // The fields are name, lock, selected colour and the locked flags of the palette.
        for (size_t i = 0; i < c.saved.size(); ++i) SaveData::Instance->Players->push_back({c.saved[i], c.savedLocks[i], 0, {false, true, true}});
        std::vector<PlayerAttributes> robots;
        // Robots 1 to 3 start locked in the scene, so an unlocked one after the check must have
        // got that from its saved entry.
        for (const char* n : {"Cobalt", "Crimson", "Emerald", "Amber"}) robots.push_back({n, "", {}, 0, 0, 0, true, false, 0});
        robots[0].Locked = false;
        eng::LogCapture log;
        // Works in both directions: the saved list takes the names and order of the robots, and
        // the robots take their locks from the saved entries.
        PlayerDataHandler::CheckSaveDataPlayers(robots);
        std::vector<std::string> names;
        for (const auto& p : *SaveData::Instance->Players) names.push_back(p.Name);
        EXPECT_EQ(names, c.expected);
        for (size_t i = 0; i < robots.size(); ++i) EXPECT_EQ(robots[i].Locked, c.robotLocked[i]) << robots[i].Name;
        EXPECT_EQ(log.count(eng::LogLevel::Warning), c.warnings);
        // Read from the file, so the check must also have saved, and with the rest of the record
        // unharmed.
        EXPECT_EQ(reloaded().Coins, 777) << "nothing else of the progress is lost";
    }
}

TEST_F(PlayerSelectionTest, AKeptSaveWithBadColourDataIsRepairedWithWarnings) {
    SaveData::Instance->Players->push_back({"Cobalt", false, 9, {false, false}});
    // One flag too many this time, and a negative colour; the flags must be cut back to three and
    // the colour set to 0.
    SaveData::Instance->Players->push_back({"Crimson", true, -1, {false, true, true, true}});
    SaveData::Instance->Coins = -40;
    // The same two names as in the record, so the list itself fits and the repairs concern only
    // its values.
    build({"Cobalt", "Crimson"});
    // Set up before the step, because the repairs and their warnings happen when the screen
    // starts.
    eng::LogCapture log;
    world.step(1.0f / 60);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "SavedGame.json: Coins -40 is out of range; the balance is set to 0"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "SavedGame.json: Players[0].Colors has 2 entries for a palette of 3; it is repaired"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "SavedGame.json: Players[1].SelectedColor -1 is not a colour of the robot; it is set to 0"));
    const SaveData onDisk = reloaded();
    EXPECT_EQ(onDisk.Coins, 0);
    EXPECT_EQ((*onDisk.Players)[0].Colors, (std::vector<bool>{false, false, true})) << "kept flags stay, the missing one is the scene's";
    EXPECT_EQ((*onDisk.Players)[1].Colors.size(), 3u);
    EXPECT_EQ((*onDisk.Players)[1].SelectedColor, 0);
    // The scene has red locked but the kept flag says unlocked, and the saved flag wins.
    EXPECT_FALSE(screen->palletUI_Data[1].lockPanel->activeSelf()) << "the colour bought before is still bought";
    SaveData::Instance->Coins = 2'000'000'000;
    // The other end of the range: too large a balance is cut to the limit, not set to 0, and the
    // repaired value is written to the file.
    menu::repairCoinBalance();
    EXPECT_EQ(reloaded().Coins, menu::kMaxCoins);
}

TEST_F(PlayerSelectionTest, TheGameplayRobotWearsItsSavedColourAndAnOutOfRangeColourChangesNothing) {
    SaveData::Instance->Players->push_back({"Cobalt", false, 1, {false, false}});
    SaveData::Instance->Players->push_back({"Crimson", false, 7, {false, false}});
    // Makes one gameplay robot for the given player. Each call needs a step before the next one,
    // since the colour is applied in that step and CurrentPlayer is shared: a second call would
    // change it for a robot not yet started.
    auto robot = [&](int player) {
        GameManager::Instance().CurrentPlayer = player;
        auto* go = eng::GameObject::create("PlayerRobot");
        auto* body = eng::GameObject::create("Torso", go)->addComponent<eng::MeshRenderer>();
        body->material.setColor(kStock);
        go->addComponent<PlayerColorSetter>()->colors = {kStock, kRed};
        return body;
    };
    eng::LogCapture log;
    auto* first = robot(0);
    world.step(1.0f / 60);
    EXPECT_EQ(first->material.color(), kRed);
    // The message gives the colour first and the player second.
    EXPECT_TRUE(log.contains("Applied : 1 : 0"));
    auto* second = robot(1);
    world.step(1.0f / 60);
    EXPECT_EQ(second->material.color(), kStock);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "SavedGame.json: Players[1].SelectedColor 7 is not a colour of the robot; the robot keeps its colour"));
    // Only two players are saved, so index 5 has no entry at all. The robot then keeps its own
    // colour, as with a bad colour number.
    auto* third = robot(5);
    world.step(1.0f / 60);
    EXPECT_EQ(third->material.color(), kStock);
}

} // namespace
} // namespace game::test
