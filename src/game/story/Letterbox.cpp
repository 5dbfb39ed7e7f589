/*
 * Sets the top bar's height afresh on awake and in each lateUpdate, so the bar follows the strip
 * as it comes and goes.
 */
#include "game/story/Letterbox.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/ads/AdSafeAreaManager.h"

namespace game {

RS_REGISTER_COMPONENT(Letterbox)

void Letterbox::reflect(eng::Reflector<Letterbox>& r) {
    r.field("top", &Letterbox::top).field("barHeight", &Letterbox::barHeight).field("stripHeight", &Letterbox::stripHeight);
    r.method("Apply", &Letterbox::Apply);
}

void Letterbox::Apply() {
    eng::RectTransform* rt = top ? top->getComponent<eng::RectTransform>() : nullptr;
    if (!rt) return;
    const AdSafeAreaManager* ads = AdSafeAreaManager::Instance();
    const bool strip = ads && ads->adSpaceUI && ads->adSpaceUI->activeInHierarchy();
    // With the defaults this is 160 over a strip and 110 without; a bar already taller than the
    // strip keeps its height.
    rt->sizeDelta.y = strip ? std::max(barHeight, stripHeight) : barHeight;
}

} // namespace game
