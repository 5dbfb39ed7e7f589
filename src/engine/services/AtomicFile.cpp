#include "engine/services/AtomicFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string errnoText(int err) { return std::strerror(err); }

// Writes all of content, riding out short writes and signals.
bool writeAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// One fixed temporary name per target: a write killed half way leaves at most that one file,
// which the next write truncates and reuses, so crashes never pile up stray files. Each file
// has one writer: the main thread, or for the save file the engine's writer thread.
fs::path temporaryName(const fs::path& target) { return fs::path(target.string() + ".tmp"); }

// Flushes the folder entry so that the rename itself survives a power cut.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse fsync on a folder (EINVAL); the rename is done either way.
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeFileAtomically(const fs::path& path, std::string_view content, AtomicWriteOptions options) {
    std::string error;
    if (writeFileAtomically(path, content, options, error)) return true;
    Log::error(error);
    return false;
}

bool writeFileAtomically(const fs::path& path, std::string_view content, AtomicWriteOptions options, std::string& error) {
    const fs::path temp = temporaryName(path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    auto fail = [&](const char* step, int err, int fd) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        error = "Could not write " + path.string() + " (" + step + "): " + errnoText(err);
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create temporary file", errno, -1);
    if (!writeAll(fd, content)) return fail("write", errno, fd);
    if (options.flushToDisk && ::fsync(fd) != 0) return fail("flush", errno, fd);
    if (::close(fd) != 0) return fail("close", errno, -1);
    // rename() replaces the target in one step; the old file is never removed first, so a
    // crash leaves either the old or the new content, never a mix or nothing.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno, -1);
    if (options.flushToDisk) syncFolder(folder);
    return true;
}

std::size_t removeStaleTemporaryFiles(const fs::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool current = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        const bool earlier = name.find(".tmp-") != std::string::npos;
        std::error_code typeError;
        if ((current || earlier) && it->is_regular_file(typeError) && fs::remove(it->path(), typeError)) ++removed;
    }
    return removed;
}

bool canCreateFilesIn(const fs::path& folder, std::string& why) {
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        why = folder.string() + " is a file, not a folder";
        return false;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        why = folder.string() + ": " + ec.message();
        return false;
    }
    const fs::path probe = folder / (".write-check-" + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = folder.string() + ": " + errnoText(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::optional<std::string> readWholeFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace eng
