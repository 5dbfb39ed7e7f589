/*
 * Runs a star-rating prompt that turns itself off at start and is reached through one shared
 * reference. Showing it activates the object and grows the panel; a chosen star count starts a
 * routine that fills the stars one by one and picks the rate or the thank-you panel. Both buttons
 * hide the prompt through the shared reference, and the rate button also stores a flag that makes
 * later show and hide calls return early.
 */
#include "game/menus/RateUs.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/menus/MenuTween.h"

namespace game {

RS_REGISTER_COMPONENT(RateUs)

namespace {
eng::Ref<RateUs> g_instance;

void activate(eng::Ref<eng::GameObject>& ref, bool on) {
    if (eng::GameObject* o = ref.get()) o->setActive(on);
}

void scaleNow(eng::Ref<eng::GameObject>& ref, float s) {
    if (eng::GameObject* o = ref.get()) o->transform().setLocalScale({s, s, s});
}
} // namespace

void RateUs::reflect(eng::Reflector<RateUs>& r) {
    r.field("TweenPanel", &RateUs::TweenPanel)
        .field("_ease", &RateUs::_ease)
        .field("Stars", &RateUs::Stars)
        .field("RatingStar", &RateUs::RatingStar)
        .field("_RateUs", &RateUs::_RateUs)
        .field("_ThankYou", &RateUs::_ThankYou)
        .field("index", &RateUs::index);
    // Content calls the two ShowRateUs by different names: a name carries no overloads.
    r.method("ShowPrompt", static_cast<void (RateUs::*)(bool)>(&RateUs::ShowRateUs))
        .method("ShowRateUs", static_cast<void (RateUs::*)()>(&RateUs::ShowRateUs))
        .method("ThankYou", &RateUs::ThankYou)
        .method("OnclickStars", &RateUs::OnclickStars);
}

RateUs* RateUs::Instance() { return g_instance.get(); }

void RateUs::start() {
    g_instance = eng::Ref<RateUs>(this);
    gameObject().setActive(false);
}

void RateUs::onDestroy() {
    // A newer prompt may have taken the reference by now, and the old one must not clear it.
    if (g_instance.get() == this) g_instance.reset();
}

void RateUs::ShowRateUs(bool val) {
    if (eng::SettingsStore::getInt(RateUsKey, 0) != 0) {
        eng::Log::info("Already Rated");
        return;
    }
    gameObject().setActive(val);
    eng::GameObject& self = gameObject();
    if (val) {
        if (!self.transform().children().empty()) self.transform().children().front()->setActive(true);
        // A second show while the panel still grows would leave two routines scaling it.
        if (grow_) stopRoutine(grow_);
        grow_ = startRoutine(Grow());
    } else {
        // The object is inactive now, so no routine can run: the panel shrinks at once.
        scaleNow(TweenPanel, 0.0f);
        if (!self.transform().children().empty()) self.transform().children().front()->setActive(true);
    }
}

eng::Routine RateUs::Grow() {
    co_await tweenScale(TweenPanel, 0.0f, 0.01, "linear");
    co_await tweenScale(TweenPanel, 1.0f, 0.25, _ease);
}

void RateUs::ShowRateUs() {
    // Hidden before the flag is set: with the flag in place ShowRateUs(false) returns early and
    // the prompt would stay up.
    if (RateUs* prompt = Instance()) prompt->ShowRateUs(false);
    eng::SettingsStore::setInt(RateUsKey, 1); // the store writes through at once
}

void RateUs::ThankYou() {
    if (RateUs* prompt = Instance()) prompt->ShowRateUs(false);
}

void RateUs::OnclickStars(int x) {
    // Two fills would share index and the stars, so the running one ends before the next starts.
    if (fill_) stopRoutine(fill_);
    fill_ = startRoutine(FillStars(x));
}

void RateUs::ChoosePanel(int x) {
    // With RatingStar at 3, four stars open the rate panel and three the thank-you panel.
    const bool rate = RatingStar < x;
    activate(_RateUs, rate);
    activate(_ThankYou, !rate);
}

eng::Routine RateUs::FillStars(int x) {
    for (auto& star : Stars)
        if (eng::Image* s = star.get()) {
            s->fillAmount = 0.0f;
            s->raycastTarget = false;
        }
    index = 0;
    const int count = std::min<int>(x, static_cast<int>(Stars.size()));
    // Zero or less skips the loop below, so the panel is chosen here.
    if (count <= 0) ChoosePanel(x);
    while (index < count) {
        ChoosePanel(x);
        co_await tweenFill(Stars[static_cast<size_t>(index)], 1.0f, 0.1);
        if (eng::Image* s = Stars[static_cast<size_t>(index)].get()) s->raycastTarget = true;
        ++index;
    }
    // Every star takes touches again, so the player can change the rating upwards too.
    for (auto& star : Stars)
        if (eng::Image* s = star.get()) s->raycastTarget = true;
    fill_ = {};
}

} // namespace game
