#include "game/menus/SelectionHandler.h"

#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/menus/Cobalt_LevelSelection.h"
#include "game/menus/MenuUi.h"

namespace game {

RS_REGISTER_COMPONENT(SelectionHandler)

void SelectionHandler::reflect(eng::Reflector<SelectionHandler>& r) {
    using S = SelectionHandler;
    r.field("levelSelection", &S::levelSelection)
        .field("cardSelectionSound", &S::cardSelectionSound)
        .field("modePanel", &S::modePanel)
        .field("mapPanel", &S::mapPanel)
        .field("spaceShipPanel", &S::spaceShipPanel)
        .field("NoVideoPanel", &S::NoVideoPanel)
        .field("warWorlds", &S::warWorlds)
        .field("modeWorlds", &S::modeWorlds);
    r.method("SwitchMode", &S::SwitchMode)
        .method("OpenNoVideoPanel", &S::OpenNoVideoPanel)
        .method("Delay", &S::Delay)
        .method("EnablePanel", &S::EnablePanel)
        .method("ShowModes", &S::ShowModes);
}

void SelectionHandler::SwitchMode(ModeType mod) {
    Cobalt_LevelSelection* levels = levelSelection.get();
    GameManager& gm = GameManager::Instance();
    // Career and the war levels share one list: the career card shows the war counter.
    const ModeType listOf = mod == ModeType::CareerMode ? ModeType::WarMode : mod;
    menu::setActive(warWorlds, listOf == ModeType::WarMode);
    menu::setActive(modeWorlds, listOf != ModeType::WarMode);
    switch (mod) {
    case ModeType::CareerMode:
    case ModeType::CarMode:
    case ModeType::BikeMode:
    case ModeType::DolphinMode:
    case ModeType::DroneMode:
    case ModeType::CrocodileMode:
    case ModeType::Shark: {
        gm.TransformMode = listOf;
        if (levels) {
            levels->ModeSelect(ModeType::WarMode);
            const ModeProgress p = progressOf(mod);
            if (p.counter) levels->LevelsInitCareerMode(mod, *p.counter, *p.complete);
        }
        EnablePanel(false, true, false);
        break;
    }
    case ModeType::JetSkeeMode:
    case ModeType::FlyMode:
    case ModeType::SubmarineMode:
        gm.TransformMode = mod;
        if (levels) {
            levels->ModeSelect(ModeType::WarMode);
            // No counter of these modes ever moves, so every level of their scene is open. The
            // list as the last mode (or the scene) left it offered levels the scene lacks, or
            // locked them by another mode's progress.
            levels->LevelsInitCareerMode(mod, levels->PlayableLevels, true);
        }
        EnablePanel(false, true, false);
        break;
    case ModeType::SpaceShipMode:
        gm.TransformMode = mod;
        if (levels) levels->ModeSelect(ModeType::SpaceShipMode);
        EnablePanel(false, false, true);
        break;
    case ModeType::Endless:
        gm.TransformMode = mod;
        if (levels) levels->EndlessMode();
        break;
    default: break; // war and mission cards start nothing
    }
}

void SelectionHandler::OpenNoVideoPanel() { menu::flashNotice(*this, NoVideoPanel); }

void SelectionHandler::Delay() { menu::setActive(NoVideoPanel, false); }

void SelectionHandler::EnablePanel(bool modeSelection, bool mapSelection, bool spaceShipMode) {
    menu::setActive(modePanel, modeSelection);
    menu::setActive(mapPanel, mapSelection);
    menu::setActive(spaceShipPanel, spaceShipMode);
    if (cardSelectionSound) cardSelectionSound->play();
}

} // namespace game
