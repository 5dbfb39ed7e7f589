#pragma once
// Whole-file writes that never leave a half-written file behind: the text goes to a
// temporary file in the same folder, is flushed, and is renamed over the old file; then the
// folder is flushed so the rename itself survives a power cut. The old file is never deleted
// first, so a crash at any point leaves either the old or the new content.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct AtomicWriteOptions {
    bool flushToDisk = true; // fsync the file and the folder; benchmarks may turn it off
};

// Returns false (and writes one log error naming the path) when the file cannot be written.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                         AtomicWriteOptions options = {});
// The same without logging, for a thread other than the main one: a failure leaves the
// message the other form would log in `error`.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content, AtomicWriteOptions options,
                         std::string& error);

// Removes what interrupted writes left in `folder`: temporary files of this scheme
// ("<file>.tmp") and of the earlier one ("<file>.tmp-<pid>-<n>"). Run at start, before
// anything writes there. Returns how many were removed.
std::size_t removeStaleTemporaryFiles(const std::filesystem::path& folder);

// Whether files can be made in `folder`, making it (and its parents) when missing: permissions,
// a read-only or full disk and a file in the way show only when a file is made, so a probe file
// is made and removed. On false, `why` names the folder and the cause.
bool canCreateFilesIn(const std::filesystem::path& folder, std::string& why);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

} // namespace eng
