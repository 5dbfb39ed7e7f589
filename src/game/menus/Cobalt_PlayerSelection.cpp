/*
 * Runs the screen where a robot and its body colour are chosen, bought with coins or earned with
 * rewarded videos. start lines Players up with the saved progress, then GetPlayerInfo draws the
 * page for the robot at index current; paging and robot purchases come back to it. Lock state is
 * held twice, in the scene's data (Players and the customizers' colors) and in SaveData, so an
 * unlock writes both and then saves. The colour methods work on current and currentColor, which a
 * video callback reads when it runs. PlayLevel hands the choice to GameManager and starts a
 * background load that update follows.
 */
#include "game/menus/Cobalt_PlayerSelection.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/LogEvents.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/SceneStartup.h"
#include "game/menus/MenuUi.h"
#include "game/menus/PlayerCustomizer.h"
#include "game/menus/PlayerDataHandler.h"

namespace game {

RS_REGISTER_COMPONENT(Cobalt_PlayerSelection)

namespace {
eng::Ref<Cobalt_PlayerSelection> g_instance;

// Gives null when there is no save, no player list or no entry i, so callers test the result
// before use. The pointer leads into the saved list itself: writing through it changes the record,
// and it should not be kept across a change of the list's size.
PlayerStats* savedPlayer(int i) {
    if (!SaveData::Instance || !SaveData::Instance->Players) return nullptr;
    auto& list = *SaveData::Instance->Players;
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[i] : nullptr;
}

int coins() { return SaveData::Instance ? SaveData::Instance->Coins : 0; }

void setButtonShown(const eng::Ref<eng::Button>& b, bool on) {
    if (b) b->gameObject().setActive(on);
}
// Empties the button's call list as well as its listeners, so GetPlayerInfo can wire the button
// afresh for the robot on show.
void clearClicks(const eng::Ref<eng::Button>& b) {
    if (!b) return;
    b->onClick.calls().clear();
    b->onClick.removeAllListeners();
}
} // namespace

void Cobalt_PlayerSelection::reflect(eng::Reflector<Cobalt_PlayerSelection>& r) {
    using P = Cobalt_PlayerSelection;
    r.field("PreviousScene", &P::PreviousScene)
        .field("NextScene", &P::NextScene)
        .field("Selection_UI", &P::Selection_UI)
        .field("Players", &P::Players)
        .field("current", &P::current)
        .field("NotEnoughCoins", &P::NotEnoughCoins)
        .field("CongratsText", &P::CongratsText)
        .field("confetti", &P::confetti)
        .field("currentColor", &P::currentColor)
        .field("TotalVideoCount", &P::TotalVideoCount)
        .field("CountText", &P::CountText)
        .field("UnlockPlayerBtn", &P::UnlockPlayerBtn)
        .field("NoVideoPanel", &P::NoVideoPanel)
        .field("palletUI_Data", &P::palletUI_Data)
        .field("NameText", &P::NameText)
        .field("ColorPriceText", &P::ColorPriceText);
    // invoke and invokeRepeating find their targets by these strings, as with "GetPlayerInfo" and
    // "EnableSecondPlayerTab", so a renamed method needs its entry here and its callers changed
    // together.
    r.method("GetPlayerInfo", &P::GetPlayerInfo)
        .method("Previous", &P::Previous)
        .method("Next", &P::Next)
        .method("PlayLevel", &P::PlayLevel)
        .method("BackBtn", &P::BackBtn)
        .method("EnableSecondPlayerTab", &P::EnableSecondPlayerTab)
        .method("CheckForRewardedVideos", &P::CheckForRewardedVideos)
        .method("UnlockSecondPlayer", &P::UnlockSecondPlayer)
        .method("SetColor", &P::SetColor)
        .method("UnlockColor", &P::UnlockColor)
        .method("UnlockByRewarded", &P::UnlockByRewarded)
        .method("SetColorPalletState", &P::SetColorPalletState)
        .method("OpenNoVideoPanel", &P::OpenNoVideoPanel)
        .method("Delay", &P::Delay)
        .method("PurchaseWithCoins", &P::PurchaseWithCoins)
        .method("UnlockCurrentByRewarded", &P::UnlockCurrentByRewarded);
}

Cobalt_PlayerSelection* Cobalt_PlayerSelection::Instance() { return g_instance.get(); }

void Cobalt_PlayerSelection::awake() { g_instance = eng::Ref<Cobalt_PlayerSelection>(this); }

void Cobalt_PlayerSelection::onDestroy() {
    // A newer screen may already have put itself here in awake; the test keeps the old one from
    // wiping out that reference.
    if (g_instance.get() == this) g_instance.reset();
}

// Null means a bad index, an empty PlayerObject or an object without a customizer. The load and
// save loops ask for robots that GetPlayerInfo has switched off, so the lookup has to reach
// inactive objects too.
PlayerCustomizer* Cobalt_PlayerSelection::customizer(int robot) const {
    if (robot < 0 || static_cast<size_t>(robot) >= Players.size()) return nullptr;
    eng::GameObject* o = Players[robot].PlayerObject.get();
    return o ? o->getComponentInChildren<PlayerCustomizer>(true) : nullptr;
}

void Cobalt_PlayerSelection::start() {
    // Time scale and audio pause are engine-wide, so whatever the previous scene left is reset
    // before anything else. The player's sound setting is applied further down.
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
    menu::setFill(Selection_UI.FillBar, 0.0f);
    menu::setActive(Selection_UI.LoadingScreen, false);
    RunSceneStartupStep();
    menu::repairCoinBalance();
    // An index that does not fit falls back to the first robot. With an empty list it stays 0,
    // which is why methods that index Players directly test for an empty list first.
    if (current < 0 || static_cast<size_t>(current) >= Players.size()) current = 0;
    // Comes before the first draw, because GetPlayerInfo takes the lock, the prices and the bars
    // from Players.
    CheckSaveDataPlayers();
    GetPlayerInfo();
    // The first robot's saved colour flags stand for the whole save: if it has some, the save
    // overrides the scene's locks; if it has none, the scene's locks are written out as the
    // starting state.
    const PlayerStats* first = savedPlayer(0);
    if (first && !first->Colors.empty()) LoadLocalSavedCustomizationData();
    else LocalSaveCustomizationData();
    if (!GameManager::Instance().Sound) eng::AudioListener::setPause(true);
    menu::setText(CountText, std::to_string(SaveData::Instance->ScndPlayerVideoCount));
    EnableSecondPlayerTab();
    SetColorPalletState();
    // The second robot's video button follows the network: a video may load after the screen.
    invokeRepeating("EnableSecondPlayerTab", 0.5, 0.5);
    Cobalt_AdsManager::ShowBanner();
    Cobalt_AdsManager::ShowInterstitial(AD_Placeholders::PlayerSelection, false);
    LogEvents::Screen("player_selection_started", "started");
}

void Cobalt_PlayerSelection::update() {
    // async is set from LoadNext onwards. Dropping it after a failure also lets PlayLevel work
    // again, since that refuses to start while a load is held.
    if (async) {
        if (async->failed()) {
            // The engine has logged the missing scene; the player stays on this screen.
            async.reset();
            menu::setActive(Selection_UI.LoadingScreen, false);
            return;
        }
        menu::setFill(Selection_UI.FillBar, menu::loadingFill(*async));
    }
}

void Cobalt_PlayerSelection::CheckSaveDataPlayers() { PlayerDataHandler::CheckSaveDataPlayers(Players); }

// Redraws the whole page for the current robot. It can be called repeatedly: the click handlers
// are cleared before being added again, the purchase dialog is closed and the colour goes back to
// index 0.
void Cobalt_PlayerSelection::GetPlayerInfo() {
    if (Players.empty()) return;
    const Selection_Elements& ui = Selection_UI;
    const PlayerAttributes& robot = Players[current];
    menu::setText(ui.CoinsText, std::to_string(coins()));
    menu::setText(NameText, robot.Name);
    for (size_t i = 0; i < Players.size(); ++i) menu::setActive(Players[i].PlayerObject, static_cast<int>(i) == current);
    clearClicks(ui.PurchaseButtonWithCoins);
    clearClicks(ui.BuyButton);
    // The attributes count from 0 to 100 and the bars fill from 0 to 1, so a Speed of 75 gives
    // 0.75.
    menu::setFill(ui.Speed_Bar, robot.Speed / 100.0f);
    menu::setFill(ui.Handling_Bar, robot.Handling / 100.0f);
    menu::setFill(ui.Acceleration_Bar, robot.Acceleration / 100.0f);
    menu::setActive(ui.PurchaseDialog, false);
    if (robot.UnlockThroughCoins && ui.PurchaseButtonWithCoins) {
        setButtonShown(ui.PurchaseButtonWithCoins, true);
        if (auto* price = ui.PurchaseButtonWithCoins->gameObject().getComponentInChildren<eng::Text>(true))
            price->setText(std::to_string(robot.CoinsPrice));
    }
    // The listener gets its own handle to the dialogue because ui is a local reference that is
    // gone by the time of the click.
    eng::Ref<eng::GameObject> dialog = ui.PurchaseDialog;
    if (ui.BuyButton) ui.BuyButton->onClick.addListener([dialog] { menu::setActive(dialog, true); });
    eng::Ref<Cobalt_PlayerSelection> self(this);
    if (ui.PurchaseButtonWithCoins) ui.PurchaseButtonWithCoins->onClick.addListener([self] {
        if (self) self->PurchaseWithCoins();
    });
    menu::setText(ui.InfoText, robot.Locked ? robot.Info : std::string());
    setButtonShown(ui.PlayBtn, !robot.Locked);
    setButtonShown(ui.BuyButton, robot.Locked);
    // The arrows disappear at the ends of the list. With three robots, index 0 has no previous
    // arrow and index 2 no next arrow, matching the bounds in Previous and Next.
    menu::setActive(ui.PrevBtn, current > 0);
    menu::setActive(ui.NextBtn, static_cast<size_t>(current) + 1 < Players.size());
    // Starts the robot on its first colour, which also replaces a currentColor that belonged to
    // the robot shown before.
    SetColor(0);
}

void Cobalt_PlayerSelection::PurchaseWithCoins() {
    if (Players.empty()) return;
    PlayerAttributes& robot = Players[current];
    // Once Locked is false a further click ends here, so a robot is not charged for twice.
    if (!robot.UnlockThroughCoins || !robot.Locked) return;
    // A balance equal to the price is enough: 500 coins buy a robot costing 500 and leave 0.
    if (coins() < robot.CoinsPrice) {
        menu::setActive(NotEnoughCoins, true);
        startRoutine(MessageRoutine());
        // The redraw closes the purchase dialog; the notice just opened is not part of what it
        // touches.
        GetPlayerInfo();
        return;
    }
    SaveData::Instance->Coins -= robot.CoinsPrice;
    // Both copies of the lock change: the saved one for later runs, the one in Players for the
    // redraw and for PlayLevel. Saving comes after the coins and the lock are changed, so the two
    // are stored together.
    if (PlayerStats* s = savedPlayer(current)) s->Lock = false;
    robot.Locked = false;
    Cobalt_SaveLoad::SaveProgress();
    GetPlayerInfo();
    menu::setActive(CongratsText, true);
    startRoutine(MessageRoutine());
    menu::setActive(confetti, true);
}

// Serves both the shortage notice and the congratulation, so it hides both after 2.5 seconds. The
// confetti stays until 4 seconds have passed in total.
eng::Routine Cobalt_PlayerSelection::MessageRoutine() {
    co_await eng::wait(2.5);
    menu::setActive(NotEnoughCoins, false);
    menu::setActive(CongratsText, false);
    co_await eng::wait(1.5);
    menu::setActive(confetti, false);
}

void Cobalt_PlayerSelection::Previous() {
    if (current <= 0) return;
    --current;
    GetPlayerInfo();
    // GetPlayerInfo does not touch the padlocks on the palette or the second robot's video button,
    // so both are refreshed separately after a page turn.
    SetColorPalletState();
    EnableSecondPlayerTab();
}

void Cobalt_PlayerSelection::Next() {
    if (static_cast<size_t>(current) + 1 >= Players.size()) return;
    ++current;
    GetPlayerInfo();
    SetColorPalletState();
    EnableSecondPlayerTab();
}

void Cobalt_PlayerSelection::PlayLevel() {
    // A load already under way makes a second press do nothing, and a locked robot cannot be taken
    // into a level.
    if (async || Players.empty() || Players[current].Locked) return;
    GameManager& gm = GameManager::Instance();
    gm.SessionStatus = 1;
    gm.CurrentPlayer = current;
    menu::setActive(Selection_UI.LoadingScreen, true);
    gm.levelselectionPanel = true;
    LoadNext();
    LogEvents::Screen("player_selection_to_level_selection", "completed");
}

// The frame update follows the load on the loading bar until the next scene replaces this one.
void Cobalt_PlayerSelection::LoadNext() {
    // The banner that start put up is taken down on both ways out, here and in BackBtn.
    Cobalt_AdsManager::HideBanner();
    async = eng::SceneManager::loadSceneAsync(toString(NextScene));
}

void Cobalt_PlayerSelection::BackBtn() {
    Cobalt_AdsManager::HideBanner();
    eng::SceneManager::loadScene(toString(PreviousScene));
    LogEvents::Screen("player_selection_to_main_menu", "completed");
}

namespace {
bool secondRobotLocked(const std::vector<PlayerAttributes>& players) { return players.size() > 1 && players[1].Locked; }
} // namespace

// Needs a ready video, robot 1 on show and robot 1 still locked. As start repeats it every half
// second, the button also goes away when the video does.
void Cobalt_PlayerSelection::EnableSecondPlayerTab() {
    menu::setActive(UnlockPlayerBtn, Cobalt_AdsManager::IsRewardedVideoAvailable() && current == 1 && secondRobotLocked(Players));
}

// The same test as EnableSecondPlayerTab without the condition that robot 1 is on show.
void Cobalt_PlayerSelection::CheckForRewardedVideos() {
    menu::setActive(UnlockPlayerBtn, Cobalt_AdsManager::IsRewardedVideoAvailable() && secondRobotLocked(Players));
}

void Cobalt_PlayerSelection::UnlockSecondPlayer() {
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) return;
    // The screen may be gone when the video ends, so the callback tests its handle before using
    // it.
    eng::Ref<Cobalt_PlayerSelection> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->RewardedVideoCompleted();
    });
}

// Counts one watched video towards the second robot. With TotalVideoCount at 3, the first two
// raise the stored count and save, and the third also clears the lock.
void Cobalt_PlayerSelection::RewardedVideoCompleted() {
    menu::setActive(Selection_UI.RewardedPanel, true);
    SaveData& save = *SaveData::Instance;
    save.ScndPlayerVideoCount += 1;
    menu::setText(CountText, std::to_string(save.ScndPlayerVideoCount));
    // Tested for equality, so the unlock runs on the very video that reaches the total and not
    // again on later ones.
    if (save.ScndPlayerVideoCount == TotalVideoCount && Players.size() > 1) {
        if (PlayerStats* s = savedPlayer(1)) s->Lock = false;
        Players[1].Locked = false;
        Cobalt_SaveLoad::SaveProgress();
        menu::setActive(UnlockPlayerBtn, false);
    }
    Cobalt_SaveLoad::SaveProgress();
    // This later redraw is what swaps the buy button for the play button once the robot is
    // unlocked.
    invoke("GetPlayerInfo", 0.5);
}

// Puts a colour on the robot even when it is locked, so it can be seen before buying. An index
// outside the palette, or a robot without a customizer, is logged and leaves the current colour as
// it was.
void Cobalt_PlayerSelection::SetColor(int index) {
    PlayerCustomizer* c = customizer(current);
    if (!c || index < 0 || static_cast<size_t>(index) >= c->colors.size()) {
        eng::Log::warning("Colour " + std::to_string(index) + " is not a colour of robot " + std::to_string(current));
        return;
    }
    currentColor = index;
    c->ApplyBodyColor(index);
    if (c->colors[index].isLocked) {
        menu::setActive(Selection_UI.colorBuy, true);
        menu::setActive(Selection_UI.colorBuyDialogue, true);
        menu::setText(ColorPriceText, std::to_string(c->colors[index].germsPrice));
    } else {
        menu::setActive(Selection_UI.colorBuy, false);
        // Written for unlocked colours alone: trying on a locked one leaves playerColor at the
        // last colour that was allowed.
        playerColor = c->colors[index].color;
    }
}

// The argument is ignored; what is bought is currentColor, the colour last applied by SetColor or
// named by UnlockByRewarded.
void Cobalt_PlayerSelection::UnlockColor(int /*index*/) {
    PlayerCustomizer* c = customizer(current);
    if (!c || currentColor < 0 || static_cast<size_t>(currentColor) >= c->colors.size()) return;
    BodyColor& colour = c->colors[currentColor];
    if (!colour.isLocked) return; // nothing to buy: a second touch must not charge again
    if (coins() < colour.germsPrice) {
        menu::setActive(Selection_UI.notEnoughCoinsColor, true);
        startRoutine(ColorMessageRoutine());
    } else {
        colour.isLocked = false;
        SaveData::Instance->Coins -= colour.germsPrice;
        // In the saved flags true means locked. The length test covers a saved list shorter than
        // the robot's palette.
        if (PlayerStats* s = savedPlayer(current); s && static_cast<size_t>(currentColor) < s->Colors.size()) s->Colors[currentColor] = false;
        c->ApplyBodyColor(currentColor);
        Cobalt_SaveLoad::SaveProgress();
        menu::setActive(Selection_UI.colorBuy, false);
        menu::setActive(Selection_UI.colorBuyDialogue, false);
        menu::setActive(confetti, true);
        playerColor = colour.color;
        SetColorPalletState();
    }
    // Reached by both branches, so the label shows the balance whether or not coins were spent.
    menu::setText(Selection_UI.CoinsText, std::to_string(coins()));
}

eng::Routine Cobalt_PlayerSelection::ColorMessageRoutine() {
    co_await eng::waitRealtime(2.0);
    menu::setActive(Selection_UI.notEnoughCoinsColor, false);
    co_await eng::waitRealtime(2.0);
    menu::setActive(confetti, false);
}

void Cobalt_PlayerSelection::UnlockByRewarded(int index) {
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        OpenNoVideoPanel();
        return;
    }
    // The callback carries no index, so the colour is left in currentColor for ClaimColorPallet,
    // which checks its range.
    currentColor = index;
    eng::Ref<Cobalt_PlayerSelection> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->ClaimColorPallet();
    });
}

// Clears the lock in the palette and in the save as UnlockColor does, but takes no coins.
void Cobalt_PlayerSelection::ClaimColorPallet() {
    PlayerCustomizer* c = customizer(current);
    if (!c || currentColor < 0 || static_cast<size_t>(currentColor) >= c->colors.size()) return;
    menu::setActive(Selection_UI.RewardedPanel, true);
    c->colors[currentColor].isLocked = false;
    if (PlayerStats* s = savedPlayer(current); s && static_cast<size_t>(currentColor) < s->Colors.size()) s->Colors[currentColor] = false;
    c->ApplyBodyColor(currentColor);
    Cobalt_SaveLoad::SaveProgress();
    menu::setActive(Selection_UI.colorBuy, false);
    menu::setActive(Selection_UI.colorBuyDialogue, false);
    menu::setActive(confetti, true);
    SetColorPalletState();
}

// A swatch without a matching colour shows no padlock: with six swatches and four colours, the
// last two have theirs hidden. The same goes for the whole palette when the robot has no
// customizer.
void Cobalt_PlayerSelection::SetColorPalletState() {
    const PlayerCustomizer* c = customizer(current);
    for (size_t j = 0; j < palletUI_Data.size(); ++j)
        menu::setActive(palletUI_Data[j].lockPanel, c && j < c->colors.size() && c->colors[j].isLocked);
}

void Cobalt_PlayerSelection::LoadLocalSavedCustomizationData() {
    eng::Log::info("Load custom");
    for (size_t i = 0; i < Players.size(); ++i) {
        PlayerCustomizer* c = customizer(static_cast<int>(i));
        PlayerStats* s = savedPlayer(static_cast<int>(i));
        if (!c || !s) continue;
        // A saved flag list of another length than the robot's palette (a palette that grew,
        // or a hand-kept save) keeps the flags it has and takes the scene's for the rest.
        if (s->Colors.size() != c->colors.size()) {
            eng::Log::warning("SavedGame.json: Players[" + std::to_string(i) + "].Colors has " + std::to_string(s->Colors.size()) +
                              " entries for a palette of " + std::to_string(c->colors.size()) + "; it is repaired");
            // The old length marks where scene flags begin. Three saved flags for five colours
            // keep entries 0 to 2 and take 3 and 4 from the scene; seven are cut to five and the
            // loop adds nothing.
            const size_t kept = s->Colors.size();
            s->Colors.resize(c->colors.size());
            for (size_t j = kept; j < c->colors.size(); ++j) s->Colors[j] = c->colors[j].isLocked;
            Cobalt_SaveLoad::SaveProgress();
        }
        // Both lists have the same length by now, so one index serves both.
        for (size_t j = 0; j < c->colors.size(); ++j) c->colors[j].isLocked = s->Colors[j];
        if (s->SelectedColor < 0 || static_cast<size_t>(s->SelectedColor) >= c->colors.size()) {
            eng::Log::warning("SavedGame.json: Players[" + std::to_string(i) + "].SelectedColor " + std::to_string(s->SelectedColor) +
                              " is not a colour of the robot; it is set to 0");
            s->SelectedColor = 0;
            Cobalt_SaveLoad::SaveProgress();
        }
    }
    // The page was first drawn with the scene's locks, so the padlocks are set again from the
    // loaded ones.
    SetColorPalletState();
}

// Rebuilds the saved flags from the scene. Clearing first keeps a list that already had entries
// from growing, and one save after the loop covers the whole set of robots.
void Cobalt_PlayerSelection::LocalSaveCustomizationData() {
    for (size_t i = 0; i < Players.size(); ++i) {
        PlayerCustomizer* c = customizer(static_cast<int>(i));
        PlayerStats* s = savedPlayer(static_cast<int>(i));
        if (!c || !s) continue;
        s->Colors.clear();
        for (const BodyColor& b : c->colors) s->Colors.push_back(b.isLocked);
    }
    Cobalt_SaveLoad::SaveProgress();
}

void Cobalt_PlayerSelection::OpenNoVideoPanel() { menu::flashNotice(*this, NoVideoPanel); }

// Hides the notice at once; there is no wait in here.
void Cobalt_PlayerSelection::Delay() { menu::setActive(NoVideoPanel, false); }

} // namespace game
