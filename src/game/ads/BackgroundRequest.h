#pragma once
// One blocking HTTP exchange run on a worker thread, its outcome handed back to the main loop.
// The worker touches nothing of the game: it fills a result slot under a mutex, and the main
// loop takes the result with poll(). This keeps every game-state change on the main loop.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

namespace game {

struct HttpUrl {
    std::string origin; // "http://host:port"
    std::string path;   // "/path?query", "/" when the address has none
};

// Splits an http address; https and anything else are refused (this build has no TLS).
std::optional<HttpUrl> splitHttpUrl(const std::string& url);

struct HttpOutcome {
    bool ok = false; // a complete 2xx answer within the limits
    int status = 0;
    std::string body;
    std::string error; // why it failed, for the log
};

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    httplib::Headers headers;
    std::string body;
    std::string contentType = "application/json";
    double timeoutSeconds = 5.0;
    std::size_t maxBodyBytes = 1024 * 1024; // answers larger than this are cut off and refused
};

class BackgroundRequest {
public:
    BackgroundRequest() = default;
    // Never waits: an exchange still running is cancelled and its worker left to finish alone.
    ~BackgroundRequest();
    BackgroundRequest(const BackgroundRequest&) = delete;
    BackgroundRequest& operator=(const BackgroundRequest&) = delete;

    // Starts the exchange; false when one is still running.
    bool start(HttpRequest request);
    bool busy() const { return started_; }
    // The outcome, once, as soon as the worker has finished, or a timeout once the request's
    // time has passed: one deadline covers connecting, the headers and the body, however
    // slowly a server sends them. Nothing the worker gets after the deadline is used.
    std::optional<HttpOutcome> poll();

    // The exchange itself, blocking (the worker runs this). `client` is told the connection
    // while it is open, so that another thread can cut it.
    struct Shared;
    static HttpOutcome perform(const HttpRequest& request, Shared* shared = nullptr);

private:
    void abandon();

    std::thread worker_;
    std::shared_ptr<Shared> shared_;
    std::chrono::steady_clock::time_point deadline_{};
    double seconds_ = 0.0;
    bool started_ = false;
};

} // namespace game
