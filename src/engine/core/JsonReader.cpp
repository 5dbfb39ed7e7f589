#include "engine/core/JsonReader.h"

#include <fstream>
#include <sstream>

namespace eng {
namespace {

// How many bytes the UTF-8 character at s[i] takes, or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char b = at(0);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4) n = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    if (n == 0 || i + n > s.size() || at(1) < lo || at(1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((at(k) & 0xC0) != 0x80) return 0;
    return n;
}

// The text with each byte that is not part of a UTF-8 character replaced by '?': a refusal
// quotes the input, and the log and the JSON writers that carry it take only text.
std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(s, i);
        if (n == 0) {
            out.push_back('?');
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

// At most `maxBytes` of valid UTF-8 text, cut before a character, never inside one.
std::string_view cutAtCharacter(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

std::string shorten(std::string s, std::size_t maxChars) {
    if (s.size() > maxChars) s = std::string(cutAtCharacter(s, maxChars > 3 ? maxChars - 3 : 0)) + "...";
    return s;
}

} // namespace

int jsonNestingDepth(std::string_view text, int limit, std::size_t* where) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i; // the escaped character cannot end the string
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) {
                if (where) *where = i;
                return deepest;
            }
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

std::optional<nlohmann::ordered_json> parseJson(std::string_view text, const std::string& source, std::string& error,
                                                const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        error = source + ": " + std::to_string(text.size()) + " bytes is more than the " +
                std::to_string(limits.maxBytes) + " this file may hold";
        return std::nullopt;
    }
    std::size_t where = 0;
    if (jsonNestingDepth(text, limits.maxDepth, &where) > limits.maxDepth) {
        error = source + ": nested deeper than " + std::to_string(limits.maxDepth) + " levels (at byte " +
                std::to_string(where) + ")";
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's message quotes the last token read, which may be a whole long string.
        error = source + ": not valid JSON: " + shorten(validUtf8(e.what()), 160);
    } catch (const std::exception& e) {
        error = source + ": cannot be read: " + shorten(validUtf8(e.what()), 160);
    }
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> readJsonFile(const std::filesystem::path& file, std::string& error,
                                                   const JsonLimits& limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    if (size > limits.maxBytes) {
        error = file.string() + ": " + std::to_string(size) + " bytes is more than the " +
                std::to_string(limits.maxBytes) + " this file may hold";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return parseJson(buf.str(), file.string(), error, limits);
}

std::string jsonExcerpt(const nlohmann::ordered_json& value, std::size_t maxChars) {
    if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + " values";
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // Cut before dumping: a hostile string may be megabytes long.
        return shorten(nlohmann::ordered_json(std::string(cutAtCharacter(s, maxChars + 1))).dump(), maxChars);
    }
    return shorten(value.dump(), maxChars);
}

} // namespace eng
