// Line breaking of UI texts, as the renderer draws them and the layout checks measure them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

using namespace eng;

namespace {

constexpr float kSize = 40.0f;

// The limit of 1e9 keeps a text from wrapping, so the result is its natural width, or that of its
// longest line if it holds line feeds.
float widthOf(const std::string& s) { return layoutText(s, kSize, false, 1e9f).widest; }

// Each line is a half-open range of byte offsets into the text, so to - from is its length, and
// spaces dropped at a break lie in no range.
std::vector<std::string> linesOf(const std::string& text, float width, bool* broke = nullptr) {
    const TextBlock b = layoutText(text, kSize, false, width);
    if (broke) *broke = b.brokeWord;
    std::vector<std::string> out;
    for (const TextLine& l : b.lines) out.push_back(text.substr(l.from, l.to - l.from));
    return out;
}

// The width is a multiple of the measured width of MMMM, so the cases carry no pixel numbers of
// the font.
struct BreakCase {
    const char* what;
    std::string text;
    float width; // in widths of "MMMM"
    std::vector<std::string> lines;
    bool brokeWord;
};

class TextBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextBreaks, BreakWhereAReaderExpects) {
    ASSERT_TRUE(TextMetrics::get().loaded());
    const BreakCase& c = GetParam();
    bool broke = false;
    EXPECT_EQ(linesOf(c.text, c.width * widthOf("MMMM"), &broke), c.lines) << c.what;
    EXPECT_EQ(broke, c.brokeWord) << c.what;
}

// At 2.2 two words and their space fit and the third word does not. At 1.1 one word fits, and the
// three spaces belong to neither line. At 1.0 four letters fill the line exactly, which still
// counts as fitting, and brokeWord turns true.
INSTANTIATE_TEST_SUITE_P(
    Ui, TextBreaks,
    ::testing::Values(BreakCase{"a line that fits stays whole", "GO NOW", 10, {"GO NOW"}, false},
                      BreakCase{"words move to the next line at the space", "MMMM MMMM MM", 2.2f, {"MMMM MMMM", "MM"}, false},
                      BreakCase{"several spaces between words are one break", "MMMM   MMMM", 1.1f, {"MMMM", "MMMM"}, false},
                      BreakCase{"a line feed always breaks", "TOP\nBOTTOM", 10, {"TOP", "BOTTOM"}, false},
                      BreakCase{"an empty paragraph keeps its line", "A\n\nB", 10, {"A", "", "B"}, false},
                      BreakCase{"a word wider than the line is cut between letters", "MMMMMMMM", 1.0f, {"MMMM", "MMMM"}, true}));

TEST(TextMetricsTest, BoldIsWiderAndTheInfinitySignIsOneGlyph) {
    ASSERT_TRUE(TextMetrics::get().loaded());
    EXPECT_GT(layoutText("POINTS", kSize, true, 1e9f).widest, layoutText("POINTS", kSize, false, 1e9f).widest);
    const TextBlock inf = layoutText("\xE2\x88\x9E", kSize, true, 1e9f);
    EXPECT_NEAR(inf.widest, TextMetrics::get().advance(U'\u221E', true, kSize), 1e-3f) << "decoded from UTF-8, not three bytes";
    EXPECT_GT(inf.widest, 0.0f);
    // Widths grow with the size, so a text that fits at one scale fits at every scale.
    EXPECT_NEAR(layoutText("RESUME", 2 * kSize, false, 1e9f).widest, 2 * widthOf("RESUME"), 0.01f);
}

// Three lines have two gaps, so the height is one size plus two line steps: 40 + 2 * 40 *
// kUiLineSpacing.
TEST(TextMetricsTest, InkHeightCountsTheGapsBetweenLinesOnly) {
    const TextBlock one = layoutText("ONE", kSize, false, 1e9f);
    const TextBlock three = layoutText("ONE\nTWO\nTHREE", kSize, false, 1e9f);
    EXPECT_FLOAT_EQ(one.inkHeight(kSize), kSize);
    EXPECT_FLOAT_EQ(three.inkHeight(kSize), kSize + 2 * kSize * kUiLineSpacing);
}

} // namespace
