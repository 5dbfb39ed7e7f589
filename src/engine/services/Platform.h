#pragma once
// The device and operating-system facts the game asks for.
#include <chrono>
#include <functional>
#include <string>

namespace eng {

class AppInfo {
public:
    static std::string version();           // from the build, e.g. "0.1.0"
    static std::string identifier();        // package identifier, "com.cobalt.roboshift"
};

// The pace a scene asks of the front-end. Several rules count frames (the endless run burns a
// fixed share of its fuel each frame; the aim turns by a fixed amount each frame), so a fast
// display must not play them faster. Fixed-step runs (headless, screenshots, replays) keep
// their own pace.
class Application {
public:
    static int targetFrameRate();            // 0: the display's own pace (the default)
    static void setTargetFrameRate(int fps); // 0 or below: no limit
};

// Holds a front-end to Application::targetFrameRate. Deadlines march one period apart, so the
// average pace holds even when a synchronised display rounds each frame up to its own refresh;
// a late frame is not caught up by a burst of short ones, and a deadline within the slack of a
// display's own timing is taken as met, so a display at the target rate never waits twice.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kSlack{2000};
    // Called when a frame is done, at `now`: the moment the next frame may begin.
    Clock::time_point after(Clock::time_point now);

private:
    Clock::time_point next_{};
    bool pacing_ = false;
};

class DeviceInfo {
public:
    static int systemMemoryMB();             // total memory from the operating system
    static void overrideSystemMemoryMB(int mb); // tests; 0 restores the real value
};

enum class NetworkReachability { NotReachable = 0, ViaCarrier = 1, ViaLocalArea = 2 };

class Reachability {
public:
    // The operating system's view (any non-loopback interface up with an address), unless
    // forced offline by `--offline` or a script action.
    static NetworkReachability current();
    static bool online() { return current() != NetworkReachability::NotReachable; }
    // The operating system's view, whatever was forced: for tests that need the real network.
    static NetworkReachability machine();
    static void setForcedOffline(bool offline);
    // Tests of the online paths on a machine that has no network; forced offline still wins.
    static void setForcedOnline(bool online);
    static bool forcedOffline();
};

class UrlOpener {
public:
    // Starts the system opener (xdg-open) with the URL as its one argument, never through a
    // shell. Only http and https addresses are opened; anything else is refused with a log
    // warning and false. Tests replace the launcher to see what would have been started.
    static bool open(const std::string& url);
    // The address check open() applies: scheme http or https (any letter case), a non-empty
    // host, no whitespace or control characters anywhere.
    static bool isOpenable(const std::string& url);
    using Launcher = std::function<bool(const std::string& program, const std::string& arg)>;
    // The real launcher does not wait for the opener; its exit is collected in the background.
    static void setLauncher(Launcher launcher); // empty restores the real one

    // Told, on the main loop, of every address that no browser opened: at once when the
    // opener does not start, or in the first frame after the opener gave up (it exits with a
    // failure when it finds no browser). Not told of refused addresses.
    using FailureHandler = std::function<void(const std::string& url)>;
    static void setFailureHandler(FailureHandler handler);
    // Hands the failures the background waiter found to the handler (every frame's input).
    static void deliverLateFailures();
};

// The system clipboard, where the desktop front-end has one; elsewhere the text is only kept.
class Clipboard {
public:
    // True when a system clipboard took the text.
    static bool setText(const std::string& text);
    static std::string text(); // the last text set
    using Hook = std::function<bool(const std::string& text)>;
    static void setHook(Hook hook); // empty: no system clipboard
};

class Vibration {
public:
    static void vibrate();                  // calls the front-end's hook if it set one
    static void setHook(std::function<void()> hook);
    static int count();                     // how many times vibrate() was called
};

} // namespace eng
