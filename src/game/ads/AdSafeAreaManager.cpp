/*
 * Keeps one service instance that manages the banner's strip: ShowBar sets the profile index and
 * the placeholder, and ToggleSafeArea turns that index into the layout profile.
 */
#include "game/ads/AdSafeAreaManager.h"

#include <algorithm>

#include "engine/services/Platform.h"
#include "game/ads/ServiceInstance.h"

namespace game {

RS_REGISTER_COMPONENT(AdSafeAreaManager)

namespace {
eng::Ref<AdSafeAreaManager> g_instance;
} // namespace

void AdSafeAreaManager::reflect(eng::Reflector<AdSafeAreaManager>& r) {
    r.field("adSpaceUI", &AdSafeAreaManager::adSpaceUI)
        .field("SimIdx", &AdSafeAreaManager::SimIdx)
        .field("otherGameLink", &AdSafeAreaManager::otherGameLink);
    r.method("ShowBar", &AdSafeAreaManager::ShowBar)
        .method("ToggleSafeArea", &AdSafeAreaManager::ToggleSafeArea)
        .method("OnIconAdClicked", &AdSafeAreaManager::OnIconAdClicked);
}

AdSafeAreaManager* AdSafeAreaManager::Instance() { return g_instance.get(); }

void AdSafeAreaManager::awake() {
    if (!claimServiceInstance(g_instance, this)) {
        duplicate_ = true;
        return;
    }
    // SimIdx indexes this list: 0 is None, 1 the bottom strip, 2 the top one, which ShowBar uses,
    // so the order has to stay.
    Sims = {SafeAreaProfile::None, SafeAreaProfile::AdSpace_Bottom, SafeAreaProfile::AdSpace_Top};
    ShowBar(true);
}

void AdSafeAreaManager::onDestroy() {
    // A destroyed duplicate must not clear the instance that is still in service.
    if (g_instance.get() == this) g_instance.reset();
}

void AdSafeAreaManager::ShowBar(bool value) {
    if (value && eng::Reachability::online()) {
        SimIdx = 2;
        SafeAreaLayout::Sim = SafeAreaProfile::AdSpace_Top;
        if (adSpaceUI) adSpaceUI->setActive(true);
    } else {
        // The profile stays as it was; only the placeholder goes.
        SimIdx = 0;
        if (adSpaceUI) adSpaceUI->setActive(false);
    }
}

void AdSafeAreaManager::ToggleSafeArea() {
    // After ShowBar(false) the index is 0, so this call is what sets the profile to None; an index
    // outside the list changes nothing.
    if (SimIdx >= 0 && SimIdx < static_cast<int>(Sims.size())) SafeAreaLayout::Sim = Sims[static_cast<size_t>(SimIdx)];
}

void AdSafeAreaManager::OnIconAdClicked() { eng::UrlOpener::open(otherGameLink); }

} // namespace game
