#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/services/DataFolder.h"

namespace {

// Draws the demo scene offscreen through the game binary and reads the picture back.
TEST(RenderOffscreenTest, TheDemoSceneDrawsAPictureThatIsNotUniform) {
    const auto png = eng::DataFolder::path() / "render-test.png";
    std::filesystem::remove(png);
    // The software GL driver leaks a few small blocks of its own and unloads itself before the
    // leak check runs, so they cannot be told apart from ours; the engine's leak checks run in
    // the unit tests, this one is about the picture.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen '") + RS_ROBOSHIFT_BIN + "' --quiet --scene Demo --frames 3 --width 320 --height 180" +
                            " --data-dir '" + eng::DataFolder::path().string() + "' --screenshot '" + png.string() + "' > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no OpenGL context can be made on this machine (roboshift exited with 3)";
    ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a readable PNG";
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 4 * i;
        colours.insert((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
    // Sky above, ground and shapes below: the top row and the bottom row differ.
    const unsigned char* top = pixels + 4 * (w / 2);
    const unsigned char* bottom = pixels + 4 * ((h - 1) * w + w / 4);
    const int diff = std::abs(top[0] - bottom[0]) + std::abs(top[1] - bottom[1]) + std::abs(top[2] - bottom[2]);
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(diff, 30);
}

} // namespace
