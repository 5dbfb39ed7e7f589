#include "engine/services/DataFolder.h"

#include "engine/services/AtomicFile.h"
#include "engine/services/FileWriter.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

// One of the two folders: where it is when nobody chose, and what is known of it.
struct Folder {
    const char* xdgVariable;
    const char* fallbackUnderHome;
    const char* what;
    std::optional<fs::path> chosen;
    // The last folder made sure of, so that path() does not create anything every call, and
    // the last one that could not be made, so that its error is written once.
    fs::path ensured, failed;
};

struct FolderState {
    std::mutex mutex; // analytics may ask for the data folder from an HTTP callback thread
    Folder data{"XDG_DATA_HOME", ".local/share", "data", {}, {}, {}};
    Folder config{"XDG_CONFIG_HOME", ".config", "config", {}, {}, {}};
};

FolderState& state() {
    static FolderState* s = new FolderState;
    return *s;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return fs::current_path();
}

// XDG base folders count only when set to an absolute path; anything else is ignored.
fs::path xdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') {
        return fs::path(value) / "roboshift";
    }
    return homeFolder() / fallbackUnderHome / "roboshift";
}

// Creates the folder when it is missing (a test or the player may remove it while we run);
// returns the path whether or not that worked, so that the caller's own write reports the
// failure against the file it meant to write.
fs::path resolve(Folder& folder) {
    const fs::path dir = folder.chosen ? *folder.chosen : xdgFolder(folder.xdgVariable, folder.fallbackUnderHome);
    std::error_code ec;
    if (dir == folder.ensured && fs::is_directory(dir, ec)) return dir;
    fs::create_directories(dir, ec);
    if (ec) {
        if (dir != folder.failed) {
            folder.failed = dir;
            Log::error(std::string("Could not create the ") + folder.what + " folder " + dir.string() + ": " +
                       ec.message());
        }
        return dir;
    }
    folder.ensured = dir;
    return dir;
}

void choose(Folder& folder, std::optional<fs::path> dir) {
    folder.chosen = std::move(dir);
    folder.ensured.clear();
    folder.failed.clear();
}

} // namespace

fs::path DataFolder::path() {
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    return resolve(s.data);
}

void DataFolder::setPath(const fs::path& dir) {
    FileWriter::waitIdle(); // writes meant for the old folder land there
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    choose(s.data, dir);
}

bool DataFolder::writable(std::string& why) {
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    Folder& folder = s.data;
    const fs::path dir = folder.chosen ? *folder.chosen : xdgFolder(folder.xdgVariable, folder.fallbackUnderHome);
    if (!canCreateFilesIn(dir, why)) return false;
    folder.ensured = dir;
    return true;
}

bool DataFolder::claim(std::string& why) {
    const fs::path lockFile = path() / "roboshift.lock";
    // Kept open to the end of the process, which lets the lock go however it ends (a kill too).
    static int held = -1;
    if (held >= 0) ::close(held);
    held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (held < 0) {
        why = lockFile.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(held, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK ? "another RoboShift is running on the data folder " + path().string()
                                   : lockFile.string() + ": " + std::strerror(errno);
        ::close(held);
        held = -1;
        return false;
    }
    return true;
}

fs::path DataFolder::configPath() {
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    return resolve(s.config);
}

void DataFolder::setConfigPath(const fs::path& dir) {
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    choose(s.config, dir);
}

void DataFolder::reset() {
    FileWriter::waitIdle(); // writes meant for the old folder land there
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    choose(s.data, std::nullopt);
    choose(s.config, std::nullopt);
}

} // namespace eng
