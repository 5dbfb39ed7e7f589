#pragma once
// The debug log: info, warning and error lines. Every line goes to stderr (unless muted), to
// the log file in the data folder (once one is opened) and to every active LogCapture, so
// tests can read back exactly what the game wrote.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Opens (appends to) the log file; lines written before stay only on stderr.
    static void openFile(const std::string& path);
    static void closeFile();
    // Stops echoing to stderr (the runner's --quiet, and test runs).
    static void setEcho(bool echo);

    // Every line written since the start of the run (bounded; oldest dropped first).
    static const std::vector<LogLine>& history();
    static void clearHistory();
};

// Collects every log line written while it lives. Captures nest.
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
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

const char* toString(LogLevel level);

} // namespace eng
