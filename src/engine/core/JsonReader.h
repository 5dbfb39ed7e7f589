#pragma once
// The one way outside JSON enters the program: save files, settings, input bindings, scripts,
// scene and prefab documents, and network answers. Every refusal is a message that names the
// source and the reason; nothing here throws and no input can exhaust the stack.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

struct JsonLimits {
    // Every document we write nests a dozen levels at most; hostile input nests 100,000 deep to
    // overflow recursive readers (and nlohmann's own recursive dump and compare).
    int maxDepth = 64;
    std::size_t maxBytes = 64u << 20;
};

// Parses `text`; on refusal returns nothing and sets `error` to "<source>: <reason>".
std::optional<nlohmann::ordered_json> parseJson(std::string_view text, const std::string& source,
                                                std::string& error, const JsonLimits& limits = {});

// Reads and parses a file: a missing file, an unreadable one, one over the size limit and bad
// JSON are all refusals whose message names the file.
std::optional<nlohmann::ordered_json> readJsonFile(const std::filesystem::path& file, std::string& error,
                                                   const JsonLimits& limits = {});

// A short, safe rendering of a value for an error message: scalars as written (cut to
// `maxChars`), containers by their kind and size, never the whole (possibly huge) value.
std::string jsonExcerpt(const nlohmann::ordered_json& value, std::size_t maxChars = 60);

// Depth of the deepest container in `text` (strings skipped), stopping early once `limit` is
// passed; the byte offset where it was passed goes to `where`.
int jsonNestingDepth(std::string_view text, int limit, std::size_t* where = nullptr);

} // namespace eng
