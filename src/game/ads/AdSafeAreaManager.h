#pragma once
// Reserves a strip at the top of the screen for the banner while the device is online, with
// a placeholder behind the banner, and offers another game of the maker as an icon ad.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/ads/SafeAreaLayout.h"

namespace game {

class AdSafeAreaManager : public eng::Behaviour {
    RS_COMPONENT(AdSafeAreaManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AdSafeAreaManager>& r);
    static AdSafeAreaManager* Instance();

    eng::Ref<eng::GameObject> adSpaceUI;
    std::vector<SafeAreaProfile> Sims;
    int SimIdx = 0;
    std::string otherGameLink; // the store page the icon ad opens

    void awake() override;
    void onDestroy() override;

    void ShowBar(bool value);
    void ToggleSafeArea();
    void OnIconAdClicked();

private:
    bool duplicate_ = false;
};

} // namespace game
