#include "game/menus/TimedNotice.h"

#include "engine/core/Time.h"
#include "game/ads/Cobalt_AdsManager.h"

namespace game {

RS_REGISTER_COMPONENT(TimedNotice)

void TimedNotice::reflect(eng::Reflector<TimedNotice>& r) { r.field("seconds", &TimedNotice::seconds); }

void TimedNotice::onEnable() { inSight_ = 0.0; }

void TimedNotice::update() {
    if (Cobalt_AdsManager::IsFullScreenAdShowing()) return;
    inSight_ += eng::Time::unscaledDeltaTime();
    if (inSight_ >= seconds) gameObject().setActive(false);
}

} // namespace game
