#include "engine/core/JsonReader.h"

#include <fstream>
#include <sstream>

namespace eng {
namespace {

std::string shorten(std::string s, std::size_t maxChars) {
    if (s.size() > maxChars) s = s.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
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
        error = source + ": not valid JSON: " + shorten(e.what(), 160);
    } catch (const std::exception& e) {
        error = source + ": cannot be read: " + shorten(e.what(), 160);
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
        return shorten(nlohmann::ordered_json(s.substr(0, maxChars + 1)).dump(), maxChars);
    }
    return shorten(value.dump(), maxChars);
}

} // namespace eng
