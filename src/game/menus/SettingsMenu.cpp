/*
 * Drives the settings screen: each button changes a stored setting or a binding, then refresh
 * redraws every value from its source, so the screen keeps no copies of the settings. The control
 * rows are a paged view of one fixed action list, and page_ and rebinding_ are positions in it. A
 * rebind starts a key capture, update polls it each frame, and finishRebind writes the captured
 * control into a copy of the bindings, saves the copy and makes it active. Opening, closing or
 * disabling the menu ends a pending rebind.
 */
#include "game/menus/SettingsMenu.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputBindings.h"
#include "engine/input/KeyCapture.h"
#include "engine/scene3d/QualitySettings.h"
#include "game/core/GameManager.h"
#include "game/menus/Cobalt_MainMenu.h"
#include "game/menus/MenuUi.h"
#include "game/menus/PlayerSettings.h"

namespace game {

RS_REGISTER_COMPONENT(SettingsMenu)

void SettingsMenu::reflect(eng::Reflector<SettingsMenu>& r) {
    using M = SettingsMenu;
    r.field("MusicValue", &M::MusicValue)
        .field("EffectsValue", &M::EffectsValue)
        .field("SoundValue", &M::SoundValue)
        .field("FullscreenValue", &M::FullscreenValue)
        .field("ScaleValue", &M::ScaleValue)
        .field("ShadowsValue", &M::ShadowsValue)
        .field("QualityValue", &M::QualityValue)
        .field("MusicBar", &M::MusicBar)
        .field("EffectsBar", &M::EffectsBar)
        .field("RowNames", &M::RowNames)
        .field("RowKeys", &M::RowKeys)
        .field("RowPads", &M::RowPads)
        .field("PageText", &M::PageText)
        .field("Note", &M::Note)
        .field("Prompt", &M::Prompt)
        .field("PromptText", &M::PromptText)
        .field("Tabs", &M::Tabs)
        .field("TabButtons", &M::TabButtons)
        .field("SelectedTabColour", &M::SelectedTabColour)
        .field("OtherTabColour", &M::OtherTabColour);
    r.method("MusicUp", &M::MusicUp)
        .method("MusicDown", &M::MusicDown)
        .method("EffectsUp", &M::EffectsUp)
        .method("EffectsDown", &M::EffectsDown)
        .method("ToggleSound", &M::ToggleSound)
        .method("ToggleFullscreen", &M::ToggleFullscreen)
        .method("ScaleUp", &M::ScaleUp)
        .method("ScaleDown", &M::ScaleDown)
        .method("ToggleShadows", &M::ToggleShadows)
        .method("CycleQuality", &M::CycleQuality)
        .method("ShowTab", &M::ShowTab)
        .method("NextPage", &M::NextPage)
        .method("PreviousPage", &M::PreviousPage)
        .method("RebindKey", &M::RebindKey)
        .method("RebindPad", &M::RebindPad)
        .method("CancelRebind", &M::CancelRebind)
        .method("DefaultBindings", &M::DefaultBindings)
        .method("Close", &M::Close);
}

namespace {

using Kind = SettingsMenu::Action::Kind;

// The gamepad's controls as the pad prints them.
std::string padName(const std::string& control) {
    // Both axes of a stick have the same printed name, which lets joined fold them into one.
    static const std::map<std::string, std::string> names = {
        {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"start", "START"}, {"back", "BACK"}, {"guide", "GUIDE"},
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"lefttrigger", "LT"}, {"righttrigger", "RT"},
        {"leftstick", "L3"}, {"rightstick", "R3"}, {"dpup", "PAD UP"}, {"dpdown", "PAD DOWN"}, {"dpleft", "PAD LEFT"},
        {"dpright", "PAD RIGHT"}, {"leftx", "LEFT STICK"}, {"lefty", "LEFT STICK"}, {"rightx", "RIGHT STICK"},
        {"righty", "RIGHT STICK"}};
    auto it = names.find(control);
    if (it != names.end()) return it->second;
    std::string upper = control;
    // A control without an entry is shown in capitals, so "paddle1" reads "PADDLE1". The unsigned
    // cast is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Triggers count as axes here too, so finishRebind accepts them for a stick row.
bool isPadAxis(const std::string& control) {
    for (const char* axis : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"})
        if (control == axis) return true;
    return false;
}

// Builds the text of one table cell: {"leftx", "a"} on the pad gives "LEFT STICK / A", and an
// empty list gives a dash so that the cell does not look broken.
std::string joined(const std::vector<std::string>& names, bool pad) {
    if (names.empty()) return "-";
    std::string out;
    for (const auto& n : names) {
        const std::string shown = pad ? padName(n) : n;
        if (out.find(shown) != std::string::npos) continue; // "LEFT STICK" once for x and y
        out += (out.empty() ? "" : " / ") + shown;
    }
    return out;
}

// Compares without regard to case, so a binding written by hand as "space" still matches a
// captured "Space".
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Rounds before the cast, because a product just below a whole number would otherwise lose one
// percent.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

} // namespace

// The order here is the order of the rows on screen. Display and sharing checks read the first
// name of an action, while a rebind writes to all its names, so names grouped together should
// carry the same controls. The list is static, so references into it stay valid and sharedWith can
// tell actions apart by address.
const std::vector<SettingsMenu::Action>& SettingsMenu::actions() {
    static const std::vector<Action> a = {
        {"MOVE FORWARD", Kind::AxisPositive, {"Vertical", "Joystick Move Y"}},
        {"MOVE BACK", Kind::AxisNegative, {"Vertical", "Joystick Move Y"}},
        {"TURN LEFT", Kind::AxisNegative, {"Horizontal", "Joystick Move X"}},
        {"TURN RIGHT", Kind::AxisPositive, {"Horizontal", "Joystick Move X"}},
        {"JUMP", Kind::Button, {"Jump"}},
        {"SPRINT", Kind::Button, {"Sprint"}},
        {"CROUCH", Kind::Button, {"Crouch"}},
        {"FIRE", Kind::Button, {"Fire"}},
        {"AIM", Kind::Button, {"Zoom"}},
        {"PUNCH", Kind::Button, {"Punch"}},
        {"KICK", Kind::Button, {"Kick"}},
        {"FLAME", Kind::Button, {"Attack1"}},
        {"SHOCK", Kind::Button, {"Attack2"}},
        {"BOLT", Kind::Button, {"Attack3"}},
        {"ROCKETS", Kind::Button, {"Attack4"}},
        {"ATTACK 5", Kind::Button, {"Attack5"}},
        {"ATTACK 6", Kind::Button, {"Attack6"}},
        {"ATTACK 7", Kind::Button, {"Attack7"}},
        {"ATTACK 8", Kind::Button, {"Attack8"}},
        {"BOOST / FASTER", Kind::Button, {"Boost"}},
        {"BRAKE / SLOWER", Kind::Button, {"Brake"}},
        {"RISE", Kind::Button, {"Rise"}},
        {"SINK", Kind::Button, {"Sink"}},
        {"LANE LEFT", Kind::Button, {"LEFT"}},
        {"LANE RIGHT", Kind::Button, {"RIGHT"}},
        {"LOOK LEFT", Kind::AxisNegative, {"Mouse X"}},
        {"LOOK RIGHT", Kind::AxisPositive, {"Mouse X"}},
        {"LOOK UP", Kind::AxisPositive, {"Mouse Y"}},
        {"LOOK DOWN", Kind::AxisNegative, {"Mouse Y"}},
        {"PAUSE", Kind::Button, {"Pause"}},
    };
    return a;
}

// Keys may be shared on purpose (one form is active at a time: BOOST and SPRINT are both
// Shift), so a shared key is named, not refused.
std::string SettingsMenu::sharedWith(const eng::InputBindings& b, const Action& bound, const std::string& control) const {
    std::string others;
    for (const Action& a : actions()) {
        // Compared by address, which works because finishRebind takes its action from this same
        // list.
        if (&a == &bound) continue;
        const std::vector<std::string>* controls = nullptr;
        if (a.kind == Kind::Button) {
            auto it = b.buttons.find(a.names.front());
            if (it != b.buttons.end()) controls = rebindingPad_ ? &it->second.gamepad : &it->second.keys;
        } else if (auto it = b.axes.find(a.names.front()); it != b.axes.end()) {
            // An axis has separate key lists for its two directions but a single gamepad list,
            // since one stick covers both.
            controls = rebindingPad_ ? &it->second.gamepad : a.kind == Kind::AxisNegative ? &it->second.negative : &it->second.positive;
        }
        if (!controls || std::none_of(controls->begin(), controls->end(), [&](const std::string& c) { return sameName(c, control); })) continue;
        // Both directions of a stick are one control.
        if (rebindingPad_ && a.kind != Kind::Button && a.names == bound.names) continue;
        others += (others.empty() ? "" : ", ") + std::string(a.caption);
    }
    if (others.empty()) return "";
    // Gives a note such as "K is also JUMP, KICK", with the pad's printed name in place of the
    // control for a gamepad.
    return (rebindingPad_ ? padName(control) : control) + " is also " + others;
}

int SettingsMenu::pages() const {
    // Rounds up so that a part-filled last page counts: 30 actions at 8 rows give (30 + 7) / 8 = 4
    // pages. At least one row is assumed, which keeps the division valid when there are none.
    const int per = std::max(1, rowsPerPage());
    return (static_cast<int>(actions().size()) + per - 1) / per;
}

// Starts from a clean state each time the menu opens: no pending rebind, no old note and the first
// tab. ShowTab also does the first refresh.
void SettingsMenu::onEnable() {
    rebinding_ = -1;
    note_.clear();
    eng::KeyCapture::cancel();
    ShowTab(0);
}

void SettingsMenu::ShowTab(int tab) {
    // The inner max keeps the upper bound at 0 when there are no tabs, since clamp needs its low
    // bound not to exceed the high one.
    tab_ = std::clamp(tab, 0, std::max(0, static_cast<int>(Tabs.size()) - 1));
    for (size_t i = 0; i < Tabs.size(); ++i) menu::setActive(Tabs[i], static_cast<int>(i) == tab_);
    for (size_t i = 0; i < TabButtons.size(); ++i)
        if (eng::Image* img = TabButtons[i].get())
            img->color = static_cast<int>(i) == tab_ ? SelectedTabColour : OtherTabColour;
    refresh();
}

void SettingsMenu::onDisable() {
    // Without this a capture could outlive the menu, as update is what collects its result. One
    // that this menu did not start is left alone.
    if (rebinding_ >= 0) eng::KeyCapture::cancel();
    rebinding_ = -1;
}

void SettingsMenu::update() {
    if (rebinding_ < 0) return;
    // The result is empty until a control has been captured, so the menu simply waits from frame
    // to frame.
    if (std::optional<std::string> control = eng::KeyCapture::take()) finishRebind(*control);
}

void SettingsMenu::refresh() {
    menu::setText(MusicValue, percent(PlayerSettings::musicVolume()));
    menu::setText(EffectsValue, percent(PlayerSettings::effectsVolume()));
    menu::setFill(MusicBar, PlayerSettings::musicVolume());
    menu::setFill(EffectsBar, PlayerSettings::effectsVolume());
    menu::setText(SoundValue, GameManager::Instance().Sound ? "ON" : "OFF");
    menu::setText(FullscreenValue, PlayerSettings::fullscreen() ? "ON" : "OFF");
    menu::setText(ScaleValue, percent(PlayerSettings::resolutionScale()));
    menu::setText(ShadowsValue, PlayerSettings::shadows() ? "ON" : "OFF");
    const int quality = PlayerSettings::quality();
    menu::setText(QualityValue, std::string("QUALITY ") +
                                    (quality == PlayerSettings::kQualityAuto ? "AUTO" : eng::QualitySettings::presets()[static_cast<size_t>(quality)].name));

    const eng::InputBindings& b = eng::InputBindings::active();
    // Brings the page back into range before any row index is worked out from it.
    page_ = std::clamp(page_, 0, pages() - 1);
    for (int row = 0; row < rowsPerPage(); ++row) {
        // On the last page some rows can lie past the end: with 8 rows and 30 actions, page 3
        // covers 24 to 31. The strings of rows 30 and 31 stay empty, which wipes the text of the
        // page shown before.
        const size_t index = static_cast<size_t>(page_ * rowsPerPage() + row);
        std::string name, keys, pad;
        if (index < actions().size()) {
            const Action& a = actions()[index];
            name = a.caption;
            if (a.kind == Kind::Button) {
                // Looked up with find, so a name without a binding leaves its cells blank and adds
                // nothing to the bindings.
                auto it = b.buttons.find(a.names.front());
                if (it != b.buttons.end()) {
                    keys = joined(it->second.keys, false);
                    pad = joined(it->second.gamepad, true);
                }
            } else if (auto it = b.axes.find(a.names.front()); it != b.axes.end()) {
                keys = joined(a.kind == Kind::AxisNegative ? it->second.negative : it->second.positive, false);
                pad = joined(it->second.gamepad, true);
            }
        }
        // Just the column being changed shows the dots; the other keeps its control. With no
        // rebind pending rebinding_ is -1, which matches no row.
        if (static_cast<int>(index) == rebinding_) (rebindingPad_ ? pad : keys) = "...";
        if (auto* t = RowNames[static_cast<size_t>(row)].get()) t->setText(name);
        if (static_cast<size_t>(row) < RowKeys.size()) menu::setText(RowKeys[static_cast<size_t>(row)], keys);
        if (static_cast<size_t>(row) < RowPads.size()) menu::setText(RowPads[static_cast<size_t>(row)], pad);
    }
    menu::setText(PageText, std::to_string(page_ + 1) + " / " + std::to_string(pages()));
    menu::setText(Note, note_);
    menu::setActive(Prompt, rebinding_ >= 0);
    if (rebinding_ >= 0) {
        const Action& a = actions()[static_cast<size_t>(rebinding_)];
        const bool axisRow = a.kind != Kind::Button;
        menu::setText(PromptText, std::string(rebindingPad_ ? (axisRow ? "Move a stick for " : "Press a gamepad button for ")
                                                            : "Press a key for ") +
                                      a.caption);
    }
}

// One step of a volume, up (+1) or down (-1).
void SettingsMenu::stepVolume(float (*get)(), void (*set)(float), int direction) {
    set(get() + static_cast<float>(direction) * PlayerSettings::kVolumeStep);
    refresh();
}

// The step goes through the getter and setter passed in, and the setter does the limiting: up from
// 1.0 asks for 1.1 and stores 1.0, down from 0.0 stores 0.0.
void SettingsMenu::MusicUp() { stepVolume(PlayerSettings::musicVolume, PlayerSettings::setMusicVolume, 1); }
void SettingsMenu::MusicDown() { stepVolume(PlayerSettings::musicVolume, PlayerSettings::setMusicVolume, -1); }
void SettingsMenu::EffectsUp() { stepVolume(PlayerSettings::effectsVolume, PlayerSettings::setEffectsVolume, 1); }
void SettingsMenu::EffectsDown() { stepVolume(PlayerSettings::effectsVolume, PlayerSettings::setEffectsVolume, -1); }

// The same switch as the main menu's: for this run only. On the main menu its button faces
// follow; in a paused level the sound comes back with RESUME.
void SettingsMenu::ToggleSound() {
    const bool on = !GameManager::Instance().Sound;
    if (Cobalt_MainMenu* main = Cobalt_MainMenu::instance()) {
        if (on) main->OnSoundOn();
        else main->OnSoundOff();
    } else {
        GameManager::Instance().Sound = on;
        if (!on) eng::AudioListener::setPause(true);
        else if (!eng::Time::paused()) eng::AudioListener::setPause(false);
    }
    refresh();
}

void SettingsMenu::ToggleFullscreen() {
    PlayerSettings::setFullscreen(!PlayerSettings::fullscreen());
    refresh();
}

void SettingsMenu::ScaleUp() {
    const auto& s = PlayerSettings::kScales;
    // Finds the first scale above the current one, so 0.75 goes to 1.0 and 1.0 finds none and
    // stays. The exact float comparison holds because resolutionScale returns one of the values in
    // kScales.
    auto it = std::upper_bound(s.begin(), s.end(), PlayerSettings::resolutionScale());
    if (it != s.end()) PlayerSettings::setResolutionScale(*it);
    refresh();
}

void SettingsMenu::ScaleDown() {
    const auto& s = PlayerSettings::kScales;
    // Finds the current scale itself, and the entry before it is the next one down. At 0.5 there
    // is none before it, so nothing is stored.
    auto it = std::lower_bound(s.begin(), s.end(), PlayerSettings::resolutionScale());
    if (it != s.begin()) PlayerSettings::setResolutionScale(*std::prev(it));
    refresh();
}

void SettingsMenu::ToggleShadows() {
    PlayerSettings::setShadows(!PlayerSettings::shadows());
    refresh();
}

void SettingsMenu::CycleQuality() {
    // Auto is -1, so adding one leads from auto to level 0, and stepping past the highest level
    // returns to auto.
    const int next = PlayerSettings::quality() + 1;
    PlayerSettings::setQuality(next < eng::QualitySettings::kLevelCount ? next : PlayerSettings::kQualityAuto);
    refresh();
}

void SettingsMenu::NextPage() {
    page_ = (page_ + 1) % pages();
    refresh();
}

void SettingsMenu::PreviousPage() {
    // Adding pages() - 1 steps back without going negative: from page 0 of 4 it gives 3 % 4 = 3,
    // the last page.
    page_ = (page_ + pages() - 1) % pages();
    refresh();
}

void SettingsMenu::RebindKey(int row) { startRebind(row, false); }
void SettingsMenu::RebindPad(int row) { startRebind(row, true); }

// Turns a row of the current page into a position in the action list: page 1 with 8 rows and row 2
// gives 10, KICK. Rows past the end of the list are ignored. The action is remembered by that
// position, not by its row, so turning the page during a capture does not change what gets bound.
void SettingsMenu::startRebind(int row, bool pad) {
    const int index = page_ * rowsPerPage() + row;
    if (row < 0 || row >= rowsPerPage() || index >= static_cast<int>(actions().size())) return;
    rebinding_ = index;
    rebindingPad_ = pad;
    eng::KeyCapture::begin(pad ? eng::KeyCapture::Device::Gamepad : eng::KeyCapture::Device::Keyboard);
    refresh();
}

// Also the common way out for Close and DefaultBindings, and harmless to the bindings when no
// rebind is pending.
void SettingsMenu::CancelRebind() {
    eng::KeyCapture::cancel();
    rebinding_ = -1;
    refresh();
}

void SettingsMenu::finishRebind(const std::string& control) {
    // The keys that leave a "press a key" are never bound by it.
    if ((!rebindingPad_ && control == "Escape") || (rebindingPad_ && control == "start")) {
        CancelRebind();
        return;
    }
    const Action& a = actions()[static_cast<size_t>(rebinding_)];
    // A stick row takes a stick (or trigger); a button there would never move the axis.
    if (rebindingPad_ && a.kind != Kind::Button && !isPadAxis(control)) {
        // rebinding_ is left as it is, so the prompt stays up and update waits for another
        // control.
        eng::KeyCapture::begin(eng::KeyCapture::Device::Gamepad);
        return;
    }
    // Edits a copy, so the active bindings change in one go once every name of the action is
    // written.
    eng::InputBindings b = eng::InputBindings::active();
    // Each assignment replaces the whole list, so alternative controls for that slot are dropped.
    // A name with no binding yet gets one through the brackets. MOVE FORWARD, for example, writes
    // the positive keys of both "Vertical" and "Joystick Move Y".
    for (const char* name : a.names) {
        if (a.kind == Kind::Button) {
            eng::ButtonBinding& button = b.buttons[name];
            (rebindingPad_ ? button.gamepad : button.keys) = {control};
        } else {
            eng::AxisBinding& axis = b.axes[name];
            // On the pad this changes both directions at once, so rebinding MOVE FORWARD moves
            // MOVE BACK with it; keys change for one direction alone.
            if (rebindingPad_) axis.gamepad = {control};
            else (a.kind == Kind::AxisNegative ? axis.negative : axis.positive) = {control};
        }
    }
    // Worked out from the edited copy, before it is moved away below. The save has to come before
    // that move too.
    note_ = sharedWith(b, a, control);
    b.save();
    eng::InputBindings::setActive(std::move(b));
    eng::Log::info(std::string("Settings: ") + a.caption + " is now " + (rebindingPad_ ? padName(control) : control));
    // Cleared before the redraw, so that refresh hides the prompt and shows the new control
    // instead of the dots.
    rebinding_ = -1;
    refresh();
}

void SettingsMenu::DefaultBindings() {
    note_.clear();
    // Replaces and saves the whole set, keys and gamepad alike, not just the page on show.
    // CancelRebind then drops a pending capture and redraws the rows.
    eng::InputBindings d = eng::InputBindings::defaults();
    d.save();
    eng::InputBindings::setActive(std::move(d));
    CancelRebind();
}

void SettingsMenu::Close() {
    // Done before the object goes inactive, so onDisable finds no rebind left to cancel.
    CancelRebind();
    gameObject().setActive(false);
}

} // namespace game
