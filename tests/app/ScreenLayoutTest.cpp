// Every canvas of every scene of the content, laid out on the screen shapes players have, from
// a 4:3 tablet to a 20:9 phone: two shown touch targets (or a target and the minimap) must not
// overlap or touch, a shown element must stay on the screen and inside the safe area, a touch
// target must be big enough for a finger (sideways, and upright in the layers drawn at the
// shorter side's scale), a text must fit its box and keep its letters off its neighbours, and
// what play shows at once on
// several canvases must not cover itself. Panels that play shows later (pause, results,
// dialogs, briefings) are checked as shown: every object hidden at load is shown alone, with
// its children as authored. Layout only: the scenes are loaded, never run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/kit/Minimap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UprightPlacement.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdDisplay.h"
#include "game/ads/AdSafeAreaManager.h"
#include "game/ads/AdmobNative.h"
#include "game/ads/AdsConfigManager.h"
#include "game/ads/SafeAreaLayout.h"
#include "game/core/SaveFolderFixture.h"
#include "game/menus/CoinsStoreManager.h"
#include "game/player/ButtonPulse.h"
#include "game/player/JoystickMove.h"
#include "game/player/TPUserControl.h"
#include "game/player/VirtualButton.h"

namespace {

struct ScreenShape {
    float w, h;
};
// 5:3 and 4:3 phones and tablets, 16:9 at three sizes, a 20:9 phone, a large 4:3 tablet, and
// the 20:9 phone held upright.
constexpr ScreenShape kShapes[] = {{800, 480}, {1024, 768}, {1280, 720}, {1920, 1080}, {2400, 1080}, {2732, 2048}, {1080, 2400}};
// The margin every screen keeps clear on each side, of its width and of its height.
constexpr float kSafeMargin = 0.03f;
// Rounding of the layout: a pixel either way is no fault.
constexpr float kTolerance = 1.0f;
// Touch targets keep this far apart, in canvas units (about a millimetre on a phone): targets
// that touch read as one and take each other's presses.
constexpr float kTargetGap = 8.0f;
// The height of the banner's strip at the top of the screen, in canvas units, as the menus
// draw its placeholder.
constexpr float kBannerStrip = 160.0f;
// The least width and height of a touch target, in units of the 1920 x 1080 reference (about
// 9 mm on a phone): a smaller one is missed by a thumb or taken for its neighbour.
constexpr float kLeastTarget = 120.0f;

std::string sizeName(const ScreenShape& s) {
    return std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
}

std::string rectText(const eng::ScreenRect& r) {
    std::ostringstream out;
    out << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.w) << " x " << std::lround(r.h) << ")";
    return out.str();
}

template <class T>
bool hasEnabled(const eng::GameObject& o) {
    for (const T* c : o.getComponents<T>())
        if (c->enabled()) return true;
    return false;
}

const eng::Text* shownText(const eng::GameObject& o) {
    for (const eng::Text* t : o.getComponents<eng::Text>())
        if (t->enabled() && !t->text.empty() && t->color.a > 0.0f) return t;
    return nullptr;
}

bool hasShownImage(const eng::GameObject& o) {
    for (const eng::Image* i : o.getComponents<eng::Image>())
        if (i->enabled() && i->color.a > 0.0f) return true;
    return false;
}

// What a finger aims at: buttons, sliders, the joystick and the on-screen action buttons. The
// wide touch surfaces (the camera pad, the swipe area) lie under them on purpose.
bool isTouchTarget(const eng::GameObject& o) {
    return hasEnabled<eng::Button>(o) || hasEnabled<eng::Slider>(o) || hasEnabled<game::JoystickMove>(o) ||
           hasEnabled<game::VirtualButton>(o);
}

// A slider that cannot be moved is a gauge (a timer's bar): it is drawn as a target is, but
// no finger aims at it.
bool isGauge(const eng::GameObject& o) {
    if (hasEnabled<eng::Button>(o) || hasEnabled<game::JoystickMove>(o) || hasEnabled<game::VirtualButton>(o)) return false;
    for (const eng::Slider* s : o.getComponents<eng::Slider>())
        if (s->enabled() && s->interactable) return false;
    return true;
}

bool isAncestor(const eng::GameObject* a, const eng::GameObject* b) {
    for (const eng::Transform* t = b->transform().parent(); t; t = t->parent())
        if (&t->gameObject() == a) return true;
    return false;
}

// " overlaps " or " touches " when two rects (neither inside the other's object) come closer
// than `gap` canvas units, else empty.
std::string collision(const eng::UiNode& p, const eng::UiNode& q, float gap) {
    if (isAncestor(p.object, q.object) || isAncestor(q.object, p.object)) return "";
    const float ox = std::min(p.screen.x + p.screen.w, q.screen.x + q.screen.w) - std::max(p.screen.x, q.screen.x);
    const float oy = std::min(p.screen.y + p.screen.h, q.screen.y + q.screen.h) - std::max(p.screen.y, q.screen.y);
    const float px = gap * std::min(p.scale, q.scale);
    if (ox > kTolerance && oy > kTolerance) return " overlaps ";
    if (ox > -px && oy > -px && gap > 0.0f) return " touches ";
    return "";
}

// A button that pulses to be noticed takes up its largest size every beat: it grows about its
// pivot by the pulse's scale, and must keep clear of its neighbours at that size.
eng::UiNode atFullPulse(const eng::UiNode& n) {
    const game::ButtonPulse* pulse = n.object->getComponent<game::ButtonPulse>();
    if (!pulse || !pulse->enabled() || pulse->scale <= 1.0f || !n.rect) return n;
    eng::UiNode grown = n;
    // Screen y runs down, the pivot's up.
    const glm::vec2 pivot{n.screen.x + n.screen.w * n.rect->pivot.x, n.screen.y + n.screen.h * (1.0f - n.rect->pivot.y)};
    grown.screen.x = pivot.x + (n.screen.x - pivot.x) * pulse->scale;
    grown.screen.y = pivot.y + (n.screen.y - pivot.y) * pulse->scale;
    grown.screen.w = n.screen.w * pulse->scale;
    grown.screen.h = n.screen.h * pulse->scale;
    return grown;
}

// One way the canvas can look: which objects are shown, and how to name it in a message.
// `notices`: objects that play shows over the rest of the state for a moment; they must leave
// every touch target below them uncovered.
struct ShownState {
    std::string name;
    eng::UiSystem::ShownFn shown;
    std::vector<const eng::GameObject*> notices = {};
};

// Hidden objects that play shows at once, over the screen as loaded: a dialog and the notice
// that answers a touch on it while it stays up.
struct ShownTogether {
    const char* scene;
    const char* panel;
    const char* notice;
};
constexpr ShownTogether kShownTogether[] = {
    {"PlayerSelection", "Canvas/ColorBuy", "Canvas/NotEnoughCoinsColor"}, // too few coins for the colour
    {"PlayerSelection", "Canvas/ColorBuy", "Canvas/NoVideo"},             // no video for the colour
    // A touch on a form that needs a video, over the robot's controls.
    {"GamePlayDolphin", "Canvas/Controls/RobotPanel/RobotControls", "Canvas/Toasts/NoVideo"},
    {"GamePlayDolphin", "Canvas/Controls/RobotPanel/RobotControls", "Canvas/Toasts/Unlocked"},
    // A level's loading screen adds the tip of its mode to the one it always shows.
    {"LevelSelection", "Canvas/LoadingScreen", "Canvas/LoadingScreen/WarTips"},
    {"LevelSelection", "Canvas/LoadingScreen", "Canvas/LoadingScreen/CareerTips"},
};

// Panels that play shows together with the adaptive banner (the ad's medium rectangle in its
// default lower-left slot): a level's end, the pause menu. Their cards must leave the slot free.
constexpr const char* kShownWithTheAdaptiveBanner[] = {"Canvas/Panels/LevelFailed", "Canvas/Panels/LevelComplete",
                                                       "Canvas/Panels/FinalComplete", "Canvas/Panels/PauseMenu"};

struct Checked {
    std::vector<std::string> faults;
    int elements = 0; // shown elements checked, so that a scene that shows nothing is noticed
    std::set<const eng::GameObject*> undersized; // targets too small for a finger, named once
};

class CanvasChecker {
public:
    CanvasChecker(eng::Canvas& canvas, const std::string& scene, Checked& out) : canvas_(canvas), scene_(scene), out_(out) {
        for (eng::Minimap* m : eng::GameObject::findObjectsOfType<eng::Minimap>(true))
            if (m->frame) mapFrames_.insert(m->frame.get());
        // The banner's own place sits at the screen's edge: the safe area is kept clear for it.
        for (const game::AdSafeAreaManager* m : eng::GameObject::findObjectsOfType<game::AdSafeAreaManager>(true))
            if (m->adSpaceUI) bannerPlaces_.insert(m->adSpaceUI.get());
        for (const game::AdsConfigManager* m : eng::GameObject::findObjectsOfType<game::AdsConfigManager>(true))
            if (m->bannerBg) bannerPlaces_.insert(m->bannerBg.get());
        // The dolphin button pulses while the robot stands in water, with the other transform
        // buttons hidden round it.
        for (const game::TPUserControl* c : eng::GameObject::findObjectsOfType<game::TPUserControl>(true))
            if (const eng::GameObject* dolphin = c->Transform_To_DolphinButton.get())
                for (const auto& b : c->TransformBtns)
                    if (b) hiddenWhilePulsing_[dolphin].insert(b.get());
    }

    // The two targets as close as play brings them: a pulsing one at its largest, unless the
    // other is hidden while it pulses.
    std::pair<eng::UiNode, eng::UiNode> closest(const eng::UiNode& p, const eng::UiNode& q) const {
        auto apart = [this](const eng::UiNode& a, const eng::UiNode& b) {
            const auto hidden = hiddenWhilePulsing_.find(a.object);
            return hidden != hiddenWhilePulsing_.end() && hidden->second.count(b.object);
        };
        return {apart(p, q) ? p : atFullPulse(p), apart(q, p) ? q : atFullPulse(q)};
    }

    // The states of this canvas: as loaded, as loaded without the panels that cover it, and
    // every object hidden at load shown alone.
    std::vector<ShownState> states(glm::vec2 screen) {
        std::vector<ShownState> list{loaded()};
        ShownState play = played(screen);
        const eng::UiSystem::ShownFn inPlay = play.shown;
        if (!play.name.empty()) list.push_back(std::move(play));
        collectHidden(canvas_.gameObject(), list);
        addShownTogether(list, inPlay);
        return list;
    }

    static ShownState loaded() {
        return {"as loaded", [](const eng::GameObject& o) { return o.activeSelf(); }};
    }

    // As loaded, with the panels that cover the canvas at load (a briefing) closed; unnamed when
    // nothing covers it.
    ShownState played(glm::vec2 screen) {
        std::set<const eng::GameObject*> covering;
        for (const eng::UiNode& n : ui().layoutCanvasAs(canvas_, screen, loaded().shown))
            if (isBlocker(n, screen)) covering.insert(panelOf(n.object));
        if (covering.empty()) return {"", loaded().shown};
        std::string names;
        for (const eng::GameObject* c : covering) names += (names.empty() ? "" : ", ") + c->path();
        return {"with " + names + " closed", [covering](const eng::GameObject& o) { return o.activeSelf() && !covering.count(&o); }};
    }

    // The widgets of the canvas as play shows it: the shown elements with no shown element
    // above them (a bar, a button, a label of its own), backdrops left out.
    std::vector<eng::UiNode> widgets(const ScreenShape& shape) {
        const std::vector<eng::UiNode> nodes = ui().layoutCanvasAs(canvas_, {shape.w, shape.h}, played({shape.w, shape.h}).shown);
        std::set<const eng::GameObject*> shownSoFar;
        std::vector<eng::UiNode> out;
        for (const eng::UiNode& n : nodes) {
            if (!isShown(n, shape)) continue;
            bool under = false;
            for (const eng::GameObject* o : shownSoFar)
                if (isAncestor(o, n.object)) under = true;
            shownSoFar.insert(n.object);
            if (!under && !isBackdrop(n, shape)) out.push_back(n);
        }
        return out;
    }

    bool isShown(const eng::UiNode& n, const ScreenShape&) const {
        if (n.alpha <= 0.0f || n.screen.w <= 0.0f || n.screen.h <= 0.0f) return false;
        return shownText(*n.object) || isTouchTarget(*n.object) || mapFrames_.count(n.object) || hasShownImage(*n.object);
    }

    // Backdrops, dims and strips span the screen one way and may run to its edges.
    static bool isBackdrop(const eng::UiNode& n, const ScreenShape& shape) {
        return !shownText(*n.object) && !isTouchTarget(*n.object) &&
               (n.screen.w >= shape.w - kTolerance || n.screen.h >= shape.h - kTolerance);
    }

    void check(const ShownState& state, const ScreenShape& shape, eng::ScreenRect safe, const std::string& profile) {
        const glm::vec2 screen{shape.w, shape.h};
        const std::vector<eng::UiNode> nodes = ui().layoutCanvasAs(canvas_, screen, state.shown);
        auto where = [&](const eng::GameObject* o) {
            return "at " + sizeName(shape) + profile + ", " + scene_ + " " + state.name + ": " + o->path();
        };
        // Touch targets under a full-screen blocker cannot be reached; only those above the
        // top-most one can collide.
        std::size_t firstReachable = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (isBlocker(nodes[i], screen)) firstReachable = i + 1;
        std::vector<const eng::UiNode*> targets;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const eng::UiNode& n = nodes[i];
            if (!isShown(n, shape)) continue;
            const eng::Text* text = shownText(*n.object);
            ++out_.elements;
            if ((isTouchTarget(*n.object) || mapFrames_.count(n.object)) && i >= firstReachable) targets.push_back(&n);
            // Sideways every target is measured in reference units; held upright, those of a
            // layer drawn at the shorter side's scale in units of that scale.
            if (isTouchTarget(*n.object) && !isGauge(*n.object)) {
                if (shape.w >= shape.h) checkTargetSize(n, canvas_.scaleFactor(screen), where(n.object));
                else if (inUprightLayer(*n.object)) checkTargetSize(n, shape.w / shorterReference(), where(n.object));
            }
            if (!isBackdrop(n, shape)) {
                const eng::ScreenRect& r = n.screen;
                if (r.x < -kTolerance || r.y < -kTolerance || r.x + r.w > shape.w + kTolerance || r.y + r.h > shape.h + kTolerance)
                    fault(where(n.object) + " leaves the screen: " + rectText(r));
                else if (!inBannerPlace(n.object) && (r.x < safe.x - kTolerance || r.y < safe.y - kTolerance || r.x + r.w > safe.x + safe.w + kTolerance ||
                         r.y + r.h > safe.y + safe.h + kTolerance))
                    fault(where(n.object) + " leaves the safe area " + rectText(safe) + ": " + rectText(r));
            }
            if (text) checkText(*text, n, where(n.object));
        }
        for (const eng::GameObject* notice : state.notices)
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                const eng::UiNode& n = nodes[i];
                if (n.object != notice && !isAncestor(notice, n.object)) continue;
                if (!isShown(n, shape)) continue;
                for (const eng::UiNode* t : targets)
                    if (t < &n && !isAncestor(notice, t->object) && !collision(n, *t, 0.0f).empty())
                        fault(where(n.object) + " " + rectText(n.screen) + " covers " + t->object->path() + " " + rectText(t->screen));
            }
        for (std::size_t a = 0; a < targets.size(); ++a)
            for (std::size_t b = a + 1; b < targets.size(); ++b) {
                const auto [p, q] = closest(*targets[a], *targets[b]);
                if (std::string how = collision(p, q, kTargetGap); !how.empty())
                    fault(where(p.object) + " " + rectText(p.screen) + how + q.object->path() + " " + rectText(q.screen));
            }
        checkTextsAgainstNeighbours(nodes, shape, where);
    }

    // Where a text's letters are drawn inside its box.
    static eng::ScreenRect inkOf(const eng::Text& text, const eng::UiNode& n) {
        const float size = std::max(1.0f, text.fontSize * n.scale);
        const eng::TextBlock b = eng::layoutText(text.text, size, text.bold, std::max(n.screen.w, size));
        const float total = b.lineHeight * static_cast<float>(b.lines.size());
        const float y = n.screen.y + (n.screen.h - total) * text.verticalAlign() + (b.lineHeight - size) * 0.5f;
        return {n.screen.x + (n.screen.w - b.widest) * text.horizontalAlign(), y, b.widest, b.inkHeight(size)};
    }

    // Inside one shown element (a card, a bar, a button), a text's letters must not run into
    // the element's other parts: another text's letters, an icon, a button.
    template <class Where>
    void checkTextsAgainstNeighbours(const std::vector<eng::UiNode>& nodes, const ScreenShape& shape, Where&& where) {
        std::vector<const eng::UiNode*> shown;
        for (const eng::UiNode& n : nodes)
            if (isShown(n, shape) && !isBackdrop(n, shape)) shown.push_back(&n);
        auto holder = [&](const eng::UiNode* n) -> const eng::GameObject* {
            const eng::GameObject* best = nullptr;
            for (const eng::UiNode* m : shown)
                if (m != n && isAncestor(m->object, n->object) && (!best || isAncestor(best, m->object))) best = m->object;
            return best;
        };
        std::map<const eng::GameObject*, std::vector<const eng::UiNode*>> groups;
        std::vector<const eng::UiNode*> loose; // texts on no shown element of their own
        for (const eng::UiNode* n : shown) {
            if (const eng::GameObject* h = holder(n)) groups[h].push_back(n);
            else if (shownText(*n->object)) loose.push_back(n);
        }
        // Texts standing on the screen itself (a loading screen's lines) must keep their
        // letters off each other as well.
        for (std::size_t a = 0; a < loose.size(); ++a)
            for (std::size_t b = a + 1; b < loose.size(); ++b) {
                const eng::Text* ta = shownText(*loose[a]->object);
                const eng::Text* tb = shownText(*loose[b]->object);
                const eng::ScreenRect ia = inkOf(*ta, *loose[a]), ib = inkOf(*tb, *loose[b]);
                const float ox = std::min(ia.x + ia.w, ib.x + ib.w) - std::max(ia.x, ib.x);
                const float oy = std::min(ia.y + ia.h, ib.y + ib.h) - std::max(ia.y, ib.y);
                const float slack = 0.2f * std::min(ta->fontSize, tb->fontSize) * std::min(loose[a]->scale, loose[b]->scale);
                if (ox > slack && oy > slack)
                    fault(where(loose[a]->object) + ": the text \"" + ta->text + "\" " + rectText(ia) + " runs into the text \"" + tb->text +
                          "\" of " + loose[b]->object->path() + " " + rectText(ib));
            }
        for (const auto& [h, parts] : groups)
            for (const eng::UiNode* t : parts) {
                const eng::Text* text = shownText(*t->object);
                if (!text) continue;
                const eng::ScreenRect ink = inkOf(*text, *t);
                for (const eng::UiNode* o : parts) {
                    if (o == t || isAncestor(o->object, t->object) || isAncestor(t->object, o->object)) continue;
                    const eng::Text* other = shownText(*o->object);
                    if (other && o < t) continue; // each pair of texts once
                    const eng::ScreenRect r = other ? inkOf(*other, *o) : o->screen;
                    const float ox = std::min(ink.x + ink.w, r.x + r.w) - std::max(ink.x, r.x);
                    const float oy = std::min(ink.y + ink.h, r.y + r.h) - std::max(ink.y, r.y);
                    // A text drawn on a plate (a bar, a badge, a ring round a button) sits
                    // inside it; one that runs over the plate's edge is a fault. Letters are
                    // measured from the ascent to the descent, so lines of capitals may come a
                    // fifth of their size closer.
                    const bool inside = ink.x >= r.x - kTolerance && ink.y >= r.y - kTolerance && ink.x + ink.w <= r.x + r.w + kTolerance &&
                                        ink.y + ink.h <= r.y + r.h + kTolerance;
                    const float slack = other ? 0.2f * std::min(text->fontSize, other->fontSize) * std::min(t->scale, o->scale) : kTolerance;
                    if (ox > slack && oy > slack && (other || !inside))
                        fault(where(t->object) + ": the text \"" + text->text + "\" " + rectText(ink) + " runs into " + o->object->path() + " " +
                              rectText(r));
                }
            }
    }

private:
    static eng::UiSystem& ui() { return eng::UiSystem::get(); }

    void fault(std::string text) { out_.faults.push_back(std::move(text)); }

    bool inBannerPlace(const eng::GameObject* o) const {
        for (const eng::GameObject* b : bannerPlaces_)
            if (o == b || isAncestor(b, o)) return true;
        return false;
    }

    // Each target too small for a finger is named once per scene, at the first shape and
    // state that shows it so: its size is the same in reference units wherever it is shown.
    void checkTargetSize(const eng::UiNode& n, float perUnit, const std::string& where) {
        const float w = n.screen.w / perUnit, h = n.screen.h / perUnit;
        if (w >= kLeastTarget - kTolerance && h >= kLeastTarget - kTolerance) return;
        if (!out_.undersized.insert(n.object).second) return;
        std::ostringstream out;
        out << where << " is " << std::lround(w) << " x " << std::lround(h) << " reference units, under the " << kLeastTarget
            << " x " << kLeastTarget << " a finger needs";
        fault(out.str());
    }

    float shorterReference() const { return std::min(canvas_.referenceResolution.x, canvas_.referenceResolution.y); }

    static bool inUprightLayer(const eng::GameObject& o) {
        for (const eng::Transform* t = &o.transform(); t; t = t->parent())
            if (const auto* s = t->gameObject().getComponent<game::SafeAreaLayout>(); s && s->upright) return true;
        return false;
    }

    void checkText(const eng::Text& text, const eng::UiNode& n, const std::string& where) {
        const float size = std::max(1.0f, text.fontSize * n.scale);
        const eng::TextBlock block = eng::layoutText(text.text, size, text.bold, std::max(n.screen.w, size));
        const bool fits = !block.brokeWord && block.widest <= n.screen.w + kTolerance && block.inkHeight(size) <= n.screen.h + kTolerance;
        if (fits) return;
        std::ostringstream out;
        out << where << ": the text \"" << text.text << "\" does not fit its box " << rectText(n.screen) << " (" << block.lines.size()
            << " line(s), " << std::lround(block.widest) << " x " << std::lround(block.inkHeight(size)) << " px"
            << (block.brokeWord ? ", a word cut in two" : "") << ")";
        fault(out.str());
    }

    // A full-screen graphic that takes touches: whatever is drawn before it is out of reach.
    static bool isBlocker(const eng::UiNode& n, glm::vec2 screen) {
        if (!n.blocksRaycasts || n.alpha <= 0.0f) return false;
        bool catches = false;
        for (const eng::Graphic* g : n.object->getComponents<eng::Graphic>())
            if (g->enabled() && g->raycastTarget) catches = true;
        return catches && n.screen.x <= kTolerance && n.screen.y <= kTolerance && n.screen.w >= screen.x - kTolerance &&
               n.screen.h >= screen.y - kTolerance;
    }

    // The panel a blocker belongs to: a dim with nothing inside it dims its parent's dialog.
    const eng::GameObject* panelOf(const eng::GameObject* blocker) const {
        const eng::Transform* parent = blocker->transform().parent();
        if (blocker->transform().children().empty() && parent && &parent->gameObject() != &canvas_.gameObject())
            return &parent->gameObject();
        return blocker;
    }

    // Every object below the canvas that is hidden at load becomes a state of its own: shown,
    // with its ancestors shown and its children as authored, everything else hidden. The
    // minimap stays on the screen whatever play shows beside it, so it is shown with every
    // hidden object that is not part of another hidden panel (those lie over a dim).
    void collectHidden(eng::GameObject& object, std::vector<ShownState>& list, bool insideHidden = false) {
        for (eng::GameObject* child : object.transform().children()) {
            const bool hidden = !child->activeSelf();
            if (hidden) {
                const eng::GameObject* root = child;
                std::set<const eng::GameObject*> maps;
                if (!insideHidden) maps = mapFrames_;
                list.push_back({"with " + child->path() + " shown", [root, maps](const eng::GameObject& o) {
                                    if (&o == root || isAncestor(&o, root)) return true;
                                    if (isAncestor(root, &o)) return o.activeSelf();
                                    for (const eng::GameObject* m : maps)
                                        if (&o == m || isAncestor(&o, m) || isAncestor(m, &o)) return o.activeSelf();
                                    return false;
                                }});
            }
            collectHidden(*child, list, insideHidden || hidden);
        }
    }

    // The dialogs and notices of kShownTogether that lie on this canvas, each pair shown over
    // the canvas as play shows it.
    void addShownTogether(std::vector<ShownState>& list, const eng::UiSystem::ShownFn& inPlay) {
        for (const ShownTogether& t : kShownTogether) {
            if (scene_ != t.scene) continue;
            const eng::GameObject* panel = eng::GameObject::findByPath(t.panel, true);
            const eng::GameObject* notice = eng::GameObject::findByPath(t.notice, true);
            if (!panel || !notice) {
                fault(scene_ + ": " + t.panel + " or " + t.notice + ", shown together by play, is missing");
                continue;
            }
            if (!isAncestor(&canvas_.gameObject(), panel) || !isAncestor(&canvas_.gameObject(), notice)) continue;
            // Over the screen as play shows it (a briefing that covers the level at load closed).
            list.push_back({"with " + std::string(t.panel) + " and " + t.notice + " shown", [panel, notice, inPlay](const eng::GameObject& o) {
                                for (const eng::GameObject* root : {panel, notice})
                                    if (&o == root || isAncestor(&o, root)) return true;
                                return inPlay(o);
                            }, {notice}});
        }
    }

    eng::Canvas& canvas_;
    std::string scene_;
    Checked& out_;
    std::set<const eng::GameObject*> mapFrames_;
    std::set<const eng::GameObject*> bannerPlaces_;
    std::map<const eng::GameObject*, std::set<const eng::GameObject*>> hiddenWhilePulsing_;
};

// The build index of the first scene that creates the banner's strip.
int firstSceneWithStrip() {
    static const int first = [] {
        for (const std::string& scene : eng::Project::buildList()) {
            eng::World world;
            const int index = eng::Project::buildIndexOf(scene);
            if (eng::SceneManager::loadSceneFile(eng::Project::sceneFile(scene).string(), scene, index) &&
                !eng::GameObject::findObjectsOfType<game::AdSafeAreaManager>(true).empty())
                return index;
        }
        return std::numeric_limits<int>::max();
    }();
    return first;
}

std::vector<std::string> contentScenes() {
    eng::Project::load();
    std::vector<std::string> scenes = eng::Project::buildList();
    scenes.insert(scenes.end(), eng::Project::developerScenes().begin(), eng::Project::developerScenes().end());
    return scenes;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class ScreenLayout : public game::test::SaveFolderTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The ad display is built by the ad services at run time, outside every scene: it is put
    // into the world here, with its rectangle where the adapter places it by default.
    template <class Fit>
    static void checkCardsBesideTheAdaptiveBanner(const std::string& scene, const std::vector<game::SafeAreaProfile>& profiles,
                                                  const Fit& fitSafeLayers, Checked& checked) {
        std::vector<const eng::GameObject*> cards;
        for (const char* panel : kShownWithTheAdaptiveBanner)
            if (const eng::GameObject* card = eng::GameObject::findByPath(std::string(panel) + "/Card", true)) cards.push_back(card);
        if (cards.empty()) return;
        eng::GameObject* services = eng::GameObject::create("AdsProbe");
        services->addComponent<game::AdDisplay>()->awake();
        eng::GameObject* slot = eng::GameObject::findByPath("AdsProbe/AdCanvas/MRec", true);
        eng::Canvas* adCanvas = eng::GameObject::findByPath("AdsProbe/AdCanvas", true)->getComponent<eng::Canvas>();
        ASSERT_TRUE(slot && adCanvas);
        game::AdDisplay::PlaceSmall(*slot, game::BannerPositions::BottomLeft, game::AdFormat::MRec);
        // Each card laid out as play shows it: its panel open, the rest as loaded.
        auto layOut = [](eng::Canvas& canvas, glm::vec2 screen, const eng::GameObject* shownObject) {
            for (const eng::UiNode& n : eng::UiSystem::get().layoutCanvasAs(canvas, screen, [shownObject](const eng::GameObject& o) {
                     return &o == shownObject || isAncestor(&o, shownObject) || o.activeSelf();
                 }))
                if (n.object == shownObject) return n;
            return eng::UiNode{};
        };
        for (game::SafeAreaProfile profile : profiles) {
            game::SafeAreaLayout::Sim = profile;
            for (const ScreenShape& shape : kShapes) {
                fitSafeLayers(shape);
                const glm::vec2 screen{shape.w, shape.h};
                const eng::UiNode ad = layOut(*adCanvas, screen, slot);
                for (const eng::GameObject* card : cards) {
                    eng::Canvas* canvas = card->getComponentInParent<eng::Canvas>();
                    const eng::UiNode shown = layOut(*canvas, screen, card);
                    if (!ad.object || !shown.object) continue;
                    if (const std::string how = collision(shown, ad, 0.0f); !how.empty())
                        checked.faults.push_back("at " + sizeName(shape) + ", " + scene + ": the adaptive banner " + rectText(ad.screen) +
                                                 " covers " + card->path() + " " + rectText(shown.screen));
                }
            }
        }
        game::SafeAreaLayout::Sim = game::SafeAreaProfile::None;
    }

    void TearDown() override {
        game::SafeAreaLayout::Sim = game::SafeAreaProfile::None;
        SaveFolderTest::TearDown();
    }
};

TEST_P(ScreenLayout, HoldsOnEveryScreenShape) {
    ASSERT_TRUE(eng::TextMetrics::get().loaded()) << "the UI font is needed to measure the texts";
    const std::string& scene = GetParam();
    eng::World world;
    ASSERT_TRUE(eng::SceneManager::loadSceneFile(eng::Project::sceneFile(scene).string(), scene, eng::Project::buildIndexOf(scene)));
    // A native ad waits out of sight until it fills, then moves into its slot: it is checked
    // there, as play shows it (its slot is hidden at load, so it is shown with its panel).
    for (game::AdmobNative* native : eng::GameObject::findObjectsOfType<game::AdmobNative>(true))
        if (eng::GameObject* slot = native->adParent.get()) native->gameObject().transform().setParent(&slot->transform(), false);
    // The banner's strip, once the menus have shown it, lives on into every scene a player
    // goes to after them: those screens are checked with the strip kept clear (online) and
    // without it (offline from the start). What comes before it (the first start's screens)
    // and the developer scenes, opened alone, never have it.
    std::vector<game::SafeAreaProfile> profiles{game::SafeAreaProfile::None};
    const int index = eng::Project::buildIndexOf(scene);
    if (index >= 0 && index >= firstSceneWithStrip()) profiles.push_back(game::SafeAreaProfile::AdSpace_Top);
    float strip = kBannerStrip;
    for (const game::SafeAreaLayout* s : eng::GameObject::findObjectsOfType<game::SafeAreaLayout>(true)) strip = std::max(strip, s->adSpace);

    std::vector<eng::Canvas*> roots;
    for (eng::Canvas* c : eng::GameObject::findObjectsOfType<eng::Canvas>(true)) {
        const eng::Transform* parent = c->transform().parent();
        if (!parent || !parent->gameObject().getComponentInParent<eng::Canvas>()) roots.push_back(c);
    }
    // The safe layers fit themselves to the screen and the profile, as they do every frame.
    const auto fitSafeLayers = [](const ScreenShape& shape) {
        eng::UiSystem::get().setScreenSize({shape.w, shape.h});
        for (game::SafeAreaLayout* s : eng::GameObject::findObjectsOfType<game::SafeAreaLayout>(true)) s->Apply();
        for (eng::UprightPlacement* p : eng::GameObject::findObjectsOfType<eng::UprightPlacement>(true)) p->Apply();
    };
    Checked checked;
    for (game::SafeAreaProfile profile : profiles) {
        game::SafeAreaLayout::Sim = profile;
        const std::string profileName = profile == game::SafeAreaProfile::AdSpace_Top ? " with the banner strip" : "";
        for (eng::Canvas* canvas : roots) {
            CanvasChecker checker(*canvas, scene, checked);
            for (const ScreenShape& shape : kShapes) {
                fitSafeLayers(shape);
                // Held upright, the margin at the top and the bottom is of the screen's width: the
                // landscape layouts keep their distances from the edges in canvas units.
                const float my = std::min(shape.w, shape.h) * kSafeMargin;
                eng::ScreenRect safe{shape.w * kSafeMargin, my, shape.w * (1 - 2 * kSafeMargin), shape.h - 2 * my};
                if (profile == game::SafeAreaProfile::AdSpace_Top) {
                    const float top = strip * canvas->scaleFactor({shape.w, shape.h});
                    safe.h -= std::max(0.0f, top - safe.y);
                    safe.y = std::max(safe.y, top);
                }
                for (const ShownState& state : checker.states({shape.w, shape.h})) checker.check(state, shape, safe, profileName);
            }
        }
    }
    // What play shows at once across the canvases: the scene's own canvases as play shows
    // them, and beside them each canvas held by an object of the scene (a level's briefing:
    // play shows one level's at a time). Their widgets (bars, labels, buttons, the map) must not
    // cover one another, with the banner's strip kept clear as without it: the layers under the
    // strip move down, those that hang from the screen's middle or bottom stay.
    for (game::SafeAreaProfile profile : profiles)
    for (const ScreenShape& shape : kShapes) {
        game::SafeAreaLayout::Sim = profile;
        const std::string profileName = profile == game::SafeAreaProfile::AdSpace_Top ? " with the banner strip" : "";
        fitSafeLayers(shape);
        std::vector<eng::UiNode> base;
        std::vector<std::vector<eng::UiNode>> later;
        for (eng::Canvas* canvas : roots) {
            CanvasChecker checker(*canvas, scene, checked);
            std::vector<eng::UiNode> w = checker.widgets(shape);
            if (!canvas->transform().parent()) base.insert(base.end(), w.begin(), w.end());
            else later.push_back(std::move(w));
        }
        auto compare = [&](const std::vector<eng::UiNode>& a, const std::vector<eng::UiNode>& b, bool same) {
            for (std::size_t i = 0; i < a.size(); ++i)
                for (std::size_t j = same ? i + 1 : 0; j < b.size(); ++j)
                    if (std::string how = collision(a[i], b[j], 0.0f); !how.empty())
                        checked.faults.push_back("at " + sizeName(shape) + profileName + ", " + scene + " as play shows it: " + a[i].object->path() + " " +
                                                 rectText(a[i].screen) + how + b[j].object->path() + " " + rectText(b[j].screen));
        };
        compare(base, base, true);
        for (const auto& w : later) {
            compare(w, base, false);
            compare(w, w, true);
        }
    }
    game::SafeAreaLayout::Sim = game::SafeAreaProfile::None;
    checkCardsBesideTheAdaptiveBanner(scene, profiles, fitSafeLayers, checked);
    if (!roots.empty()) {
        EXPECT_GT(checked.elements, 0) << scene << " has canvases but shows nothing on them";
    }
    for (const std::string& f : checked.faults) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ScreenLayout, ::testing::ValuesIn(contentScenes()), testName);

} // namespace

namespace {

// The level selection's screen as loaded, laid out on a screen shape with a chosen set of
// objects shown.
class LevelSelectionScreen : public game::test::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        eng::Project::load();
        world_.emplace();
        const std::string scene = "LevelSelection";
        ASSERT_TRUE(eng::SceneManager::loadSceneFile(eng::Project::sceneFile(scene).string(), scene, eng::Project::buildIndexOf(scene)));
    }
    void TearDown() override {
        world_.reset();
        SaveFolderTest::TearDown();
    }
    static std::vector<eng::UiNode> layout(eng::Canvas& canvas, const ScreenShape& shape, const eng::UiSystem::ShownFn& shown) {
        eng::UiSystem::get().setScreenSize({shape.w, shape.h});
        for (game::SafeAreaLayout* s : eng::GameObject::findObjectsOfType<game::SafeAreaLayout>(true)) s->Apply();
        return eng::UiSystem::get().layoutCanvasAs(canvas, {shape.w, shape.h}, shown);
    }

private:
    std::optional<eng::World> world_;
};

// The level selection's bottom row holds the two coin buttons, the native ad's slot and the coin
// offer side by side: once the ad fills, its panel must cover none of them (the offer is drawn
// over it and would hide its INSTALL button).
class NativeAdSlot : public LevelSelectionScreen {};

TEST_F(NativeAdSlot, TheFilledNativeAdLeavesTheCoinButtonsAndTheOfferUncovered) {
    eng::GameObject* slot = eng::GameObject::findByPath("Canvas/Safe/Modes/Native", true);
    ASSERT_TRUE(slot);
    eng::Canvas* canvas = slot->getComponentInParent<eng::Canvas>();
    ASSERT_TRUE(canvas);
    const char* row[] = {"Canvas/Safe/Modes/Store", "Canvas/Safe/Modes/Spin", "Canvas/Safe/Modes/Offer"};
    for (const ScreenShape& shape : kShapes) {
        const auto nodes = layout(*canvas, shape, [slot](const eng::GameObject& o) { return &o == slot || o.activeSelf(); });
        const auto at = [&](const std::string& path) {
            for (const eng::UiNode& n : nodes)
                if (n.object && n.object->path() == path) return n;
            return eng::UiNode{};
        };
        const eng::UiNode ad = at(slot->path());
        ASSERT_TRUE(ad.object) << sizeName(shape);
        for (const char* path : row) {
            const eng::UiNode other = at(path);
            ASSERT_TRUE(other.object) << path;
            EXPECT_EQ(collision(ad, other, 0.0f), "") << "at " << sizeName(shape) << " the native ad " << rectText(ad.screen) << " and " << path << " "
                                                       << rectText(other.screen);
        }
    }
}

// The coin store's no-video notice comes up for 2 s right after a touch on WATCH: it must lie in
// the store's card without covering anything of it (the title, the balance, the close button,
// the packs and their counts), on every screen shape.
class CoinStoreNotice : public LevelSelectionScreen {};

TEST_F(CoinStoreNotice, TheNoVideoNoticeCoversNothingOfTheStore) {
    const auto* store = eng::GameObject::findByPath("Canvas/CoinStore", true);
    const auto* card = eng::GameObject::findByPath("Canvas/CoinStore/Card", true);
    ASSERT_TRUE(store && card);
    const auto* manager = card->getComponent<game::CoinsStoreManager>();
    ASSERT_TRUE(manager && manager->NoVideoPanel);
    const eng::GameObject* notice = manager->NoVideoPanel.get();
    eng::Canvas* canvas = card->getComponentInParent<eng::Canvas>();
    ASSERT_TRUE(canvas);
    for (const ScreenShape& shape : kShapes) {
        if (shape.h > shape.w) continue; // the menus are played held sideways
        // The store as a touch on WATCH leaves it: open, with its notice up.
        const auto nodes = layout(*canvas, shape, [&](const eng::GameObject& o) {
            if (&o == store || &o == notice || isAncestor(&o, store) || isAncestor(&o, notice)) return true;
            return o.activeSelf();
        });
        const eng::UiNode* shown = nullptr;
        for (const eng::UiNode& n : nodes)
            if (n.object == notice) shown = &n;
        ASSERT_TRUE(shown) << sizeName(shape);
        for (const eng::UiNode& n : nodes) {
            if (!n.object || n.object == card || n.object == notice || isAncestor(notice, n.object) || !isAncestor(card, n.object)) continue;
            if (!shownText(*n.object) && !hasShownImage(*n.object) && !isTouchTarget(*n.object)) continue;
            EXPECT_EQ(collision(*shown, n, 0.0f), "") << "at " << sizeName(shape) << " the no-video notice " << rectText(shown->screen) << " covers "
                                                      << n.object->path() << " " << rectText(n.screen);
        }
    }
}

} // namespace
