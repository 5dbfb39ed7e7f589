#pragma once
// Reads the bound framebuffer and writes it as a PNG.
#include <string>

namespace desktop {

// False (with one log error) when the file cannot be written.
bool saveScreenshot(const std::string& path, int width, int height);

} // namespace desktop
