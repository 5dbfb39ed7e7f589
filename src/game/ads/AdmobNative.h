#pragma once
// One native ad in a panel of the scene: once the ad start-up is there it asks the first
// network for a native ad and, when one fills, moves the panel under its parent and fills the
// icon, the ad-choices logo, the headline, the call to action and the stars. The simulated
// network fills it with one of the maker's other games after its load latency.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class AdsConfigManager;
struct PromotedGame;

class AdmobNative : public eng::Behaviour {
    RS_COMPONENT(AdmobNative, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AdmobNative>& r);

    eng::Ref<AdsConfigManager> adsConfigManager;
    eng::Ref<eng::Image> BG, icon, adChoices;
    eng::Ref<eng::Text> headline, callToActionText;
    std::vector<eng::Ref<eng::GameObject>> stars;
    std::string nativeID = "test-admob-native";
    bool nativeAdLoaded = false;
    bool isLoaded = false;
    eng::Ref<eng::GameObject> adParent;
    // The loaded ad: its game, its star rating (0 to 5) and its store page.
    int nativeAd = -1;
    float starRating = 0.0f;
    std::string clickUrl;

    void start() override;
    void update() override;
    void WaitForAdsConfig();
    // The call-to-action button: the advertised game's store page.
    void OpenAd();

private:
    void RequestNativeAd();
    void OnLoaded(const PromotedGame& game, int index);
    void FillAssets();
    double loadDue_ = -1.0;
    bool fillNextFrame_ = false;
};

} // namespace game
