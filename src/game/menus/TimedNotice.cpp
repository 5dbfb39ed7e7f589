/*
 * Keeps a clock, inSight_, that restarts on each enable and that update advances in unscaled time;
 * showAlpha derives the opacity from it alone.
 */
#include "game/menus/TimedNotice.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ads/Cobalt_AdsManager.h"

namespace game {

RS_REGISTER_COMPONENT(TimedNotice)

void TimedNotice::reflect(eng::Reflector<TimedNotice>& r) { r.field("seconds", &TimedNotice::seconds); }

void TimedNotice::onEnable() {
    inSight_ = 0.0;
    group_ = getComponent<eng::CanvasGroup>();
    if (!group_) group_ = gameObject().addComponent<eng::CanvasGroup>();
    showAlpha();
}

void TimedNotice::onDisable() {
    // Whoever shows the notice again, or looks at it hidden, finds it whole.
    if (group_ && !group_->isDestroyRequested()) group_->alpha = 1.0f;
}

void TimedNotice::update() {
    // Returning before the clock advances holds the fade where it is while an ad is up.
    if (Cobalt_AdsManager::IsFullScreenAdShowing()) return;
    inSight_ += eng::Time::unscaledDeltaTime();
    if (inSight_ >= seconds) {
        gameObject().setActive(false);
        return;
    }
    showAlpha();
}

void TimedNotice::showAlpha() {
    if (!group_ || group_->isDestroyRequested()) return;
    // The smaller of two ramps wins: with seconds at 2.5, both 0.1 s (in = 0.5) and 2.25 s (out =
    // 0.5) give half opacity.
    const double in = std::clamp(inSight_ / kFadeIn, 0.0, 1.0);
    const double out = std::clamp((seconds - inSight_) / kFadeOut, 0.0, 1.0);
    group_->alpha = static_cast<float>(std::min(in, out));
}

} // namespace game
