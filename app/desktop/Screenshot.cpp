/*
 * Copies the bound framebuffer into memory as RGBA bytes, makes it opaque and writes it to a PNG,
 * creating the target folder first if needed.
 */
#include "desktop/Screenshot.h"

#include <filesystem>
#include <vector>

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace desktop {

bool saveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows come back without padding, matching the stride of width * 4 bytes given to the PNG
    // writer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255; // the picture is opaque
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // The error code is not looked at: a folder that could not be made shows up as a failed write
    // below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // OpenGL's rows start at the bottom; PNG's at the top.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        eng::Log::error("Screenshot: cannot write " + path);
        return false;
    }
    eng::Log::info("Screenshot saved to " + path);
    return true;
}

} // namespace desktop
