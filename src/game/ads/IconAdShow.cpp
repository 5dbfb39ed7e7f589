/*
 * Opens the address held in Link through the engine's URL opener when the reflected method
 * ShowNativAd is called.
 */
#include "game/ads/IconAdShow.h"

#include "engine/services/Platform.h"

namespace game {

RS_REGISTER_COMPONENT(IconAdShow)

void IconAdShow::reflect(eng::Reflector<IconAdShow>& r) {
    r.field("Link", &IconAdShow::Link);
    r.method("ShowNativAd", &IconAdShow::ShowNativAd);
}

void IconAdShow::ShowNativAd() { eng::UrlOpener::open(Link); }

} // namespace game
