#pragma once
// The card that tells the player, at the main menu, that the save file failed its check when
// the game started: whether the progress came back from the backup or was reset, and where
// the failed file was kept. It stays until it is touched, so that it is not missed behind an
// ad or a slow first frame.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class SaveNotice : public eng::Behaviour {
    RS_COMPONENT(SaveNotice, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SaveNotice>& r);
    static constexpr const char* kPrefab = "prefabs/SaveNotice";

    eng::Ref<eng::GameObject> Card;
    eng::Ref<eng::Text> Headline, Detail, KeptAs;

    // Shows the notice the last load left, if any, in the current scene.
    static void ShowPending();
    // The notice of the current scene, if one was made.
    static SaveNotice* current();

    void Hide();
    void onDestroy() override;
};

} // namespace game
