#pragma once
// Small pieces shared by the selection screens and the coins economy: optional widgets set
// from the scene, the 2 s notices, the loading bar and the progress checks the menus make
// before they spend or show anything.
#include <string>
#include <string_view>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game::menu {

// Widgets are optional in a scene: an unset one is skipped.
inline void setActive(const eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* o = object.get()) o->setActive(on);
}
inline void setText(const eng::Ref<eng::Text>& label, std::string value) {
    if (eng::Text* t = label.get()) t->setText(std::move(value));
}
inline void setFill(const eng::Ref<eng::Image>& image, float fill) {
    if (eng::Image* i = image.get()) i->fillAmount = fill;
}

// The one notice of kind T in the current scene (a card the game makes at run time over
// whatever is showing): `current` when it is still there, else made from `prefab`. Null, with
// an error saying that the message is only in the log, when the prefab holds no T.
template <class T>
T* sceneNotice(eng::Ref<T>& current, const char* prefab) {
    if (current) return current.get();
    eng::GameObject* made = eng::instantiate(eng::Prefab(prefab));
    T* notice = made ? made->getComponent<T>() : nullptr;
    if (!notice) {
        eng::Log::error(std::string(prefab) + " holds no " + T::staticType().name + "; the message is only in the log");
        return nullptr;
    }
    current = eng::Ref<T>(notice);
    return notice;
}

// Shows `panel` and hides it 2 s later through `owner`'s reflected `hideMethod`. A pending hide
// is cancelled first, so a second touch restarts the 2 s; the owner's other delayed calls (a
// loading panel to close, a repeated check) go on.
void flashNotice(eng::Component& owner, const eng::Ref<eng::GameObject>& panel, std::string_view hideMethod = "Delay");

// The loading bar's fill for a scene load in flight: the load's progress, and full from 0.9
// on (the engine holds a finished build at 0.9 until it activates the scene).
float loadingFill(const eng::AsyncOperation& load);

// Whether the build list holds a scene of that name (names match without regard to case).
bool sceneExists(std::string_view name);

// The coin balance of a kept save: a negative balance is repaired to 0 and a balance above
// kMaxCoins to kMaxCoins, each with a warning naming the field; the repair is saved so that it
// is made once. Nothing else of the progress is touched. Needs a live progress record.
inline constexpr int kMaxCoins = 999'999'999;
void repairCoinBalance();

} // namespace game::menu
