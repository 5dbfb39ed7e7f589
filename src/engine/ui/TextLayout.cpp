/*
 * Measures text with the UI fonts and breaks it into lines. The regular and bold faces are read
 * once, on first use, into a shared TextMetrics. layoutText decodes the UTF-8 text, sums the glyph
 * advances and returns lines as byte ranges into the caller's text, each with its width. No
 * kerning is added, so a line's width is the plain sum of its advances.
 */
#include "engine/ui/TextLayout.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

// stb_truetype is a single-file library: its implementation is compiled here, kept private to
// this file. The renderer's font atlas builds on a private copy of its own.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {
namespace {

// Decodes one UTF-8 character at `i` and moves `i` past it; a malformed byte reads as itself.
char32_t nextChar(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    if (i + static_cast<std::size_t>(extra) >= s.size()) extra = 0; // cut short: the lead byte alone
    // The mask strips the length bits of the lead byte: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 =
    // 0xE9.
    char32_t c = extra == 0 ? b0 : (b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Not a continuation byte: only the lead byte is consumed, so the next call decodes this
        // one afresh.
        if ((b & 0xC0) != 0x80) {
            extra = 0;
            c = b0;
            break;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += 1 + static_cast<std::size_t>(extra);
    return c;
}

std::vector<unsigned char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

struct TextMetrics::Face {
    // stb_truetype keeps a pointer into these bytes rather than a copy, so they must stay
    // unchanged as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::vector<float> ascii; // advances of the code points below 256 at size 1
};

const TextMetrics& TextMetrics::get() {
    static const TextMetrics metrics;
    return metrics;
}

TextMetrics::TextMetrics() {
    const char* files[2] = {kUiFontRegular, kUiFontBold};
    loaded_ = true;
    for (int f = 0; f < 2; ++f) {
        auto face = std::make_unique<Face>();
        face->data = readFile(files[f]);
        if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
            Log::error(std::string("Text layout: cannot read the UI font ") + files[f]);
            loaded_ = false;
            // The slot stays null and advance() falls back to an estimate, so a missing font still
            // gives a layout.
            continue;
        }
        // Sizes are the font's pixel height, as the renderer's atlas takes them.
        const float scale = stbtt_ScaleForPixelHeight(&face->info, 1.0f);
        face->ascii.resize(256);
        for (int c = 0; c < 256; ++c) {
            int adv = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&face->info, c, &adv, &bearing);
            // Advances grow in proportion to the size, so one table at size 1 serves every size by
            // a multiplication.
            face->ascii[static_cast<std::size_t>(c)] = static_cast<float>(adv) * scale;
        }
        faces_[f] = std::move(face);
    }
}

TextMetrics::~TextMetrics() = default;

float TextMetrics::advance(char32_t c, bool bold, float size) const {
    const Face* face = faces_[bold ? 1 : 0].get();
    // Without a face each glyph counts as half the size, 10 at size 20.
    if (!face) return size * 0.5f;
    if (c < 256) return face->ascii[c] * size;
    int adv = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face->info, static_cast<int>(c), &adv, &bearing);
    return static_cast<float>(adv) * stbtt_ScaleForPixelHeight(&face->info, size);
}

// Fills lines greedily: with a wrap width of 80 and spaces of 5, words of 30 and 40 share a line
// at 75, and a further word of 20 would make 100 and moves down.
TextBlock layoutText(std::string_view text, float size, bool bold, float wrapWidth) {
    const TextMetrics& m = TextMetrics::get();
    TextBlock block;
    block.lineHeight = size * kUiLineSpacing;
    const float space = m.advance(U' ', bold, size);
    auto finish = [&](std::size_t from, std::size_t to, float width) {
        block.lines.push_back({from, to, width});
        block.widest = std::max(block.widest, width);
    };
    std::size_t i = 0;
    // The second condition gives an empty text one empty line, so the result always has at least
    // one.
    while (i < text.size() || block.lines.empty()) {
        // One paragraph: up to the next line feed.
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::size_t lineFrom = i, lineTo = i;
        float lineWidth = 0.0f;
        bool lineEmpty = true;
        std::size_t p = i;
        while (p < end) {
            if (text[p] == ' ') {
                ++p;
                continue;
            }
            // The next word and its width.
            std::size_t wordFrom = p;
            float wordWidth = 0.0f;
            std::size_t q = p;
            while (q < end && text[q] != ' ') wordWidth += m.advance(nextChar(text, q), bold, size);
            // Spaces are counted back to the end of the previous word, so double spaces keep their
            // width, while those at the start of a line count for nothing.
            const std::size_t spaces = lineEmpty ? 0 : wordFrom - lineTo;
            const float joined = lineWidth + static_cast<float>(spaces) * space + wordWidth;
            if (lineEmpty || joined <= wrapWidth) {
                if (lineEmpty && wordWidth > wrapWidth) {
                    // A word wider than the line: cut it between letters, one glyph at least.
                    block.brokeWord = true;
                    std::size_t k = wordFrom;
                    float w = 0.0f;
                    std::size_t cutFrom = wordFrom;
                    while (k < q) {
                        std::size_t next = k;
                        const float a = m.advance(nextChar(text, next), bold, size);
                        // The second test keeps at least one glyph in each piece, even when the
                        // wrap width is narrower than a glyph. Six glyphs of 10 in a width of 25
                        // are cut into three pairs.
                        if (w + a > wrapWidth && k > cutFrom) {
                            finish(cutFrom, k, w);
                            cutFrom = k;
                            w = 0.0f;
                        }
                        w += a;
                        k = next;
                    }
                    // The last piece stays open as the current line, so following words may still
                    // join it.
                    lineFrom = cutFrom;
                    lineTo = q;
                    lineWidth = w;
                    lineEmpty = false;
                } else {
                    if (lineEmpty) lineFrom = wordFrom;
                    lineTo = q;
                    lineWidth = joined;
                    lineEmpty = false;
                }
            } else {
                finish(lineFrom, lineTo, lineWidth);
                lineFrom = wordFrom;
                lineTo = wordFrom;
                lineWidth = 0.0f;
                lineEmpty = true;
                // p has not moved, so the same word is measured again; on an empty line it is
                // always placed, which keeps the loop advancing.
                continue; // the word starts the next line
            }
            p = q;
        }
        // A paragraph without words still yields a line, empty and of zero width, so blank lines
        // keep their height.
        finish(lineEmpty ? i : lineFrom, lineEmpty ? i : lineTo, lineEmpty ? 0.0f : lineWidth);
        // Steps over the line feed. A single feed at the end of the text adds no further line,
        // because i then equals the text's size.
        i = end + 1;
    }
    return block;
}

} // namespace eng
