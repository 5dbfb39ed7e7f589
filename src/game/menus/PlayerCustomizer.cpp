/*
 * Paints robots and keeps the chosen colour. PlayerCustomizer previews a palette entry and, if it
 * is unlocked, writes its index to the robot's saved entry; PlayerColorSetter reads that index in
 * a level and paints from its own list. The two palettes are separate, so their order has to agree
 * for an index to mean the same colour in both.
 */
#include "game/menus/PlayerCustomizer.h"

#include "engine/core/Log.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/menus/Cobalt_PlayerSelection.h"

namespace game {

RS_REGISTER_COMPONENT(PlayerCustomizer)
RS_REGISTER_COMPONENT(PlayerColorSetter)

namespace {
constexpr const char* kPaintable = "_Paintable";

// The order matters: each test guards the dereference in the next. Callers rely on it before they
// touch Players.
bool hasPlayers() { return SaveData::Instance && SaveData::Instance->Players && !SaveData::Instance->Players->empty(); }
} // namespace

void paintBody(eng::GameObject& root, const glm::vec4& color) {
    const auto renderers = root.getComponentsInChildren<eng::MeshRenderer>(true);
    bool marked = false;
    // A full first pass is needed, because one flagged part changes how all the others are
    // treated. A flag set to 0 still counts as marking the robot, but that part is not painted.
    for (const eng::MeshRenderer* m : renderers) marked |= m->material.hasProperty(kPaintable);
    for (eng::MeshRenderer* m : renderers)
        if (!marked || m->material.getFloat(kPaintable) != 0.0f) m->material.setColor(color);
}

void PlayerCustomizer::reflect(eng::Reflector<PlayerCustomizer>& r) {
    using P = PlayerCustomizer;
    r.field("Player", &P::Player).field("colors", &P::colors).field("setAbleColor", &P::setAbleColor);
    r.method("ApplyBodyColor", &P::ApplyBodyColor);
}

void PlayerCustomizer::onEnable() {
    // With no saved players the first palette colour is shown; ApplyBodyColor then stops before
    // its saving part.
    if (!hasPlayers()) ApplyBodyColor(0);
}

void PlayerCustomizer::ApplyBodyColor(int index) {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) {
        eng::Log::warning("PlayerCustomizer on '" + gameObject().path() + "': colour " + std::to_string(index) + " is not in its palette of " +
                          std::to_string(colors.size()));
        return;
    }
    paintBody(gameObject(), colors[index].color);
    setAbleColor = colors[index].color;
    if (colors[index].isLocked || !hasPlayers()) return; // a locked colour is only previewed
    // The choice belongs to the robot the selection screen shows.
    const Cobalt_PlayerSelection* screen = Cobalt_PlayerSelection::Instance();
    // Without a selection screen the component's own Player index is used.
    const int robot = screen ? screen->current : Player;
    auto& players = *SaveData::Instance->Players;
    // A robot without a saved entry keeps the painted preview, but nothing is saved.
    if (robot < 0 || static_cast<size_t>(robot) >= players.size()) return;
    players[robot].SelectedColor = index;
    Cobalt_SaveLoad::SaveProgress();
}

void PlayerColorSetter::reflect(eng::Reflector<PlayerColorSetter>& r) { r.field("colors", &PlayerColorSetter::colors); }

void PlayerColorSetter::start() {
    if (!hasPlayers()) return;
    const int player = GameManager::Instance().CurrentPlayer;
    const auto& players = *SaveData::Instance->Players;
    if (player < 0 || static_cast<size_t>(player) >= players.size()) {
        eng::Log::warning("PlayerColorSetter: player " + std::to_string(player) + " has no saved entry; the robot keeps its colour");
        return;
    }
    const int selected = players[player].SelectedColor;
    eng::Log::info("Applied : " + std::to_string(selected) + " : " + std::to_string(player));
    // The index comes from the save file, so it is checked against this list: with four colours 0
    // to 3 are accepted, and 4 leaves the robot as it is.
    if (selected < 0 || static_cast<size_t>(selected) >= colors.size()) {
        eng::Log::warning("SavedGame.json: Players[" + std::to_string(player) + "].SelectedColor " + std::to_string(selected) +
                          " is not a colour of the robot; the robot keeps its colour");
        return;
    }
    paintBody(gameObject(), colors[selected]);
}

} // namespace game
