/*
 * Runs one native ad from request to filled panel, spread over several frames. start polls until
 * AdsConfigManager exists, then RequestNativeAd decides at once whether the request fills and, if
 * so, stores a due time. update waits for that time, picks a promoted game and hands it to
 * OnLoaded, and one frame later FillAssets completes the panel. A failure at any step is logged
 * and ends the attempt, with no retry scheduled.
 */
#include "game/ads/AdmobNative.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/Platform.h"
#include "game/ads/AdDisplay.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdsConfigManager.h"
#include "game/ads/Cobalt_AdsManager.h"
#include "game/ads/MaxMediationManager.h"
#include "game/ads/SimulatedAdNetwork.h"

namespace game {

RS_REGISTER_COMPONENT(AdmobNative)

void AdmobNative::reflect(eng::Reflector<AdmobNative>& r) {
    using N = AdmobNative;
    r.field("adsConfigManager", &N::adsConfigManager)
        .field("BG", &N::BG)
        .field("icon", &N::icon)
        .field("adChoices", &N::adChoices)
        .field("headline", &N::headline)
        .field("callToActionText", &N::callToActionText)
        .field("stars", &N::stars)
        .field("nativeID", &N::nativeID)
        .field("nativeAdLoaded", &N::nativeAdLoaded)
        .field("isLoaded", &N::isLoaded)
        .field("adParent", &N::adParent)
        .field("nativeAd", &N::nativeAd)
        .field("starRating", &N::starRating);
    // WaitForAdsConfig passes this same string to invoke when it reschedules itself, so a rename
    // has to change both places.
    r.method("WaitForAdsConfig", &N::WaitForAdsConfig).method("OpenAd", &N::OpenAd);
}

void AdmobNative::start() { WaitForAdsConfig(); }

// The ad start-up lives with the services; a scene started on its own gets it later or never.
void AdmobNative::WaitForAdsConfig() {
    // A reference that is already set is kept, and the singleton is only the fallback. While
    // neither exists the method calls itself again after 1 second and requests nothing.
    if (!adsConfigManager) adsConfigManager = AdsConfigManager::Instance();
    if (!adsConfigManager) {
        invoke("WaitForAdsConfig", 1.0);
        return;
    }
    if (adsConfigManager->adType == AdsType::LiveAds) {
        // An empty live id leaves nativeID at its earlier value, and the request still goes ahead.
        if (!adsConfigManager->AdmobNativeAdId.empty()) nativeID = adsConfigManager->AdmobNativeAdId;
        else eng::Log::info("Native _Id_Not_Found");
    }
    RequestNativeAd();
}

void AdmobNative::RequestNativeAd() {
    if (!Cobalt_AdsManager::IsInternetAvailable()) {
        eng::Log::info("Native ad failed to load: no network");
        return;
    }
    const AdmobAdsManager* admob = AdmobAdsManager::Instance();
    // The cast gives null for any other kind of network client, as for a missing adapter, and both
    // cases end in the same log line.
    const auto* network = admob ? dynamic_cast<const SimulatedAdNetwork*>(admob->Network()) : nullptr;
    if (!network) {
        eng::Log::info("Native ad failed to load: no network client");
        return;
    }
    // The network answers after its load latency, in real time, and fills at its fill rate.
    const SimulatedNetworkConfig& config = network->config();
    // The roll fails when it reaches the fill rate. With a rate of 0.9, a roll of 0.95 is no fill
    // and a roll of 0.4 goes on to the latency.
    if (eng::Random::value() >= config.fillRate) {
        eng::Log::info("Native ad failed to load: no fill");
        return;
    }
    loadDue_ = eng::Time::unscaledTime() + config.loadLatency;
}

void AdmobNative::update() {
    // This has to come before the load check. OnLoaded sets the flag at the end of an update, so
    // the fill waits for the next one; placed below, it would run in the same frame.
    if (fillNextFrame_) {
        fillNextFrame_ = false;
        FillAssets();
    }
    // A negative loadDue_ means no request is pending. It is reset before the ad is picked, so one
    // request gives at most one load, even when there is nothing to advertise.
    if (loadDue_ < 0.0 || eng::Time::unscaledTime() < loadDue_) return;
    loadDue_ = -1.0;
    const AdDisplay* display = eng::GameObject::findObjectOfType<AdDisplay>(true);
    if (!display || display->games.empty()) {
        eng::Log::info("Native ad failed to load: nothing to advertise");
        return;
    }
    const int index = eng::Random::range(0, static_cast<int>(display->games.size()));
    OnLoaded(display->games[static_cast<size_t>(index)], index);
}

void AdmobNative::OnLoaded(const PromotedGame& game, int index) {
    nativeAdLoaded = isLoaded = true;
    nativeAd = index;
    // A rating between 3.5 and 5 stars, as the store would report it.
    starRating = std::round(eng::Random::range(3.5f, 5.0f) * 10.0f) / 10.0f;
    clickUrl = game.url;
    if (eng::GameObject* parent = adParent.get()) {
        // The false argument keeps the local transform instead of the world position, and the next
        // line then puts the panel at its parent's origin. The parent is activated last, so it
        // appears with the panel already in place.
        gameObject().transform().setParent(&parent->transform(), false);
        gameObject().transform().setLocalPosition({0, 0, 0});
        parent->setActive(true);
    }
    if (eng::Image* i = icon.get()) {
        i->sprite = game.sprite;
        i->color = game.accent;
    }
    if (eng::Image* b = BG.get()) b->color = game.color;
    if (eng::Text* h = headline.get()) h->setText(game.title);
    fillNextFrame_ = true;
}

// The assets are registered with the ad a frame after it loaded, as the network's client asks.
void AdmobNative::FillAssets() {
    if (eng::Image* a = adChoices.get()) a->sprite = "Triangle";
    else eng::Log::info("Native ad: no ad-choices image to register");
    if (eng::Text* c = callToActionText.get()) c->setText("INSTALL");
    else eng::Log::info("Native ad: no call-to-action text to register");
    // The cast drops the fraction, so a rating of 4.7 gives 4 and turns on stars 0 to 3. Stars
    // from index 4 on are switched off, and empty slots are skipped.
    const int shown = static_cast<int>(starRating);
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->setActive(static_cast<int>(i) < shown);
}

void AdmobNative::OpenAd() {
    // Does nothing before an ad has loaded or when the game has no store page.
    if (isLoaded && !clickUrl.empty()) eng::UrlOpener::open(clickUrl);
}

} // namespace game
