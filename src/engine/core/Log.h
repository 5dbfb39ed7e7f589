#pragma once
// The debug log: debug, info, warning and error lines. Every line at or above the log level
// goes to stderr (unless muted, or below the terminal's own level), to the log file in the
// data folder (once one is opened) and to the history (the dump's log). Debug lines (the
// per-hit chatter of a fight) are dropped there unless the level is lowered to Debug
// (`--log-level debug`). Every active LogCapture receives every line whatever the level, so
// tests can read back exactly what the game wrote.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);
    // Lines on stderr and in the file read "[info] text", "[warning] text", "[error] text".
    // Writing is safe from other threads (HTTP callbacks); reading history and captures is
    // for the main thread.

    // Opens (appends to) the log file; lines written before stay only on stderr. A file grown
    // past `rotateAt` bytes over many runs moves to "<path>.1" (replacing the one before), so
    // the log of the last runs is kept without the file growing for ever.
    static constexpr std::uintmax_t kFileLimit = 4u << 20;
    static void openFile(const std::string& path, std::uintmax_t rotateAt = kFileLimit);
    static void closeFile();
    // Stops echoing to stderr altogether (test runs).
    static void setEcho(bool echo);
    // The lowest level echoed to stderr (`--quiet` raises it to Warning, so that refusals and
    // failures still reach the terminal).
    static void setEchoLevel(LogLevel level);
    // The lowest level written anywhere (default Info); lines below it are dropped.
    static void setLevel(LogLevel level);
    static LogLevel level();
    // "debug", "info", "warning", "error"; false for any other name.
    static bool parseLevel(std::string_view name, LogLevel& out);

    // Every line written since the start of the run (the last 10,000; oldest dropped first).
    // The reference stays valid; its contents are refreshed by the next call.
    static const std::vector<LogLine>& history();
    static void clearHistory();
};

// Collects every log line written while it lives. Captures nest: every live capture receives
// every line, so an outer capture also sees what an inner one collected.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;                 // any line equal to text
    bool contains(LogLevel level, std::string_view text) const; // same, at that level
    int count(std::string_view text) const;
    // Lines at a level, whatever their text.
    int count(LogLevel level) const;
    // Any line (optionally at a level) that contains fragment somewhere in its text; for
    // lines that carry a path or a value next to a fixed message.
    bool mentions(std::string_view fragment) const;
    bool mentions(LogLevel level, std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

const char* toString(LogLevel level);

} // namespace eng
