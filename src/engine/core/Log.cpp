/*
 * Routes each log line through one function, write(), which hands it first to the registered
 * captures and then, if it reaches the log level, to stderr, the open file and a bounded history.
 * The settings, the file handle, the history and the list of captures live in one shared LogState,
 * and its mutex is held while they are read or changed. A LogCapture registers itself on
 * construction and unregisters on destruction, and its queries then search the lines it collected.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

namespace eng {
namespace {

constexpr std::size_t kHistoryLimit = 10000;

struct LogState {
    std::mutex mutex;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Debug;
    LogLevel level = LogLevel::Info;
    std::FILE* file = nullptr;
    // A deque so that dropping the oldest line is cheap once the history is full; history()
    // hands out a vector copy that is rebuilt only when something changed.
    std::deque<LogLine> history;
    // What history() returns a reference to; write() leaves it alone and only marks it stale, so
    // logging never pays for the copy.
    std::vector<LogLine> historyView;
    bool historyViewStale = false;
    std::vector<LogCapture*> captures;
};

// Never destroyed: components log from static initialisers and captures may outlive main's
// locals, so the state must exist before the first and after the last line.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

std::string formatLine(LogLevel level, std::string_view text) {
    std::string line;
    // 12 covers the longest decoration: "[warning] " is 10 characters and the newline one more, so
    // the line is built without a second allocation.
    line.reserve(text.size() + 12);
    line += '[';
    line += toString(level);
    line += "] ";
    line += text;
    line += '\n';
    return line;
}

} // namespace

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

// The mutex stays held through the file output, so lines from different threads come out whole and
// in the same order everywhere.
void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Captures are a test's view of everything the game wrote, whatever the level.
    for (LogCapture* capture : s.captures) {
        capture->lines_.push_back(LogLine{level, std::string(text)});
    }
    // This test comes before the echo test, so lowering echoLevel alone shows nothing more: with
    // level Info and echoLevel Debug, a debug line still stops here.
    if (level < s.level) return;
    const std::string line = formatLine(level, text);
    if (s.echo && level >= s.echoLevel) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        // Flushed per line so that the last words before a crash are in the file.
        std::fflush(s.file);
    }
    s.history.push_back(LogLine{level, std::string(text)});
    // One line is added per call, so dropping one is enough: 10,001 goes back to 10,000.
    if (s.history.size() > kHistoryLimit) {
        s.history.pop_front();
    }
    s.historyViewStale = true;
}

void Log::openFile(const std::string& path, std::uintmax_t rotateAt) {
    LogState& s = state();
    std::FILE* opened = nullptr;
    {
        std::error_code ec;
        // A file that does not exist yet sets ec and skips the rename. A failed rename is ignored,
        // and the lines are then appended to the old file.
        if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > rotateAt)
            std::filesystem::rename(path, path + ".1", ec);
        std::lock_guard lock(s.mutex);
        if (s.file) {
            std::fclose(s.file);
            s.file = nullptr;
        }
        // "e": close-on-exec, so a started URL opener does not inherit the log file.
        opened = std::fopen(path.c_str(), "ae");
        // Null when the open failed, which makes write() skip the file and carry on with stderr
        // and the history.
        s.file = opened;
    }
    // Reported only after the block above has released the mutex: error() ends in write(), which
    // locks the same non-recursive mutex and would deadlock.
    if (!opened) {
        error("Could not open the log file " + path);
    }
}

void Log::closeFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

void Log::setEcho(bool echo) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::setEchoLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.echoLevel = level;
}

void Log::setLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.level = level;
}

LogLevel Log::level() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.level;
}

// Compares with the names toString() gives, so the two cannot drift apart. Case matters, and out
// is left untouched when nothing matches.
bool Log::parseLevel(std::string_view name, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (name == toString(l)) {
            out = l;
            return true;
        }
    return false;
}

const std::vector<LogLine>& Log::history() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.historyViewStale) {
        s.historyView.assign(s.history.begin(), s.history.end());
        s.historyViewStale = false;
    }
    return s.historyView;
}

void Log::clearHistory() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.history.clear();
    s.historyView.clear();
    s.historyViewStale = false;
}

LogCapture::LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Takes the mutex so that no write() is adding to lines_ as this capture leaves the list; the body
// runs before lines_ is destroyed.
LogCapture::~LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text == text) return true;
    }
    return false;
}

// Compares whole texts as passed to write(), without the "[info] " prefix or the newline.
int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const LogLine& line : lines_) {
        if (line.text == text) ++n;
    }
    return n;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const LogLine& line : lines_) {
        if (line.level == level) ++n;
    }
    return n;
}

bool LogCapture::mentions(std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::mentions(LogLevel level, std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

} // namespace eng
