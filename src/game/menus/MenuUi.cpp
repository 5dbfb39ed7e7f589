/*
 * Helpers the menus call for timed notices, the loading bar, scene lookup and the coin balance;
 * only the balance repair writes to the saved progress.
 */
#include "game/menus/MenuUi.h"

#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

namespace game::menu {

void flashNotice(eng::Component& owner, const eng::Ref<eng::GameObject>& panel, std::string_view hideMethod) {
    if (!panel) return;
    // Without this, a hide left over from an earlier touch would close the panel early.
    owner.cancelInvoke(hideMethod);
    panel->setActive(true);
    owner.invoke(hideMethod, 2.0);
}

float loadingFill(const eng::AsyncOperation& load) {
    const float p = load.progress();
    return p >= 0.9f ? 1.0f : p;
}

bool sceneExists(std::string_view name) {
    // Loads the project on demand, so the lookup does not depend on an earlier load.
    if (!eng::Project::loaded()) eng::Project::load();
    return eng::Project::buildIndexOf(name) >= 0;
}

void repairCoinBalance() {
    SaveData* save = SaveData::Instance.get();
    if (!save) return;
    int repaired = save->Coins;
    if (save->Coins < 0) repaired = 0;
    else if (save->Coins > kMaxCoins) repaired = kMaxCoins;
    // A balance in range returns here without a save; -5, for example, goes on and is stored as 0.
    if (repaired == save->Coins) return;
    eng::Log::warning("SavedGame.json: Coins " + std::to_string(save->Coins) + " is out of range; the balance is set to " +
                      std::to_string(repaired));
    save->Coins = repaired;
    Cobalt_SaveLoad::SaveProgress();
}

} // namespace game::menu
