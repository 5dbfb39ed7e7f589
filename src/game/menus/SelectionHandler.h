#pragma once
// Turns the chosen mode card into a game mode in the session, tells the level selection which
// level list to build and opens the map panel, the spaceship panel or the endless run.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/Enums.h"

namespace game {

class Cobalt_LevelSelection;

class SelectionHandler : public eng::Behaviour {
    RS_COMPONENT(SelectionHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SelectionHandler>& r);

    eng::Ref<Cobalt_LevelSelection> levelSelection;
    eng::Ref<eng::AudioSource> cardSelectionSound;
    eng::Ref<eng::GameObject> modePanel, mapPanel, spaceShipPanel, NoVideoPanel;
    // The map panel's environment cards: the war maps for career, the per-mode cards otherwise.
    eng::Ref<eng::GameObject> warWorlds, modeWorlds;

    void SwitchMode(ModeType mod);
    void OpenNoVideoPanel();
    void Delay();
    void EnablePanel(bool modeSelection, bool mapSelection, bool spaceShipMode);
    // Back from a level list to the mode cards (the panels' back buttons).
    void ShowModes() { EnablePanel(true, false, false); }
};

} // namespace game

// Content and scripts name a mode by its number when they call SwitchMode by name.
template <>
struct eng::ArgTraits<game::ModeType> {
    static constexpr const char* name = "mode number (0 to 13)";
    static game::ModeType get(const json& j) { return static_cast<game::ModeType>(j.get<int>()); }
    static bool accepts(const json& j) { return j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 13; }
};
