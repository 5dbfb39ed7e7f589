#pragma once
// The rotating promotion tile of the menus: every 6 s of real time it shows a promotion drawn
// at random (the same one may come again), and its button opens the promotion on show. Until
// the first promotion is shown the tile has no name and nothing to open, so its group keeps it
// out of sight and out of reach.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CrossPromotionAd.h"

namespace game {

class CrossPromotionAdHandler : public eng::Behaviour {
    RS_COMPONENT(CrossPromotionAdHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CrossPromotionAdHandler>& r);

    std::vector<CrossPromotionAd> ads;
    int adIndexToShow = 0;
    eng::Ref<eng::Image> iconHolder;
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Button> urlOpenerBtn;
    eng::Ref<eng::CanvasGroup> tileGroup; // optional: hidden until the first promotion shows

    void start() override;

private:
    eng::Routine Display();
    void Show(const CrossPromotionAd& ad);
    void SetTileShown(bool shown);
};

} // namespace game
