/*
 * Shows the ads of the simulated networks as ordinary UI: two small cards and a full-screen
 * overlay, built once, hidden, and then driven by polling. Each late update asks the two ad
 * managers in turn what is showing and shows, fills, places or hides the cards to match, so the
 * networks own the state and the UI follows it. Closing runs the other way: the button asks the
 * network, and the overlay goes when a later poll finds nothing showing. Each slot remembers its
 * promoted game as an index into `games`.
 */
#include "game/ads/AdDisplay.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/MaxMediationManager.h"
#include "game/ads/SimulatedAdNetwork.h"

namespace game {

RS_REGISTER_COMPONENT(AdDisplay)

namespace {

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kPrimary{0.18f, 0.70f, 0.42f, 1.0f}; // the game's primary green

// Size adds to the span between the anchors, as in any RectTransform. A title anchored from 0 to 1
// with width -40 on the 540-wide card is 500 wide.
eng::GameObject* node(eng::GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                      glm::vec2 size, glm::vec2 position) {
    eng::GameObject* o = eng::GameObject::create(name, parent);
    auto* rt = o->addComponent<eng::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return o;
}

eng::GameObject* centred(eng::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position) {
    return node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
}

// Decorations pass false for `raycast`, so a touch on them falls through to the graphic beneath.
eng::Image* image(eng::GameObject* o, glm::vec4 color, const std::string& sprite, bool raycast = true) {
    auto* img = o->addComponent<eng::Image>();
    img->color = color;
    img->sprite = sprite;
    img->raycastTarget = raycast;
    return img;
}

eng::Text* text(eng::GameObject* o, const std::string& value, float size, bool bold, eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
    auto* t = o->addComponent<eng::Text>();
    t->text = value;
    t->fontSize = size;
    t->bold = bold;
    t->alignment = align;
    t->color = kWhite;
    return t;
}

// Null when there is no manager or its network is of another class, so ads of such a network are
// not drawn here.
SimulatedAdNetwork* simulated(AdNetworkAdapter* adapter) {
    return adapter ? dynamic_cast<SimulatedAdNetwork*>(adapter->Network()) : nullptr;
}

// The index doubles as priority, since callers take the first match from 0 up, and as the stored
// owner number. Any other index, such as the -1 for no owner, gives null.
AdNetworkAdapter* adapterAt(int index) {
    if (index == 0) return MaxMediationManager::Instance();
    if (index == 1) return AdmobAdsManager::Instance();
    return nullptr;
}

std::string formatName(AdFormat f) {
    switch (f) {
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::RewardedInterstitial: return "Rewarded ad";
    case AdFormat::AppOpen: return "Ad";
    default: return "Ad";
    }
}

} // namespace

void PromotedGame::reflect(eng::RecordReflector<PromotedGame>& r) {
    r.field("title", &PromotedGame::title)
        .field("tagline", &PromotedGame::tagline)
        .field("sprite", &PromotedGame::sprite)
        .field("color", &PromotedGame::color)
        .field("accent", &PromotedGame::accent)
        .field("url", &PromotedGame::url);
}

void AdDisplay::reflect(eng::Reflector<AdDisplay>& r) {
    r.field("games", &AdDisplay::games).field("sortOrder", &AdDisplay::sortOrder);
    r.method("CloseAd", &AdDisplay::CloseAd).method("OpenPromotedGame", &AdDisplay::OpenPromotedGame);
}

void AdDisplay::awake() { Build(); }

// Repeated calls do nothing, which keeps a second canvas from being created.
void AdDisplay::Build() {
    if (built_) return;
    built_ = true;
    // Gives PickGame something to choose when the scene lists no games. Its url is empty, so
    // pressing it opens nothing.
    if (games.empty()) games.push_back(PromotedGame{"Robo Racer", "Race the city at night", "Arrow", {0.17f, 0.44f, 0.88f, 1}, {1, 0.8f, 0.2f, 1}, ""});
    eng::GameObject* canvas = eng::GameObject::create("AdCanvas", &gameObject());
    canvas->addComponent<eng::RectTransform>()->stretchToParent();
    canvas->addComponent<eng::Canvas>()->sortOrder = sortOrder;
    // Banners under the overlay: a full-screen ad covers them.
    banner_ = BuildSmall(canvas, "Banner", {960, 150}, false);
    mrec_ = BuildSmall(canvas, "MRec", {540, 450}, true);
    BuildOverlay(canvas);
}

// Builds one small card, stacked when `tall` and in a row otherwise. The anchors and position
// given here are provisional: PlaceSmall replaces them whenever the card is showing.
AdDisplay::Slot AdDisplay::BuildSmall(eng::GameObject* canvas, const std::string& name, glm::vec2 size, bool tall) {
    Slot s;
    eng::GameObject* root = node(canvas, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, size, {0, 0});
    s.root = eng::Ref<eng::GameObject>(root);
    s.card = eng::Ref<eng::Image>(image(root, {0.12f, 0.14f, 0.2f, 1}, "Rounded"));
    auto* button = root->addComponent<eng::Button>();
    // The listener holds a Ref instead of a bare `this`, so a press after the display is gone does
    // nothing.
    eng::Ref<AdDisplay> self(this);
    button->onClick.addListener([self] {
        if (AdDisplay* d = self.get()) d->OpenPromotedGame();
    });
    if (tall) {
        // Offsets run down from the card's top edge: the icon fills 30 to 200, the title 215 to
        // 285, and the tagline starts at 285.
        eng::GameObject* icon = node(root, "Icon", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {170, 170}, {0, -30});
        s.icon = eng::Ref<eng::Image>(image(icon, kWhite, "Rounded", false));
        s.glyph = eng::Ref<eng::Image>(image(centred(icon, "Glyph", {110, 110}, {0, 0}), kWhite, "Star", false));
        s.title = eng::Ref<eng::Text>(text(node(root, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {-40, 70}, {0, -215}), "", 46, true));
        s.tagline = eng::Ref<eng::Text>(text(node(root, "Tagline", {0, 1}, {1, 1}, {0.5f, 1}, {-60, 60}, {0, -285}), "", 30, false));
        eng::GameObject* install = node(root, "Install", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 80}, {0, 26});
        image(install, kPrimary, "Rounded", false);
        text(node(install, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "PLAY FREE", 34, true);
    } else {
        // Across the 960 units of the strip the icon ends at 132, the texts start at 150 and the
        // tagline may run to 730, just short of the button, which spans 736 to 936. Widening a
        // text means moving the button.
        eng::GameObject* icon = node(root, "Icon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {114, 114}, {18, 0});
        s.icon = eng::Ref<eng::Image>(image(icon, kWhite, "Rounded", false));
        s.glyph = eng::Ref<eng::Image>(image(centred(icon, "Glyph", {74, 74}, {0, 0}), kWhite, "Star", false));
        // Title and tagline share the middle line as anchor, with pivots at their bottom and top
        // edges, so one sits 2 units above it and the other 2 below.
        s.title = eng::Ref<eng::Text>(
            text(node(root, "Title", {0, 0.5f}, {0, 0.5f}, {0, 0}, {540, 60}, {150, 2}), "", 42, true, eng::TextAnchor::MiddleLeft));
        s.tagline = eng::Ref<eng::Text>(
            text(node(root, "Tagline", {0, 0.5f}, {0, 0.5f}, {0, 1}, {580, 50}, {150, -2}), "", 25, false, eng::TextAnchor::MiddleLeft));
        eng::GameObject* install = node(root, "Install", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {200, 84}, {-24, 0});
        image(install, kPrimary, "Rounded", false);
        text(node(install, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "INSTALL", 32, true);
        eng::GameObject* badge = node(root, "Badge", {0, 1}, {0, 1}, {0, 1}, {56, 32}, {0, 0});
        image(badge, {1, 0.8f, 0.2f, 1}, "Rounded", false);
        text(node(badge, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "AD", 22, true)->color = {0.1f, 0.1f, 0.1f, 1};
    }
    // Starting hidden matters: UpdateSmall fills a card only when it goes from hidden to shown, so
    // the first showing gets its content.
    root->setActive(false);
    return s;
}

// Builds the full-screen ad: a backdrop stretched over the canvas, a card in the middle, and the
// badge, source, timer and close button pinned to the backdrop's top edge, outside the card.
void AdDisplay::BuildOverlay(eng::GameObject* canvas) {
    eng::GameObject* root = node(canvas, "Overlay", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    overlay_.root = eng::Ref<eng::GameObject>(root);
    image(root, {0.03f, 0.04f, 0.08f, 0.97f}, ""); // takes every touch: the game below waits
    eng::GameObject* card = centred(root, "Card", {1320, 740}, {0, -20});
    // The card itself catches no touches, unlike a small card, which is one large button. A press
    // beside the install button lands on the backdrop, which has no button.
    overlay_.card = eng::Ref<eng::Image>(image(card, {0.17f, 0.44f, 0.88f, 1}, "Rounded", false));
    eng::GameObject* icon = centred(card, "Icon", {380, 380}, {-400, 70});
    overlay_.icon = eng::Ref<eng::Image>(image(icon, kWhite, "Rounded", false));
    overlay_.glyph = eng::Ref<eng::Image>(image(centred(icon, "Glyph", {250, 250}, {0, 0}), kWhite, "Star", false));
    // Measured from the card's centre, the icon spans -590 to -210 and the title -190 to 570,
    // which leaves a gap of 20 between them and stays inside the card's half width of 660.
    overlay_.title = eng::Ref<eng::Text>(text(centred(card, "Title", {760, 120}, {190, 190}), "", 80, true, eng::TextAnchor::MiddleLeft));
    overlay_.tagline = eng::Ref<eng::Text>(text(centred(card, "Tagline", {760, 150}, {190, 40}), "", 42, false, eng::TextAnchor::UpperLeft));
    eng::GameObject* install = centred(card, "Install", {560, 150}, {0, -255});
    image(install, kPrimary, "Rounded");
    auto* installButton = install->addComponent<eng::Button>();
    eng::Ref<AdDisplay> self(this);
    installButton->onClick.addListener([self] {
        if (AdDisplay* d = self.get()) d->OpenPromotedGame();
    });
    text(node(install, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "PLAY FREE", 58, true);

    eng::GameObject* badge = node(root, "Badge", {0, 1}, {0, 1}, {0, 1}, {110, 60}, {58, -34});
    image(badge, {1, 0.8f, 0.2f, 1}, "Rounded", false);
    text(node(badge, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "AD", 38, true)->color = {0.1f, 0.1f, 0.1f, 1};
    source_ = eng::Ref<eng::Text>(text(node(root, "Source", {0, 1}, {0, 1}, {0, 1}, {900, 60}, {190, -34}), "", 32, false, eng::TextAnchor::MiddleLeft));
    timer_ = eng::Ref<eng::Text>(text(node(root, "Timer", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {700, 70}, {0, -30}), "", 40, true));

    eng::GameObject* close = node(root, "Close", {1, 1}, {1, 1}, {1, 1}, {120, 120}, {-58, -32});
    image(close, {0.1f, 0.1f, 0.12f, 0.9f}, "Circle");
    image(centred(close, "Icon", {56, 56}, {0, 0}), kWhite, "Cross", false);
    auto* closeButton = close->addComponent<eng::Button>();
    closeButton->onClick.addListener([self] {
        if (AdDisplay* d = self.get()) d->CloseAd();
    });
    // Kept apart from the slot because lateUpdate shows and hides it on its own while the overlay
    // stays up.
    close_ = eng::Ref<eng::GameObject>(close);
    root->setActive(false);
}

// An empty list gives -1, which the range checks in the other methods read as no game.
int AdDisplay::PickGame() const { return games.empty() ? -1 : eng::Random::range(0, static_cast<int>(games.size())); }

void AdDisplay::Fill(Slot& slot, int game) {
    // Stored before the range check, so after a bad index the slot counts as having no game,
    // although its old picture and texts stay.
    slot.game = game;
    if (game < 0 || game >= static_cast<int>(games.size())) return;
    const PromotedGame& g = games[static_cast<size_t>(game)];
    if (eng::Image* card = slot.card.get()) card->color = g.color;
    if (eng::Image* icon = slot.icon.get()) icon->color = g.accent;
    // A sprite name the engine does not know falls back to the star.
    if (eng::Image* glyph = slot.glyph.get()) glyph->sprite = eng::Image::isKnownSprite(g.sprite) ? g.sprite : "Star";
    if (eng::Text* t = slot.title.get()) t->setText(g.title);
    if (eng::Text* t = slot.tagline.get()) t->setText(g.tagline);
}

// Looked up from the owner's number at each call, so no pointer to a network is held between
// frames.
SimulatedAdNetwork* AdDisplay::OverlayNetwork() const { return simulated(adapterAt(overlayOwner_)); }

bool AdDisplay::overlayShowing() const { return overlay_.root && overlay_.root->activeSelf(); }

// The pointer leads into `games` and is good only until that list changes.
const PromotedGame* AdDisplay::shownGame() const {
    if (!overlayShowing() || overlay_.game < 0 || overlay_.game >= static_cast<int>(games.size())) return nullptr;
    return &games[static_cast<size_t>(overlay_.game)];
}

// Leaves the overlay alone and lets the next poll hide it. Whether the close button is showing is
// not checked here, and without an owner the call does nothing.
void AdDisplay::CloseAd() {
    if (SimulatedAdNetwork* net = OverlayNetwork()) net->close();
}

void AdDisplay::OpenPromotedGame() {
    const Slot* slot = overlayShowing() ? &overlay_ : (banner_.root && banner_.root->activeSelf() ? &banner_ : &mrec_);
    if (slot->game < 0 || slot->game >= static_cast<int>(games.size())) return;
    const std::string& url = games[static_cast<size_t>(slot->game)].url;
    if (!url.empty()) eng::UrlOpener::open(url);
}

// The first manager whose network shows this format owns the card, so index 0 wins when both do.
void AdDisplay::UpdateSmall(Slot& slot, AdFormat format) {
    if (!slot.root) return;
    int owner = -1;
    for (int i = 0; i < 2; ++i)
        if (SimulatedAdNetwork* net = simulated(adapterAt(i)); net && net->visible(format)) {
            owner = i;
            break;
        }
    const bool show = owner >= 0;
    // A game is picked only on the change from hidden to shown, so this has to come before
    // setActive. If the ad passes from one network to the other with no hidden frame between, the
    // card keeps its game.
    if (show && !slot.root->activeSelf()) Fill(slot, PickGame());
    slot.root->setActive(show);
    if (!show) return;
    BannerPositions position = format == AdFormat::Banner ? BannerPositions::TopCenter : BannerPositions::BottomLeft;
    if (owner == 0) {
        // Not tested for null: the loop above reached the owner's network through this same
        // instance.
        const auto* m = MaxMediationManager::Instance();
        position = format == AdFormat::Banner ? m->bannerPos : m->mRecPos;
    } else {
        const auto* a = AdmobAdsManager::Instance();
        position = format == AdFormat::Banner ? a->bannerPosition : a->adaptiveBannerPosition;
    }
    // Repeated at every update while showing, so a position changed on the manager moves the card
    // at once.
    PlaceSmall(*slot.root, position, format);
}

void AdDisplay::PlaceSmall(eng::GameObject& slot, BannerPositions position, AdFormat format) {
    auto* rt = slot.getComponent<eng::RectTransform>();
    if (!rt) return;
    const glm::vec2 anchor = bannerAnchor(position);
    // With anchors and pivot on the same point, that point of the card is pinned to the same point
    // of the screen, whatever the card's size.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    // Banners sit on the screen's edge; the rectangle keeps the safe margin at the side.
    const float side = anchor.x == 0.5f ? 0.0f : (anchor.x < 0.5f ? 58.0f : -58.0f);
    // The signs point inward from the edge: an MRec at anchor {0, 0} is placed at {58, 32}, and a
    // banner at {1, 1} at {-58, 0}.
    rt->anchoredPosition = {side, format == AdFormat::MRec ? (anchor.y > 0.5f ? -32.0f : 32.0f) : 0.0f};
}

// Small cards are updated first and on their own, so they keep following their networks beneath a
// full-screen ad. The overlay then takes the first network that reports one.
void AdDisplay::lateUpdate() {
    UpdateSmall(banner_, AdFormat::Banner);
    UpdateSmall(mrec_, AdFormat::MRec);
    if (!overlay_.root) return;
    int owner = -1;
    for (int i = 0; i < 2; ++i)
        if (SimulatedAdNetwork* net = simulated(adapterAt(i)); net && net->overlayShowing()) {
            owner = i;
            break;
        }
    const bool was = overlay_.root->activeSelf();
    if (owner < 0) {
        if (was) overlay_.root->setActive(false);
        // Forgetting the owner makes CloseAd do nothing until another overlay appears.
        overlayOwner_ = -1;
        return;
    }
    SimulatedAdNetwork* net = simulated(adapterAt(owner));
    const double now = eng::Time::realtimeSinceStartup();
    // Runs once for each appearance or change of owner; filling on every update would pick a new
    // game each frame. The start time is taken here because both countdowns below are measured
    // from it.
    if (!was || owner != overlayOwner_) {
        overlayOwner_ = owner;
        shownAt_ = now;
        Fill(overlay_, PickGame());
        overlay_.root->setActive(true);
        if (eng::Text* s = source_.get()) s->setText(formatName(net->overlayFormat()) + "  -  " + net->config().source);
    }
    if (close_) close_->setActive(net->closeButtonShowing());
    if (eng::Text* t = timer_.get()) {
        const AdFormat f = net->overlayFormat();
        const bool rewarded = f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
        // Rounded up, so the count reaches 0 only when the full length has passed: with a length
        // of 15 and 3.2 seconds gone, 11.8 reads as 12.
        const int left = static_cast<int>(std::ceil(net->config().adLength - (now - shownAt_)));
        // The network's own word that the ad was watched wins over the countdown, so the text can
        // change early.
        if (rewarded) t->setText(net->overlayWatchedToEnd() || left <= 0 ? "Reward earned" : "Reward in " + std::to_string(left) + " s");
        else if (!net->closeButtonShowing()) t->setText("Close in " + std::to_string(std::max(1, static_cast<int>(std::ceil(net->config().closeButtonWait - (now - shownAt_))))) + " s");
        else t->setText("");
    }
}

} // namespace game
