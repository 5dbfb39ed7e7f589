/*
 * Moves the message left by loading the save into a card of the current scene, which is obtained
 * through g_current. Hide turns off the card's object, while the component stays registered until
 * it is destroyed.
 */
#include "game/menus/SaveNotice.h"

#include "engine/core/World.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/menus/MenuUi.h"

namespace game {

RS_REGISTER_COMPONENT(SaveNotice)

namespace {
eng::Ref<SaveNotice> g_current;
} // namespace

void SaveNotice::reflect(eng::Reflector<SaveNotice>& r) {
    r.field("Card", &SaveNotice::Card).field("Headline", &SaveNotice::Headline).field("Detail", &SaveNotice::Detail).field("KeptAs", &SaveNotice::KeptAs);
    r.method("Hide", &SaveNotice::Hide);
}

SaveNotice* SaveNotice::current() { return g_current.get(); }

void SaveNotice::ShowPending() {
    // The world is checked before the notice is taken, so without a scene the notice is left where
    // it is.
    if (!eng::World::exists()) return;
    const std::optional<SaveLoadNotice> notice = Cobalt_SaveLoad::TakeLoadNotice();
    if (!notice) return;
    SaveNotice* card = menu::sceneNotice(g_current, kPrefab);
    if (!card) return;
    menu::setText(card->Headline, notice->headline);
    menu::setText(card->Detail, notice->detail);
    menu::setText(card->KeptAs, notice->keptAs.empty() ? std::string() : "That file is kept as " + notice->keptAs);
    menu::setActive(card->Card, true);
}

void SaveNotice::Hide() { menu::setActive(Card, false); }

void SaveNotice::onDestroy() {
    if (g_current.get() == this) g_current.reset();
}

} // namespace game
