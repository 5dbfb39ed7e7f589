#pragma once
// How a text breaks into lines inside its rect, measured with the UI font (DejaVu Sans, regular
// and bold) read straight from its font file. The renderer draws these lines and the layout
// checks measure them, so what is drawn and what is checked break at the same places.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The UI font files; the renderer rasterises the same ones.
inline constexpr const char* kUiFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kUiFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Lines of a paragraph are this many font sizes apart.
inline constexpr float kUiLineSpacing = 1.15f;

struct TextLine {
    std::size_t from = 0, to = 0; // bytes of the text, `to` excluded
    float width = 0.0f;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float lineHeight = 0.0f;
    float widest = 0.0f;
    bool brokeWord = false; // a word longer than the width was cut between its letters
    // From the top of the first line's glyphs to the bottom of the last line's.
    float inkHeight(float size) const { return lines.empty() ? 0.0f : lineHeight * static_cast<float>(lines.size() - 1) + size; }
};

class TextMetrics {
public:
    // Loaded once per process; `loaded()` is false (with one error logged) when a font file
    // is missing, and every advance then reads as half the size.
    static const TextMetrics& get();
    bool loaded() const { return loaded_; }
    // Horizontal advance of one character at a font size (pixels or canvas units alike).
    float advance(char32_t c, bool bold, float size) const;

    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

private:
    struct Face; // the font file and its tables; null when the file cannot be read
    TextMetrics();
    bool loaded_ = false;
    std::unique_ptr<Face> faces_[2]; // regular, bold
};

// Breaks `text` into lines no wider than `wrapWidth` at a font size: at line feeds, at spaces
// between words, and inside a word only when the word alone is wider than the line.
TextBlock layoutText(std::string_view text, float size, bool bold, float wrapWidth);

} // namespace eng
