/*
 * Turns the UI nodes of the current world into Dear ImGui shapes and texts, then sends ImGui's
 * finished draw data to OpenGL through one small shader. init must succeed first: it bakes the
 * fonts into a texture and sets up the buffers that render refills for each draw list. In a frame
 * buildWidgets fills the lists, ImGui closes the frame, and render draws the result. Coordinates
 * stay in points with y growing downwards until render maps them to the framebuffer.
 */
#include "engine/render/UiRenderer.h"

#include "engine/kit/Minimap.h"
#include "engine/scene3d/Camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include <imgui.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlShader.h"
#include "engine/scene3d/ScreenEffects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

constexpr const char* kFontRegular = kUiFontRegular;
constexpr const char* kFontBold = kUiFontBold;
constexpr float kFontPixels = 64.0f; // rasterised size; widgets scale it down
constexpr float kPi = std::numbers::pi_v<float>;

const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";
// Filled shapes sample a white texel that ImGui keeps in the font texture, so the same
// multiplication serves plain shapes and glyphs.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Clamping comes first because IM_COL32 shifts the channels into one integer, where a value above
// 255 would spill into its neighbour. Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 +
// 0.5 = 128.
ImU32 toColor(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return IM_COL32(static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f),
                    static_cast<int>(c.a * 255 + 0.5f));
}

// A convex pie slice, split into quarter turns so that each piece stays convex.
void pie(ImDrawList& dl, ImVec2 c, float r, float from, float to, ImU32 col) {
    const float step = kPi * 0.5f;
    // A sweep of 216 degrees gives pieces of 90, 90 and 36 degrees. The small tolerance keeps
    // rounding from adding a sliver at the end, and an empty range draws nothing.
    for (float a = from; a < to - 1e-4f; a += step) {
        const float b = std::min(a + step, to);
        dl.PathLineTo(c);
        dl.PathArcTo(c, r, a, b, 16);
        // Filling also clears the path, so the next piece starts again from the centre.
        dl.PathFillConvex(col);
    }
}

// Draws a built-in shape chosen by name, ignoring case, inside the box from a to b. Square,
// Rounded, Triangle and Diamond stretch with the box; the other named shapes are sized from its
// shorter side s and centred, so they keep their proportions in a wide or tall box.
void drawSprite(ImDrawList& dl, const std::string& sprite, ImVec2 a, ImVec2 b, ImU32 col) {
    const float w = b.x - a.x, h = b.y - a.y, s = std::min(w, h);
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    auto is = [&](const char* n) { return detail::equalsIgnoreCase(sprite, n); };
    if (sprite.empty() || is("Square")) {
        dl.AddRectFilled(a, b, col);
    } else if (is("Rounded")) {
        dl.AddRectFilled(a, b, col, std::min(s * 0.25f, 28.0f));
    } else if (is("Circle")) {
        dl.AddCircleFilled(c, s * 0.5f, col, 48);
    } else if (is("Ring")) {
        // The radius is the middle of the stroke: 0.44 s plus half of 0.12 s puts the outer edge
        // at 0.5 s, level with Circle.
        dl.AddCircle(c, s * 0.44f, col, 48, s * 0.12f);
    } else if (is("Triangle")) {
        dl.AddTriangleFilled({c.x, a.y}, {b.x, b.y}, {a.x, b.y}, col);
    } else if (is("Diamond")) {
        dl.AddQuadFilled({c.x, a.y}, {b.x, c.y}, {c.x, b.y}, {a.x, c.y}, col);
    } else if (is("Star")) {
        // A star is not convex, so it is built as ten triangles round the centre whose outer
        // corners alternate between the long and the short radius. Starting at minus a quarter
        // turn puts the first point at the top.
        const float ro = s * 0.5f, ri = ro * 0.42f;
        for (int i = 0; i < 10; ++i) {
            const float t0 = -kPi / 2 + static_cast<float>(i) * kPi / 5, t1 = t0 + kPi / 5;
            const float r0 = i % 2 ? ri : ro, r1 = i % 2 ? ro : ri;
            dl.AddTriangleFilled(c, {c.x + r0 * std::cos(t0), c.y + r0 * std::sin(t0)}, {c.x + r1 * std::cos(t1), c.y + r1 * std::sin(t1)}, col);
        }
    } else if (is("Heart")) {
        const float r = s * 0.27f;
        dl.AddCircleFilled({c.x - r * 0.9f, c.y - r * 0.5f}, r, col, 24);
        dl.AddCircleFilled({c.x + r * 0.9f, c.y - r * 0.5f}, r, col, 24);
        dl.AddTriangleFilled({c.x - r * 1.85f, c.y - r * 0.2f}, {c.x + r * 1.85f, c.y - r * 0.2f}, {c.x, c.y + s * 0.45f}, col);
    } else if (is("Pause")) {
        const float bw = s * 0.22f, bh = s * 0.7f;
        // The bars run from 0.4 to 1.4 bar widths either side of the centre. With s = 100 a bar is
        // 22 wide and the gap between them 17.6.
        dl.AddRectFilled({c.x - bw * 1.4f, c.y - bh / 2}, {c.x - bw * 0.4f, c.y + bh / 2}, col, bw * 0.2f);
        dl.AddRectFilled({c.x + bw * 0.4f, c.y - bh / 2}, {c.x + bw * 1.4f, c.y + bh / 2}, col, bw * 0.2f);
    } else if (is("Play")) {
        const float r = s * 0.4f;
        dl.AddTriangleFilled({c.x - r * 0.7f, c.y - r}, {c.x + r, c.y}, {c.x - r * 0.7f, c.y + r}, col);
    } else if (is("Lock")) {
        const float bw = s * 0.6f, bh = s * 0.42f;
        dl.AddRectFilled({c.x - bw / 2, c.y - bh * 0.1f}, {c.x + bw / 2, c.y + bh * 0.9f}, col, s * 0.06f);
        // With y growing downwards, the angles from pi to 2 pi trace the upper half of the circle,
        // which forms the shackle above the body.
        dl.PathArcTo({c.x, c.y - bh * 0.1f}, bw * 0.32f, kPi, 2 * kPi, 16);
        dl.PathStroke(col, 0, s * 0.1f);
    } else if (is("Cross")) {
        const float r = s * 0.35f, t = s * 0.14f;
        dl.AddLine({c.x - r, c.y - r}, {c.x + r, c.y + r}, col, t);
        dl.AddLine({c.x + r, c.y - r}, {c.x - r, c.y + r}, col, t);
    } else if (is("Check")) {
        const float r = s * 0.38f;
        const ImVec2 pts[] = {{c.x - r, c.y}, {c.x - r * 0.3f, c.y + r * 0.65f}, {c.x + r, c.y - r * 0.6f}};
        dl.AddPolyline(pts, 3, col, 0, s * 0.14f);
    } else if (is("Arrow")) {
        const float r = s * 0.4f;
        // The shaft runs a little past the base of the head, so no seam shows between the two.
        dl.AddRectFilled({c.x - r, c.y - r * 0.22f}, {c.x + r * 0.1f, c.y + r * 0.22f}, col);
        dl.AddTriangleFilled({c.x, c.y - r * 0.6f}, {c.x + r, c.y}, {c.x, c.y + r * 0.6f}, col);
    } else if (is("ArrowLeft")) {
        const float r = s * 0.4f;
        dl.AddRectFilled({c.x - r * 0.1f, c.y - r * 0.22f}, {c.x + r, c.y + r * 0.22f}, col);
        dl.AddTriangleFilled({c.x, c.y - r * 0.6f}, {c.x, c.y + r * 0.6f}, {c.x - r, c.y}, col);
    } else if (is("Bullet")) {
        // A cartridge standing up: a rounded tip on a case with a rim at its foot.
        const float bw = s * 0.36f, top = c.y - s * 0.46f, body = c.y - s * 0.12f, foot = c.y + s * 0.46f;
        dl.AddCircleFilled({c.x, body}, bw * 0.5f, col, 20);
        dl.AddTriangleFilled({c.x - bw * 0.5f, body}, {c.x, top}, {c.x + bw * 0.5f, body}, col);
        dl.AddRectFilled({c.x - bw * 0.5f, body}, {c.x + bw * 0.5f, foot - s * 0.08f}, col);
        dl.AddRectFilled({c.x - bw * 0.62f, foot - s * 0.08f}, {c.x + bw * 0.62f, foot}, col, s * 0.02f);
    } else {
        // A name that matches no shape still shows, as a plain rectangle.
        dl.AddRectFilled(a, b, col);
    }
}

// Draws the visible part of an image. Horizontal and vertical fills clip the full-size sprite
// instead of shrinking it, so its shape does not distort as the fill changes. A fill of zero or
// less draws nothing.
void drawImage(ImDrawList& dl, const Image& img, const ScreenRect& r, glm::vec4 color) {
    const ImU32 col = toColor(color);
    const ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    const float fill = img.visibleFill();
    if (fill <= 0.0f) return;
    switch (img.fillMethod) {
    case FillMethod::None:
        drawSprite(dl, img.sprite, a, b, col);
        return;
    case FillMethod::Horizontal: {
        const float cut = r.w * fill;
        // A fill of 0.25 on a box 200 wide keeps the left 50, or the right 50 when reversed. The
        // last argument intersects this clip with the one already in force.
        dl.PushClipRect(img.fillReversed ? ImVec2(b.x - cut, a.y) : a, img.fillReversed ? b : ImVec2(a.x + cut, b.y), true);
        drawSprite(dl, img.sprite, a, b, col);
        dl.PopClipRect();
        return;
    }
    case FillMethod::Vertical: {
        const float cut = r.h * fill;
        // A vertical fill rises from the bottom edge; reversed, it hangs from the top.
        dl.PushClipRect(img.fillReversed ? a : ImVec2(a.x, b.y - cut), img.fillReversed ? ImVec2(b.x, a.y + cut) : b, true);
        drawSprite(dl, img.sprite, a, b, col);
        dl.PopClipRect();
        return;
    }
    case FillMethod::Radial: {
        const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        // A radial fill draws a pie slice in place of the sprite. For Circle and Ring the radius
        // is half the shorter side; other sprites use half the diagonal, so the slice reaches the
        // corners and the clip trims it to the box. A 60 by 80 box gives 30 and 50.
        const bool round = detail::equalsIgnoreCase(img.sprite, "Circle") || detail::equalsIgnoreCase(img.sprite, "Ring");
        const float radius = round ? std::min(r.w, r.h) * 0.5f : std::hypot(r.w, r.h) * 0.5f;
        // The slice begins at twelve o'clock. A fill of 0.25 runs on to three o'clock, or covers
        // nine to twelve when reversed.
        const float start = -kPi / 2, sweep = 2 * kPi * fill;
        dl.PushClipRect(a, b, true);
        // Screen y grows downwards, so increasing angles turn clockwise.
        if (img.fillReversed) pie(dl, c, radius, start - sweep, start, col);
        else pie(dl, c, radius, start, start + sweep, col);
        dl.PopClipRect();
        return;
    }
    }
}

void drawText(ImDrawList& dl, ImFont* font, const Text& t, const ScreenRect& r, glm::vec4 color, float scale) {
    if (t.text.empty() || !font) return;
    const float size = std::max(1.0f, t.fontSize * scale);
    // The same breaks as the layout checks measure.
    const TextBlock block = layoutText(t.text, size, t.bold, std::max(r.w, size));
    const float total = block.lineHeight * static_cast<float>(block.lines.size());
    // The free height is shared out by the alignment, then half the line spacing beyond the font
    // size goes above the glyphs. Two lines of 30 at size 24 in a box 100 high, with alignment
    // 0.5, start 20 + 3 = 23 below its top.
    float y = r.y + (r.h - total) * t.verticalAlign() + (block.lineHeight - size) * 0.5f;
    const ImU32 col = toColor(color);
    // The shadow takes its opacity from the text, so both fade together.
    const ImU32 shadow = toColor({0.0f, 0.0f, 0.0f, 0.6f * color.a});
    const float off = std::max(1.0f, size * 0.06f);
    const char* text = t.text.c_str();
    for (const TextLine& l : block.lines) {
        const float x = r.x + (r.w - l.width) * t.horizontalAlign();
        // The shadow goes in first so that the glyphs cover it. Lines are passed as ranges within
        // the original string, without copying it.
        if (t.shadow) dl.AddText(font, size, {x + off, y + off}, shadow, text + l.from, text + l.to);
        dl.AddText(font, size, {x, y}, col, text + l.from, text + l.to);
        y += block.lineHeight;
    }
}

// Draws track, fill and handle in that order, each over the last. For a widget 20 high the track
// is 8 high and the handle 20 across. The handle's centre travels the full width, so at either end
// half of it reaches beyond the rectangle.
void drawSlider(ImDrawList& dl, const Slider& s, const ScreenRect& r, float alpha) {
    auto tinted = [&](glm::vec4 c) { return toColor({c.r, c.g, c.b, c.a * alpha}); };
    const float h = r.h * 0.4f, cy = r.y + r.h * 0.5f, rad = h * 0.5f;
    dl.AddRectFilled({r.x, cy - h / 2}, {r.x + r.w, cy + h / 2}, tinted(s.backgroundColor), rad);
    const float x = r.x + r.w * s.normalizedValue();
    // Near the minimum the fill would be at most a point wide and hidden by the handle, so it is
    // left out.
    if (x > r.x + 1) dl.AddRectFilled({r.x, cy - h / 2}, {x, cy + h / 2}, tinted(s.fillColor), rad);
    dl.AddCircleFilled({x, cy}, r.h * 0.5f, tinted(s.handleColor), 32);
}

} // namespace

// After a successful init this needs the OpenGL context to be current still. A renderer that never
// became ready makes no OpenGL call here.
UiRenderer::~UiRenderer() {
    if (!ready_) return;
    glDeleteTextures(1, &fontTexture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

bool UiRenderer::init() {
    ImGuiIO& io = ImGui::GetIO();
    // The inspector's own font first: ImGui windows use the first font.
    if (std::filesystem::exists(kFontRegular)) io.Fonts->AddFontFromFileTTF(kFontRegular, 16.0f);
    else io.Fonts->AddFontDefault();
    // Latin-1 and the few signs the game's labels use (the infinite magazine's "∞").
    static const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x221E, 0x221E, 0};
    // The font atlas keeps a pointer to the glyph ranges until it is built, which is why that
    // array is static.
    regular_ = std::filesystem::exists(kFontRegular) ? io.Fonts->AddFontFromFileTTF(kFontRegular, kFontPixels, nullptr, kGlyphs) : nullptr;
    bold_ = std::filesystem::exists(kFontBold) ? io.Fonts->AddFontFromFileTTF(kFontBold, kFontPixels, nullptr, kGlyphs) : nullptr;
    // A missing font file does not make init fail: regular falls back to the first font loaded and
    // bold to regular. Only a shader that does not build returns false.
    if (!regular_) {
        Log::error(std::string("Renderer: the UI font ") + kFontRegular + " is missing; texts use the built-in font");
        regular_ = io.Fonts->Fonts[0];
    }
    if (!bold_) bold_ = regular_;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // This bakes the atlas, so every font has to be added before it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The texture name is stored as ImGui's texture id and comes back in the draw commands, where
    // render casts it back to bind it.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    program_ = gl::buildProgram("ui", kVs, kFs);
    if (!program_) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this index buffer binding, and the attribute pointers below record
    // whichever array buffer is bound when they are set. Both buffers must therefore be bound
    // before them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four packed bytes; normalising hands them to the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Widgets are drawn in the order computeScreenRects returns them, later ones on top, and
// components of one object in their own order, so an Image listed before a Text lies behind it.
// The screen fade goes in before everything, or into the overlay list at the end, which the caller
// must have drawn above the first list.
void UiRenderer::buildWidgets(ImDrawList& dl, ImDrawList& overlay, glm::vec2 screen) {
    const ScreenEffects& fx = ScreenEffects::current();
    const ImU32 fade = toColor(fx.fade);
    if (fx.fade.a > 0.0f && !fx.fadeCoversUi) dl.AddRectFilled({0, 0}, {screen.x, screen.y}, fade);
    // Map marks belong to the map's corner view, under every widget (a panel's dimming too).
    drawMinimaps(dl, screen);
    UiSystem& ui = UiSystem::get();
    ui.setScreenSize(screen);
    for (const UiNode& n : ui.computeScreenRects(screen)) {
        if (n.alpha <= 0.0f) continue;
        const GameObject& o = *n.object;
        const Button* button = o.getComponent<Button>();
        // An enabled button on the same object tints its images only; texts and sliders keep their
        // own colours. White leaves a colour unchanged.
        const glm::vec4 tint = button && button->isEnabled() ? button->tint() : glm::vec4(1.0f);
        for (const auto& c : o.components()) {
            if (!c->isEnabled()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c.get())) {
                glm::vec4 col = img->color * tint;
                col.a *= n.alpha;
                drawImage(dl, *img, n.screen, col);
            } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                glm::vec4 col = text->color;
                col.a *= n.alpha;
                drawText(dl, text->bold ? bold_ : regular_, *text, n.screen, col, n.scale);
            } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
                drawSlider(dl, *slider, n.screen, n.alpha);
            }
        }
    }
    if (fx.fade.a > 0.0f && fx.fadeCoversUi) overlay.AddRectFilled({0, 0}, {screen.x, screen.y}, fade);
}

// The marks of each minimap whose camera draws a corner view: dots at their map positions
// over that view, a frame around it and the target as a white arrow in the middle.
void UiRenderer::drawMinimaps(ImDrawList& dl, glm::vec2 screen) {
    for (const Minimap* map : Minimap::enabled()) {
        const Camera* cam = map->getComponent<Camera>();
        // Marks need a live camera on the same object that draws a corner view, and a target;
        // otherwise the map is passed over.
        if (!cam || !cam->isActiveAndEnabled() || cam->coversScreen() || !map->target) continue;
        // The rectangle holds fractions of the screen. On 1000 by 800 points, (0.75, 0.7, 0.2,
        // 0.25) gives a top left corner at (750, 40) and a size of 200 by 200.
        const glm::vec4 r = cam->viewportRect;
        // Viewports count from the lower left, the UI from the top left.
        const glm::vec2 min(r.x * screen.x, (1.0f - r.y - r.w) * screen.y);
        const glm::vec2 size(r.z * screen.x, r.w * screen.y);
        const glm::vec2 centre = min + size * 0.5f;
        const float half = 0.5f * std::min(size.x, size.y);
        dl.AddRect({min.x, min.y}, {min.x + size.x, min.y + size.y}, IM_COL32(255, 255, 255, 200), 6.0f, 0, 3.0f);
        for (const MinimapMark& m : map->marks()) {
            // A mark as far out as the range lands on the edge of the largest circle that fits the
            // view. With a range of 40 and a half size of 100, a mark at (20, 10) sits 50 to the
            // right and 25 up; y is negated because the screen's y grows downwards.
            const glm::vec2 p = centre + glm::vec2(m.position.x, -m.position.y) / map->range * half;
            dl.AddCircleFilled({p.x, p.y}, std::max(3.0f, half * 0.05f), toColor(m.colour));
        }
        const float a = std::max(5.0f, half * 0.08f);
        dl.AddTriangleFilled({centre.x, centre.y - a}, {centre.x - a * 0.7f, centre.y + a * 0.7f}, {centre.x + a * 0.7f, centre.y + a * 0.7f},
                             IM_COL32(255, 255, 255, 255));
    }
}

void UiRenderer::render(const ImDrawData& data, glm::ivec2 fb) {
    // Reset before the early return, so a skipped frame reports no draw calls.
    drawCalls_ = 0;
    if (!ready_ || fb.x <= 0 || fb.y <= 0) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha is blended with a source factor of one so that an opaque target stays opaque: 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The shapes wind both ways (the minimap's arrow runs opposite to the Triangle sprite), so
    // culling would drop some of them. All vertices share one depth, so drawing order alone
    // decides what lies on top.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fb.x, fb.y);
    const ImVec2 pos = data.DisplayPos, size = data.DisplaySize, scale = data.FramebufferScale;
    const float l = pos.x, r = pos.x + size.x, t = pos.y, b = pos.y + size.y;
    // A column-major orthographic matrix from points to clip space with y flipped. For an 800 by
    // 600 display at the origin, (0, 0) maps to (-1, 1) and (400, 300) to (0, 0). The viewport is
    // in pixels, so a dense display scales the geometry without further work.
    const float proj[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uProj"), 1, GL_FALSE, proj);
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Each list replaces the contents of the same two buffers, so its commands must be issued
        // before the next list is uploaded.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)), list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)), list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callback commands are skipped, not run, so a callback added to a draw list has no
            // effect here.
            if (cmd.UserCallback) continue;
            // Clip rectangles come in points while the scissor works in pixels, hence the shift by
            // the display position and the scale.
            const float cx0 = (cmd.ClipRect.x - pos.x) * scale.x, cy0 = (cmd.ClipRect.y - pos.y) * scale.y;
            const float cx1 = (cmd.ClipRect.z - pos.x) * scale.x, cy1 = (cmd.ClipRect.w - pos.y) * scale.y;
            // An empty clip shows nothing, and a negative width or height would be an OpenGL
            // error.
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            // The scissor counts from the bottom: in a framebuffer 1200 high, a clip whose lower
            // edge is at 300 from the top starts at 900.
            glScissor(static_cast<GLint>(cx0), static_cast<GLint>(static_cast<float>(fb.y) - cy1), static_cast<GLsizei>(cx1 - cx0), static_cast<GLsizei>(cy1 - cy0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId)));
            // The index offset is counted in indices and turned into bytes here. The vertex offset
            // is added to each index, which lets 16-bit indices reach vertices beyond 65535.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))), static_cast<GLint>(cmd.VtxOffset));
            ++drawCalls_;
        }
    }
    // Depth testing and culling stay off afterwards, so a 3D pass that relies on them has to
    // enable them itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace eng
