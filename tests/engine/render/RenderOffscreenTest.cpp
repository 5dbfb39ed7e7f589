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

// Draws the demo scene offscreen through the game binary into `png`. 0 when it drew, 3 when no
// OpenGL context can be made here.
int drawDemo(const std::filesystem::path& png, const std::string& extra = "") {
    std::filesystem::remove(png);
    // The software GL driver leaks a few small blocks of its own and unloads itself before the
    // leak check runs, so they cannot be told apart from ours; the engine's leak checks run in
    // the unit tests, this one is about the picture.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen '") + RS_ROBOSHIFT_BIN + "' --quiet --scene Demo --frames 3 --width 320 --height 180" +
                            " --data-dir '" + eng::DataFolder::path().string() + "' --screenshot '" + png.string() + "' " + extra + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Draws the demo scene offscreen through the game binary and reads the picture back.
TEST(RenderOffscreenTest, TheDemoSceneDrawsAPictureThatIsNotUniform) {
    const auto png = eng::DataFolder::path() / "render-test.png";
    const int code = drawDemo(png);
    if (code == 3) GTEST_SKIP() << "no OpenGL context can be made on this machine (roboshift exited with 3)";
    ASSERT_EQ(code, 0);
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

// The lowest quality level draws no shadows and fewer pixels, the highest shadows and smooth
// edges: the same moment of the same scene looks different, in more than a few stray pixels.
TEST(RenderOffscreenTest, TheQualityLevelsDrawTheSameMomentDifferently) {
    const auto low = eng::DataFolder::path() / "render-low.png", high = eng::DataFolder::path() / "render-high.png";
    const int code = drawDemo(low, "--quality 0");
    if (code == 3) GTEST_SKIP() << "no OpenGL context can be made on this machine (roboshift exited with 3)";
    ASSERT_EQ(code, 0);
    ASSERT_EQ(drawDemo(high, "--quality 2"), 0);
    int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
    unsigned char* a = stbi_load(low.string().c_str(), &w, &h, &n, 4);
    unsigned char* b = stbi_load(high.string().c_str(), &w2, &h2, &n, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(w, w2);
    ASSERT_EQ(h, h2);
    int differing = 0;
    for (int i = 0; i < w * h; ++i) {
        const int d = std::abs(a[4 * i] - b[4 * i]) + std::abs(a[4 * i + 1] - b[4 * i + 1]) + std::abs(a[4 * i + 2] - b[4 * i + 2]);
        if (d > 24) ++differing;
    }
    stbi_image_free(a);
    stbi_image_free(b);
    EXPECT_GT(differing, w * h / 50) << "of " << w * h << " pixels";
}

} // namespace
