/*
 * Plain data records with no behaviour of their own. Each reflect() ties a text name to a member
 * so that the reflection system can reach it, which means a new member needs its own line there as
 * well. The text names are separate from the C++ names, so renaming a member alone does not change
 * the name the data uses.
 */
#pragma once
// The records the player-selection screen is configured with: one per robot, one per colour
// swatch, and the screen's widgets.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// Describes one robot as configured, not as saved. Progress lives in the saved entry that Name
// points to, so changing Name breaks that link.
struct PlayerAttributes {
    std::string Name; // links the robot to its saved entry
    std::string Info; // shown while the robot is locked
    eng::Ref<eng::GameObject> PlayerObject;
    // Whole numbers that nothing here clamps. An image's fill is full at 1.0, so a value of 75
    // corresponds to a bar filled to 0.75.
    int Speed = 0, Handling = 0, Acceleration = 0; // 0..100
    // A record built with defaults is locked, has no coin purchase and costs 0. The three values
    // are independent, and nothing in the record keeps them consistent.
    bool Locked = true;
    bool UnlockThroughCoins = false;
    int CoinsPrice = 0;
    static void reflect(eng::RecordReflector<PlayerAttributes>& r) {
        using P = PlayerAttributes;
        r.field("Name", &P::Name)
            .field("Info", &P::Info)
            .field("PlayerObject", &P::PlayerObject)
            .field("Speed", &P::Speed)
            .field("Handling", &P::Handling)
            .field("Acceleration", &P::Acceleration)
            .field("Locked", &P::Locked)
            .field("UnlockThroughCoins", &P::UnlockThroughCoins)
            .field("CoinsPrice", &P::CoinsPrice);
    }
};

// Pairs a swatch's colour name with the panel that marks it as locked. The colour value itself is
// not held here.
struct ColorPallet_Data {
    std::string colorName;
    eng::Ref<eng::GameObject> lockPanel;
    static void reflect(eng::RecordReflector<ColorPallet_Data>& r) {
        r.field("colorName", &ColorPallet_Data::colorName).field("lockPanel", &ColorPallet_Data::lockPanel);
    }
};

// Every reference starts unset, since a scene may leave widgets out. The menu::setActive, setText
// and setFill helpers skip unset ones; code that uses a reference directly has to test it first.
struct Selection_Elements {
    eng::Ref<eng::GameObject> LoadingScreen, PurchaseDialog;
    eng::Ref<eng::Image> FillBar;
    eng::Ref<eng::GameObject> RewardedPanel;
    eng::Ref<eng::Image> Speed_Bar, Handling_Bar, Acceleration_Bar;
    eng::Ref<eng::Text> InfoText;
    eng::Ref<eng::Button> PlayBtn;
    eng::Ref<eng::GameObject> NextBtn, PrevBtn;
    eng::Ref<eng::GameObject> colorBuy, colorBuyDialogue, notEnoughCoinsColor;
    eng::Ref<eng::Button> BuyButton, PurchaseButtonWithCoins;
    eng::Ref<eng::Text> CoinsText;
    static void reflect(eng::RecordReflector<Selection_Elements>& r) {
        using S = Selection_Elements;
        r.field("LoadingScreen", &S::LoadingScreen)
            .field("PurchaseDialog", &S::PurchaseDialog)
            .field("FillBar", &S::FillBar)
            .field("RewardedPanel", &S::RewardedPanel)
            .field("Speed_Bar", &S::Speed_Bar)
            .field("Handling_Bar", &S::Handling_Bar)
            .field("Acceleration_Bar", &S::Acceleration_Bar)
            .field("InfoText", &S::InfoText)
            .field("PlayBtn", &S::PlayBtn)
            .field("NextBtn", &S::NextBtn)
            .field("PrevBtn", &S::PrevBtn)
            .field("colorBuy", &S::colorBuy)
            .field("colorBuyDialogue", &S::colorBuyDialogue)
            .field("notEnoughCoinsColor", &S::notEnoughCoinsColor)
            .field("BuyButton", &S::BuyButton)
            .field("PurchaseButtonWithCoins", &S::PurchaseButtonWithCoins)
            .field("CoinsText", &S::CoinsText);
    }
};

} // namespace game
