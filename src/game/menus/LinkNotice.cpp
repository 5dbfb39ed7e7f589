/*
 * Puts up a card when a link fails to open. The failure handler is installed during static
 * initialisation; ShowFor then finds or makes the scene's notice and show() fills it and sets the
 * deadline that update() watches.
 */
#include "game/menus/LinkNotice.h"

#include "engine/core/World.h"
#include "engine/services/Platform.h"
#include "game/menus/MenuUi.h"

namespace game {

RS_REGISTER_COMPONENT(LinkNotice)

namespace {
eng::Ref<LinkNotice> g_current;

// Every link of the game goes through the opener; its failures all come here.
[[maybe_unused]] const bool hooked = (eng::UrlOpener::setFailureHandler(&LinkNotice::ShowFor), true);
} // namespace

void LinkNotice::reflect(eng::Reflector<LinkNotice>& r) {
    r.field("Toast", &LinkNotice::Toast).field("Message", &LinkNotice::Message).field("Address", &LinkNotice::Address).field("Seconds", &LinkNotice::Seconds);
    r.method("Hide", &LinkNotice::Hide);
}

LinkNotice* LinkNotice::current() { return g_current.get(); }

void LinkNotice::ShowFor(const std::string& url) {
    if (!eng::World::exists()) return; // nothing on screen to show it on; the log has it
    if (LinkNotice* notice = menu::sceneNotice(g_current, kPrefab)) notice->show(url);
}

void LinkNotice::show(const std::string& url) {
    // The copy comes first because its result decides which message is true.
    const bool onClipboard = eng::Clipboard::setText(url);
    menu::setText(Message, onClipboard ? "No browser opened. The address is on the clipboard:" : "No browser opened. The address is:");
    menu::setText(Address, url);
    menu::setActive(Toast, true);
    // A further failure moves the deadline. Shown at 10.0 with 6 seconds, the card closes on the
    // first update at 16.0 or later.
    hideAt_ = eng::World::current().clock().unscaledTime + Seconds;
}

void LinkNotice::Hide() { menu::setActive(Toast, false); }

void LinkNotice::update() {
    const eng::GameObject* toast = Toast.get();
    if (toast && toast->activeSelf() && eng::World::current().clock().unscaledTime >= hideAt_) Hide();
}

void LinkNotice::onDestroy() {
    // Only the registered notice clears the reference, so destroying another one leaves it alone.
    if (g_current.get() == this) g_current.reset();
}

} // namespace game
