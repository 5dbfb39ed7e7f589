#pragma once
// Draws the UI widgets of the current world on top of the 3D view with Dear ImGui draw lists,
// and renders ImGui's draw data (the widgets and the developer inspector) with OpenGL.
// Fonts: DejaVu Sans, regular and bold, rasterised large and scaled down, so titles stay sharp.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

struct ImDrawList;
struct ImDrawData;
struct ImFont;

namespace eng {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // After ImGui::CreateContext and with a current OpenGL context: loads the fonts, builds the
    // font texture and the shader. False (with one error) when the fonts or the shader fail.
    bool init();
    // Adds every widget, laid out for a screen of this size in points, to the draw list; the
    // screen fade goes under or over it as the kit asks.
    void buildWidgets(ImDrawList& list, ImDrawList& overlay, glm::vec2 screenPoints);
    void drawMinimaps(ImDrawList& list, glm::vec2 screenPoints);
    // Draws ImGui's draw data into the bound framebuffer.
    void render(const ImDrawData& data, glm::ivec2 framebufferSize);
    int drawCalls() const { return drawCalls_; }

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fontTexture_ = 0;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    int drawCalls_ = 0;
    bool ready_ = false;
};

} // namespace eng
