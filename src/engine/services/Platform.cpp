#include "engine/services/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace eng {

// --- AppInfo ---------------------------------------------------------------------------

std::string AppInfo::version() { return RS_VERSION; }
std::string AppInfo::identifier() { return "com.cobalt.roboshift"; }

// --- DeviceInfo ------------------------------------------------------------------------

namespace {

std::atomic<int> g_memoryOverrideMB{0};

int readSystemMemoryMB() {
    if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        long long kb = -1;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemTotal: %lld kB", &kb) == 1) break;
        }
        std::fclose(f);
        if (kb > 0) return static_cast<int>(kb / 1024);
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) {
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }
    return 0;
}

} // namespace

int DeviceInfo::systemMemoryMB() {
    if (const int forced = g_memoryOverrideMB.load(); forced > 0) return forced;
    static const int real = readSystemMemoryMB(); // the machine's memory does not change
    return real;
}

void DeviceInfo::overrideSystemMemoryMB(int mb) { g_memoryOverrideMB.store(mb > 0 ? mb : 0); }

// --- Application -----------------------------------------------------------------------

namespace {
std::atomic<int> g_targetFrameRate{0};
}

int Application::targetFrameRate() { return g_targetFrameRate.load(); }
void Application::setTargetFrameRate(int fps) { g_targetFrameRate.store(fps > 0 ? fps : 0); }

FramePacer::Clock::time_point FramePacer::after(Clock::time_point now) {
    const int fps = Application::targetFrameRate();
    if (fps <= 0) {
        pacing_ = false;
        return now;
    }
    if (!pacing_) {
        pacing_ = true;
        next_ = now;
    }
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (next_ <= now + kSlack) next_ = now;
    return next_;
}

// --- Reachability ----------------------------------------------------------------------

namespace {
std::atomic<bool> g_forcedOffline{false};
std::atomic<bool> g_forcedOnline{false};
}

NetworkReachability Reachability::current() {
    if (g_forcedOffline.load()) return NetworkReachability::NotReachable;
    if (g_forcedOnline.load()) return NetworkReachability::ViaLocalArea;
    return machine();
}

NetworkReachability Reachability::machine() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool reachable = false;
    for (const ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
        if (!it->ifa_addr) continue;
        const int family = it->ifa_addr->sa_family;
        const bool up = (it->ifa_flags & IFF_UP) != 0;
        const bool loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        reachable = up && !loopback && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    // A desktop has no carrier network: any reachable interface counts as the local area.
    return reachable ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
}

void Reachability::setForcedOffline(bool offline) { g_forcedOffline.store(offline); }
void Reachability::setForcedOnline(bool online) { g_forcedOnline.store(online); }
bool Reachability::forcedOffline() { return g_forcedOffline.load(); }

// --- UrlOpener -------------------------------------------------------------------------

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Children whose waiter thread could not be started; reaped without blocking later on.
std::mutex g_childrenMutex;
std::vector<pid_t> g_unreapedChildren;

void reapFinishedChildren() {
    std::lock_guard lock(g_childrenMutex);
    std::erase_if(g_unreapedChildren, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// Addresses whose opener exited with a failure, for the main loop to hear of. Never freed: a
// waiter may still finish while the process exits.
std::vector<std::string>& lateFailures() {
    static auto* failures = new std::vector<std::string>;
    return *failures;
}

UrlOpener::FailureHandler& failureHandler() {
    static UrlOpener::FailureHandler h;
    return h;
}

void reportFailure(const std::string& url) {
    if (failureHandler()) failureHandler()(url);
}

// The opener usually hands the URL to a browser and exits at once; a small waiter thread
// collects its exit status so that no zombie is left, without holding up the game. An opener
// that found no browser exits with a failure, which the next frame reports.
void reapLater(pid_t pid, const std::string& url) {
    try {
        std::thread([pid, url] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::lock_guard lock(g_childrenMutex);
                lateFailures().push_back(url);
            }
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(g_childrenMutex);
        g_unreapedChildren.push_back(pid);
    }
}

bool spawnDetached(const std::string& program, const std::string& arg) {
    reapFinishedChildren();
    // argv is exactly {program, arg}: no shell ever sees the URL, so no character in it
    // can run a command.
    std::vector<char> programBuf(program.begin(), program.end());
    programBuf.push_back('\0');
    std::vector<char> argBuf(arg.begin(), arg.end());
    argBuf.push_back('\0');
    char* argv[] = {programBuf.data(), argBuf.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, programBuf.data(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::warning("Could not start " + program + ": " + std::strerror(err));
        return false;
    }
    reapLater(pid, arg);
    return true;
}

[[maybe_unused]] const bool registered = World::registerInitializer(
    [](World& w) { w.addPhaseHook(FramePhase::Input, [] { UrlOpener::deliverLateFailures(); }); });

std::mutex g_launcherMutex;
UrlOpener::Launcher g_launcher;

} // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    // No whitespace or control characters anywhere: they have no place in an address and are
    // how a crafted link smuggles in a second one.
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    std::size_t rest = 0;
    if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    // The host: what comes before the path, query or fragment, without user info and port.
    std::string_view authority(url);
    authority = authority.substr(rest, authority.find_first_of("/?#", rest) - rest);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return !host.empty();
}

bool UrlOpener::open(const std::string& url) {
    if (!isOpenable(url)) {
        Log::warning("Refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard lock(g_launcherMutex);
        launcher = g_launcher;
    }
    if (!launcher) {
        if (spawnDetached("xdg-open", url)) return true; // warns itself, with the reason
    } else if (launcher("xdg-open", url)) {
        return true;
    } else {
        Log::warning("Could not open \"" + url + "\": the opener did not start");
    }
    reportFailure(url);
    return false;
}

void UrlOpener::setLauncher(Launcher launcher) {
    std::lock_guard lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

void UrlOpener::setFailureHandler(FailureHandler handler) { failureHandler() = std::move(handler); }

void UrlOpener::deliverLateFailures() {
    std::vector<std::string> failed;
    {
        std::lock_guard lock(g_childrenMutex);
        failed.swap(lateFailures());
    }
    for (const std::string& url : failed) {
        Log::warning("Could not open \"" + url + "\": the opener found no browser");
        reportFailure(url);
    }
}

// --- Clipboard -------------------------------------------------------------------------

namespace {
std::string g_clipboardText;
Clipboard::Hook g_clipboardHook;
} // namespace

bool Clipboard::setText(const std::string& text) {
    g_clipboardText = text;
    return g_clipboardHook && g_clipboardHook(text);
}

std::string Clipboard::text() { return g_clipboardText; }

void Clipboard::setHook(Hook hook) { g_clipboardHook = std::move(hook); }

// --- Vibration -------------------------------------------------------------------------

namespace {
std::function<void()> g_vibrationHook;
std::atomic<int> g_vibrationCount{0};
} // namespace

void Vibration::vibrate() {
    g_vibrationCount.fetch_add(1);
    if (g_vibrationHook) g_vibrationHook();
}

void Vibration::setHook(std::function<void()> hook) { g_vibrationHook = std::move(hook); }
int Vibration::count() { return g_vibrationCount.load(); }

} // namespace eng
