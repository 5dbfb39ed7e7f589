#pragma once
// The notice shown when a link (MORE GAMES, PRIVACY, the cross-promotion tile, the icon ad,
// a banner) opens no browser: a short card over everything with the address, which is also
// put on the clipboard where the desktop has one, so the player can still get there. It
// closes on a touch or after `Seconds` of real time (a paused game does not keep it up).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class LinkNotice : public eng::Behaviour {
    RS_COMPONENT(LinkNotice, eng::Behaviour)
public:
    static void reflect(eng::Reflector<LinkNotice>& r);
    static constexpr const char* kPrefab = "prefabs/LinkNotice";

    eng::Ref<eng::GameObject> Toast;
    eng::Ref<eng::Text> Message, Address;
    float Seconds = 6.0f;

    // Shows the notice for `url` in the current scene, making it there the first time.
    static void ShowFor(const std::string& url);
    // The notice of the current scene, if one was made.
    static LinkNotice* current();

    void show(const std::string& url);
    void Hide();
    void update() override;
    void onDestroy() override;

private:
    double hideAt_ = 0.0;
};

} // namespace game
