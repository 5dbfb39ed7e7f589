#pragma once
// The UI of a world: lays out every canvas for the screen size, lists the laid-out objects in
// drawing order, finds what is under a pointer and routes pointer presses, drags, releases and
// clicks. Several pointers (fingers, the mouse) are tracked at once by id.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScreenRect.h"

namespace eng {

class Canvas;
class RectTransform;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr; // may be null: the object then fills its parent's rect
    ScreenRect screen;
    float alpha = 1.0f;        // product of the canvas groups above
    bool blocksRaycasts = true; // every canvas group above lets touches stop here
    const Canvas* canvas = nullptr;
    float scale = 1.0f;        // screen pixels per canvas unit (times the objects' scale)
};

class UiSystem {
public:
    static UiSystem& get(); // of the current world

    // The screen the UI is laid out for, in pixels; the reference size until a front-end sets
    // it, so headless runs lay out as a 1920x1080 screen.
    void setScreenSize(glm::vec2 pixels);
    glm::vec2 screenSize() const { return screen_; }

    // Lays every canvas out for the screen and returns the objects in drawing order (back to
    // front), leaving out those scaled to nothing on either axis (they draw nothing and take no
    // touches). Each RectTransform's screenRect() is updated too, theirs included.
    const std::vector<UiNode>& computeScreenRects(glm::vec2 screenSize);
    const std::vector<UiNode>& computeScreenRects() { return computeScreenRects(screen_); }

    // Lays one canvas out for a screen as if exactly the objects that `shown` accepts were
    // active (asked of each object whose parent is shown; the canvas's own object always is),
    // without touching any object's flags or rects: layout checks see a panel as play would
    // show it without waking its components. Returns the objects in drawing order.
    using ShownFn = std::function<bool(const GameObject&)>;
    std::vector<UiNode> layoutCanvasAs(Canvas& canvas, glm::vec2 screenSize, const ShownFn& shown);

    // The top-most object with a raycast-target graphic under the point, or null.
    GameObject* hitTest(glm::vec2 point);
    // The object that would take a press at the point: the nearest one at or above the hit
    // that has a pointer handler or reacts to clicks.
    GameObject* handlerAt(glm::vec2 point);

    void pointerDown(int pointerId, glm::vec2 point);
    void pointerMove(int pointerId, glm::vec2 point);
    void pointerUp(int pointerId, glm::vec2 point);
    // A pointer that went away without a release (focus lost): the press ends, no click.
    void cancelPointer(int pointerId);
    void cancelAllPointers();
    // The object a pointer pressed, while it is held (null for none or a press on nothing).
    GameObject* pressedBy(int pointerId) const;
    bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }

    // Presses and releases at the centre of an object's rect, as a finger would: whatever is
    // on top there takes the tap. Returns false when the object has no rect on screen.
    bool tap(const GameObject& object);

    // Told of every click a pointer makes on an object that reacts to clicks, before the
    // object hears of it: the desktop's recorder of what a player did.
    using ClickObserver = std::function<void(const GameObject& clicked)>;
    static void setClickObserver(ClickObserver observer);

private:
    struct Pointer {
        Ref<GameObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    struct LayoutPass {
        std::vector<UiNode>* out;
        const ShownFn* shown; // null: the objects' own active flags
        bool store;           // write the rects into the RectTransforms
        float screenHeight;   // pixels: screen rects grow downwards from the top
    };
    void layoutTree(const LayoutPass& pass, GameObject& object, glm::vec2 parentMin, glm::vec2 parentSize, glm::vec2 mapScale,
                    glm::vec2 mapOffset, float alpha, bool blocks, const Canvas* canvas, float canvasScale);
    PointerEvent eventFor(int pointerId, const Pointer& p, glm::vec2 point) const;
    static ClickObserver& clickObserver();

    glm::vec2 screen_{1920.0f, 1080.0f};
    std::vector<UiNode> nodes_;
    std::map<int, Pointer> pointers_;
};

} // namespace eng
