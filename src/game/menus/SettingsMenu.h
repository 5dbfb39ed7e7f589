#pragma once
// The settings screen, opened from the main menu and from the pause panel of every level:
// music and effects volume, the sound switch, fullscreen, resolution scale, shadows, and the
// key and gamepad bindings. A binding is changed by clicking its key (or pad) cell and
// pressing the new key (or gamepad control); it is written to input.json at once and the
// devices use it from the next press. Esc or the gamepad's start cancels a "press a key";
// BACK (or Esc) closes the screen.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class SettingsMenu : public eng::Behaviour {
    RS_COMPONENT(SettingsMenu, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SettingsMenu>& r);

    eng::Ref<eng::Text> MusicValue, EffectsValue, SoundValue, FullscreenValue, ScaleValue, ShadowsValue, QualityValue;
    eng::Ref<eng::Image> MusicBar, EffectsBar;
    // One binding per row on the page shown: the action's name, its keys and its gamepad.
    std::vector<eng::Ref<eng::Text>> RowNames, RowKeys, RowPads;
    eng::Ref<eng::Text> PageText;
    // Under the page after a binding: the other actions the same key (or control) drives.
    eng::Ref<eng::Text> Note;
    // The "press a key" card and its line.
    eng::Ref<eng::GameObject> Prompt;
    eng::Ref<eng::Text> PromptText;
    // The tab panels (GENERAL, CONTROLS) and their buttons, lit while their tab is shown.
    std::vector<eng::Ref<eng::GameObject>> Tabs;
    std::vector<eng::Ref<eng::Image>> TabButtons;
    glm::vec4 SelectedTabColour{1.0f}, OtherTabColour{0.5f, 0.5f, 0.5f, 1.0f};

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void MusicUp();
    void MusicDown();
    void EffectsUp();
    void EffectsDown();
    void ToggleSound();
    void ToggleFullscreen();
    void ScaleUp();
    void ScaleDown();
    void ToggleShadows();
    // AUTO (the device's pick), LOW, MEDIUM, HIGH, and round again.
    void CycleQuality();
    void ShowTab(int tab);
    void NextPage();
    void PreviousPage();
    // "Press a key" for the row's action (0 is the top row of the page shown).
    void RebindKey(int row);
    void RebindPad(int row);
    void CancelRebind();
    void DefaultBindings();
    void Close();

    // Every action a player can bind, in the screen's order.
    struct Action {
        const char* caption;
        enum class Kind { Button, AxisNegative, AxisPositive } kind;
        std::vector<const char*> names; // the input layer's buttons or axes it feeds
    };
    static const std::vector<Action>& actions();
    int page() const { return page_; }
    int tab() const { return tab_; }
    int pages() const;

private:
    void refresh();
    void stepVolume(float (*get)(), void (*set)(float), int direction);
    void startRebind(int row, bool pad);
    void finishRebind(const std::string& control);
    std::string sharedWith(const eng::InputBindings& b, const Action& bound, const std::string& control) const;
    int rowsPerPage() const { return static_cast<int>(RowNames.size()); }

    int page_ = 0;
    int tab_ = 0;
    int rebinding_ = -1; // the action waiting for its new key, or -1
    std::string note_;
    bool rebindingPad_ = false;
};

} // namespace game
