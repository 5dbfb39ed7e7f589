/*
 * Flattens the object tree of each root canvas into a back-to-front list of screen rectangles,
 * then resolves pointers by reading that list from its end. Hit tests lay everything out afresh
 * first, so they see the objects as they stand at that moment. A press is tied in pointers_ to the
 * object that took it; drags and the release go to that object wherever the pointer has moved, and
 * a click also needs the release to land on it. The map entry is dropped before release handlers
 * run.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Pointer id the tap helper uses, far from real finger ids and the mouse.
constexpr int kTapPointer = -1000;
// An object's accumulated scale at or below this is shrunk away: no pixel of it is drawn.
constexpr float kCollapsedScale = 1e-6f;

// One enabled raycast graphic is enough. An object without one lets the point through to whatever
// was drawn beneath it.
bool hasRaycastGraphic(const GameObject& object) {
    for (const Graphic* g : object.getComponents<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

// Disabled components do not count, so handlerAt climbs past an object whose handlers are all
// switched off.
bool isHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && (dynamic_cast<const PointerHandler*>(c.get()) || dynamic_cast<const Clickable*>(c.get())))
            return true;
    return false;
}

// Whether a component is enabled is asked just before its call, so one that an earlier handler
// switched off is skipped. A component added during the round waits for the next event.
template <class Fn>
void forEachHandler(GameObject& object, Fn&& fn) {
    // Copy the list: a handler may add or remove components of its object.
    std::vector<Component*> comps;
    for (const auto& c : object.components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c)) fn(*h);
}

} // namespace

UiSystem& UiSystem::get() { return World::current().extension<UiSystem>(); }

// Both axes must be positive and finite, otherwise the previous size stays; scale and layout
// divide and multiply by it.
void UiSystem::setScreenSize(glm::vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0 && std::isfinite(pixels.x) && std::isfinite(pixels.y)) screen_ = pixels;
}

// The result refers to nodes_, which the next layout or hit test clears and refills, so a caller
// that needs it longer must copy it.
const std::vector<UiNode>& UiSystem::computeScreenRects(glm::vec2 screenSize) {
    nodes_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::enabled()) {
        const Transform* parent = c->transform().parent();
        if (parent && parent->gameObject().getComponentInParent<Canvas>()) continue; // nested: laid out with its root
        roots.push_back(c);
    }
    // A stable sort keeps canvases of equal sortOrder in the order Canvas::enabled() gave them,
    // the later one drawn on top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    const LayoutPass pass{&nodes_, nullptr, true, screenSize.y};
    for (Canvas* canvas : roots) {
        const float scale = canvas->scaleFactor(screenSize);
        // Layout runs in canvas units and is multiplied back at the end: a 1920x1080 screen at
        // scale 0.5 is a canvas of 3840x2160 units.
        const glm::vec2 canvasSize = screenSize / scale;
        layoutTree(pass, canvas->gameObject(), {0.0f, 0.0f}, canvasSize, {1.0f, 1.0f}, {0.0f, 0.0f}, 1.0f, true, canvas, scale);
    }
    return nodes_;
}

std::vector<UiNode> UiSystem::layoutCanvasAs(Canvas& canvas, glm::vec2 screenSize, const ShownFn& shown) {
    std::vector<UiNode> out;
    const float scale = canvas.scaleFactor(screenSize);
    const LayoutPass pass{&out, &shown, false, screenSize.y};
    layoutTree(pass, canvas.gameObject(), {0.0f, 0.0f}, screenSize / scale, {1.0f, 1.0f}, {0.0f, 0.0f}, 1.0f,
               true, &canvas, scale);
    return out;
}

// Adds an object before its children and siblings in order, which is what makes the list a drawing
// order. Rectangles go down the tree unscaled, in canvas units, while mapScale and mapOffset carry
// the scaling gathered so far; the two meet only when the corners are computed.
void UiSystem::layoutTree(const LayoutPass& pass, GameObject& object, glm::vec2 parentMin, glm::vec2 parentSize, glm::vec2 mapScale,
                          glm::vec2 mapOffset, float alpha, bool blocks, const Canvas* canvas, float canvasScale) {
    const bool isCanvasRoot = &canvas->gameObject() == &object;
    // Returning here drops the whole subtree. With a `shown` filter the canvas's own object is
    // exempt, without one its active flag counts too.
    if (pass.shown ? !isCanvasRoot && !(*pass.shown)(object) : !object.activeInHierarchy()) return;
    RectTransform* rt = object.getComponent<RectTransform>();
    glm::vec2 rmin = parentMin, size = parentSize, pivotPos = parentMin + parentSize * 0.5f;
    if (rt && !isCanvasRoot) {
        // With a parent 1000 wide starting at 0, anchors and pivot at 0.5, sizeDelta 200 and
        // anchoredPosition 50, the pivot lands on 550 and the rectangle spans 450 to 650. With
        // anchors 0 and 1 the size is relative to the parent: a sizeDelta of -40 gives 960.
        const glm::vec2 aMin = parentMin + rt->anchorMin * parentSize;
        const glm::vec2 aMax = parentMin + rt->anchorMax * parentSize;
        size = (aMax - aMin) + rt->sizeDelta;
        pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
        rmin = pivotPos - size * rt->pivot;
    }
    // The object's scale acts about its pivot, on it and on everything below it.
    if (!isCanvasRoot) {
        const glm::vec2 s(object.transform().localScale());
        // Scaling by s about pivot p maps x to s * x + (p - s * p): with p 100 and s 2, 100 stays
        // and 150 becomes 200. The offset needs the parent's mapScale, so it is updated before
        // mapScale is.
        mapOffset = mapScale * (pivotPos - s * pivotPos) + mapOffset;
        mapScale = mapScale * s;
    }
    for (const CanvasGroup* g : object.getComponents<CanvasGroup>()) {
        // Groups multiply, so 0.5 inside 0.5 draws at 0.25, and once a group lets touches through
        // nothing below it can block them again.
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        blocks = blocks && g->blocksRaycasts;
    }
    // A negative scale swaps these corners, so they are sorted below before width and height are
    // taken.
    const glm::vec2 c0 = mapScale * rmin + mapOffset, c1 = mapScale * (rmin + size) + mapOffset;
    UiNode node;
    node.object = &object;
    node.rect = rt;
    node.alpha = alpha;
    node.blocksRaycasts = blocks;
    node.canvas = canvas;
    node.scale = canvasScale * std::fabs(mapScale.y);
    // Canvas units grow upwards from the bottom; screen pixels grow downwards from the top.
    const float left = std::min(c0.x, c1.x) * canvasScale, right = std::max(c0.x, c1.x) * canvasScale;
    const float bottom = std::min(c0.y, c1.y) * canvasScale, top = std::max(c0.y, c1.y) * canvasScale;
    // The top edge becomes y: on a screen 1080 high, a rectangle from 900 to 1000 gets y 80 and
    // height 100.
    node.screen = ScreenRect{left, pass.screenHeight - top, right - left, top - bottom};
    if (rt && pass.store) rt->setScreenRect(node.screen);
    // A widget shrunk to nothing on either axis (and so everything below it) is not on the
    // screen: it draws nothing and takes no touches, though its rect is still kept current.
    if (std::fabs(mapScale.x) > kCollapsedScale && std::fabs(mapScale.y) > kCollapsedScale) pass.out->push_back(node);
    for (GameObject* child : object.transform().children())
        layoutTree(pass, *child, rmin, size, mapScale, mapOffset, alpha, blocks, canvas, canvasScale);
}

// The last node drawn is tested first. The first raycast graphic found ends the search even if
// nothing handles it, so a plain panel shields the buttons behind it.
GameObject* UiSystem::hitTest(glm::vec2 point) {
    computeScreenRects();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->blocksRaycasts || !it->screen.contains(point)) continue;
        if (hasRaycastGraphic(*it->object)) return it->object;
    }
    return nullptr;
}

GameObject* UiSystem::handlerAt(glm::vec2 point) {
    for (GameObject* o = hitTest(point); o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (isHandler(*o)) return o;
    return nullptr;
}

// The delta is measured from lastPosition, so this must run before the caller stores the new
// point.
PointerEvent UiSystem::eventFor(int pointerId, const Pointer& p, glm::vec2 point) const {
    PointerEvent e;
    e.pointerId = pointerId;
    e.position = point;
    e.delta = point - p.lastPosition;
    e.pressPosition = p.pressPosition;
    return e;
}

void UiSystem::pointerDown(int pointerId, glm::vec2 point) {
    if (pointers_.count(pointerId)) cancelPointer(pointerId); // a lost release: start afresh
    Pointer p;
    p.target = Ref<GameObject>(handlerAt(point));
    p.pressPosition = p.lastPosition = point;
    // Stored before the handlers run, so pressedBy already answers inside onPointerDown. A press
    // on nothing is stored as well, with an empty target.
    pointers_[pointerId] = p;
    if (GameObject* t = p.target.get()) {
        const PointerEvent e = eventFor(pointerId, p, point);
        forEachHandler(*t, [&](PointerHandler& h) { h.onPointerDown(e); });
    }
}

void UiSystem::pointerMove(int pointerId, glm::vec2 point) {
    auto it = pointers_.find(pointerId);
    // A pointer that is not pressed has no entry, so its moves are ignored.
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    if (point == p.lastPosition) return;
    const PointerEvent e = eventFor(pointerId, p, point);
    p.lastPosition = point;
    if (GameObject* t = p.target.get(); t && t->activeInHierarchy()) {
        // Brings each screenRect() up to date before the drag handlers run.
        computeScreenRects();
        forEachHandler(*t, [&](PointerHandler& h) { h.onDrag(e); });
    }
}

UiSystem::ClickObserver& UiSystem::clickObserver() {
    static ClickObserver o;
    return o;
}

void UiSystem::setClickObserver(ClickObserver observer) { clickObserver() = std::move(observer); }

void UiSystem::pointerUp(int pointerId, glm::vec2 point) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const Pointer p = it->second;
    // Erased before any handler is called, so code reached from onPointerUp already finds the
    // pointer released; the copy keeps the press data for the rest of this method.
    pointers_.erase(it);
    GameObject* t = p.target.get();
    if (!t) return;
    const PointerEvent e = eventFor(pointerId, p, point);
    forEachHandler(*t, [&](PointerHandler& h) { h.onPointerUp(e); });
    // A click is a release over the object that took the press.
    if (!p.target || handlerAt(point) != p.target.get()) return;
    std::vector<Component*> comps;
    bool clickable = false;
    for (const auto& c : t->components()) {
        comps.push_back(c.get());
        clickable = clickable || (c->isActiveAndEnabled() && dynamic_cast<Clickable*>(c.get()));
    }
    // Told once per click, however many Clickable components the object has.
    if (clickable && clickObserver()) clickObserver()(*t);
    const Ref<GameObject> target = p.target;
    for (Component* c : comps) {
        if (!target) break; // a click that destroyed its own object
        if (!c->isActiveAndEnabled()) continue;
        if (auto* clickable = dynamic_cast<Clickable*>(c)) clickable->onPointerClick();
    }
}

// The event repeats the last known position, so its delta is zero. An unknown id does nothing.
void UiSystem::cancelPointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const Pointer p = it->second;
    pointers_.erase(it);
    if (GameObject* t = p.target.get()) {
        const PointerEvent e = eventFor(pointerId, p, p.lastPosition);
        forEachHandler(*t, [&](PointerHandler& h) { h.onPointerUp(e); });
    }
}

void UiSystem::cancelAllPointers() {
    // The ids are copied first because cancelPointer erases from the map being walked.
    std::vector<int> ids;
    for (const auto& [id, _] : pointers_) ids.push_back(id);
    for (int id : ids) cancelPointer(id);
}

GameObject* UiSystem::pressedBy(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.target.get();
}

// True means that the press was made at the centre, not that this object took it. An inactive
// object is missing from the list and gives false.
bool UiSystem::tap(const GameObject& object) {
    computeScreenRects();
    const RectTransform* rt = object.getComponent<RectTransform>();
    const auto found = std::find_if(nodes_.begin(), nodes_.end(), [&](const UiNode& n) { return n.object == &object; });
    if (found == nodes_.end() || (rt && (rt->screenRect().w <= 0 || rt->screenRect().h <= 0))) return false;
    const glm::vec2 centre = found->screen.center();
    pointerDown(kTapPointer, centre);
    pointerUp(kTapPointer, centre);
    return true;
}

} // namespace eng
