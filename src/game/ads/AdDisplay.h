#pragma once
// The ads of the simulated networks as the player sees them: a full-screen overlay for
// interstitials, rewarded videos, rewarded interstitials and app-open ads (the maker's other
// games, drawn by us) with a close button that shows when the network allows it, and the
// banner and the 300 x 250 slot at the screen positions their adapter holds. It lives with
// the ad services for the whole run and builds its own canvas on top of every scene's UI.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/BannerPositions.h"

namespace game {

class SimulatedAdNetwork;

// One of the maker's other games, as an ad shows it.
struct PromotedGame {
    std::string title;
    std::string tagline;
    std::string sprite = "Star"; // the icon's shape
    glm::vec4 color{0.17f, 0.44f, 0.88f, 1.0f};
    glm::vec4 accent{1.0f, 0.8f, 0.2f, 1.0f};
    std::string url; // its store page

    static void reflect(eng::RecordReflector<PromotedGame>& r);
};

class AdDisplay : public eng::Behaviour {
    RS_COMPONENT(AdDisplay, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AdDisplay>& r);

    std::vector<PromotedGame> games;
    int sortOrder = 100;

    void awake() override;
    void lateUpdate() override;

    // The close button of the full-screen ad (a button; the runner clicks it by path).
    void CloseAd();
    // The ad's call to action: the promoted game's store page.
    void OpenPromotedGame();

    // Puts a banner's or the rectangle's slot (the object this display builds) where the
    // adapter holds it: on the screen's edge at that position, the rectangle a margin in.
    static void PlaceSmall(eng::GameObject& slot, BannerPositions position, AdFormat format);

    bool overlayShowing() const;
    const PromotedGame* shownGame() const;

private:
    struct Slot {
        eng::Ref<eng::GameObject> root;
        eng::Ref<eng::Image> card, icon, glyph;
        eng::Ref<eng::Text> title, tagline;
        int game = -1;
    };
    void Build();
    void BuildOverlay(eng::GameObject* canvas);
    Slot BuildSmall(eng::GameObject* canvas, const std::string& name, glm::vec2 size, bool tall);
    void Fill(Slot& slot, int game);
    void UpdateSmall(Slot& slot, AdFormat format);
    int PickGame() const;
    SimulatedAdNetwork* OverlayNetwork() const;

    Slot overlay_, banner_, mrec_;
    eng::Ref<eng::GameObject> close_;
    eng::Ref<eng::Text> timer_, source_;
    int overlayOwner_ = -1; // 0 mediation, 1 first network
    double shownAt_ = 0.0;
    bool built_ = false;
};

} // namespace game
