/*
 * Runs one HTTP exchange at a time on a worker thread and hands its outcome to the thread that
 * polls. start() creates a fresh Shared block and a worker, perform() does the blocking exchange,
 * and poll() takes the result or gives up at the deadline. Giving up cuts the connection and
 * detaches the worker, which keeps its own reference to the block. The object's other members
 * belong to the calling thread; just the Shared block crosses over, under its mutex.
 */
#include "game/ads/BackgroundRequest.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace game {

std::optional<HttpUrl> splitHttpUrl(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    // Spaces and control characters are refused, since they could break up the request line or a
    // header.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    const size_t slash = url.find('/', scheme.size());
    HttpUrl out;
    out.origin = url.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : url.substr(slash);
    if (out.origin.size() == scheme.size()) return std::nullopt; // no host
    return out;
}

// What the worker and the main loop share. The worker holds it too, so an abandoned worker
// finishing late writes into this and nothing else.
struct BackgroundRequest::Shared {
    std::mutex mutex;
    std::optional<HttpOutcome> result;
    httplib::Client* client = nullptr; // the open connection, while the exchange runs
    // Set by abandon(); it tells a worker that has not yet registered its client to stop before
    // connecting.
    bool cancelled = false;
};

namespace {

// Zero, negative, infinite and NaN timeouts become 5 s, which also keeps the later conversions to
// integers defined for them.
double usableSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 5.0; }

std::string noAnswerWithin(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "no answer within %.1f s", seconds);
    return text;
}

} // namespace

BackgroundRequest::~BackgroundRequest() {
    // A std::thread that is still joinable when destroyed ends the program, so the worker is
    // either detached or joined here.
    if (started_) abandon();
    else if (worker_.joinable()) worker_.join();
}

bool BackgroundRequest::start(HttpRequest request) {
    // started_ stays true until poll() hands out an outcome, so a finished but uncollected
    // exchange also refuses a new one.
    if (started_) return false;
    if (worker_.joinable()) worker_.join();
    // A new block for each exchange, so an abandoned worker that ends late cannot write into the
    // next one's result.
    shared_ = std::make_shared<Shared>();
    seconds_ = usableSeconds(request.timeoutSeconds);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds_ * 1e6));
    started_ = true;
    // The worker captures the shared pointer and the request but not `this`, so it may outlive the
    // object.
    worker_ = std::thread([shared = shared_, request = std::move(request)] {
        HttpOutcome outcome = perform(request, shared.get());
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(outcome);
    });
    return true;
}

void BackgroundRequest::abandon() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->cancelled = true;
        // Holding the mutex keeps the client alive during stop(): the worker needs the same mutex
        // to unregister before destroying it.
        if (shared_->client) shared_->client->stop(); // cuts the socket the worker waits on
    }
    worker_.detach();
    // The lock's scope has ended by now; this may drop the last reference and destroy the mutex.
    shared_.reset();
    started_ = false;
}

std::optional<HttpOutcome> BackgroundRequest::poll() {
    if (!started_) return std::nullopt;
    std::optional<HttpOutcome> out;
    {
        std::lock_guard lock(shared_->mutex);
        out = std::move(shared_->result);
        // A moved-from optional still holds a value, so it is emptied explicitly.
        shared_->result.reset();
    }
    if (out) {
        // Storing the result is the worker's last real step, so this join waits just for the
        // thread to wind down.
        worker_.join();
        shared_.reset();
        started_ = false;
        return out;
    }
    if (std::chrono::steady_clock::now() < deadline_) return std::nullopt;
    abandon();
    HttpOutcome late;
    late.error = noAnswerWithin(seconds_);
    return late;
}

HttpOutcome BackgroundRequest::perform(const HttpRequest& request, Shared* shared) {
    HttpOutcome out;
    const auto url = splitHttpUrl(request.url);
    if (!url) {
        out.error = "not an http address";
        return out;
    }
    httplib::Client client(url->origin);
    if (!client.is_valid()) {
        out.error = "not a usable address";
        return out;
    }
    // Lets the main loop cut the connection at its deadline; unregistered before `client` goes.
    struct Registration {
        Shared* shared;
        Registration(Shared* s, httplib::Client* c) : shared(s) {
            if (shared) {
                std::lock_guard lock(shared->mutex);
                shared->client = c;
            }
        }
        ~Registration() {
            if (shared) {
                std::lock_guard lock(shared->mutex);
                shared->client = nullptr;
            }
        }
        bool cancelled() const {
            if (!shared) return false;
            std::lock_guard lock(shared->mutex);
            return shared->cancelled;
        }
    } registration(shared, &client);
    // Covers an abandon() that came before registration, when there was no client to stop and only
    // the flag could be set.
    if (registration.cancelled()) {
        out.error = "cancelled";
        return out;
    }
    const double seconds = usableSeconds(request.timeoutSeconds);
    // Splits the timeout for httplib: 2.5 s becomes 2 s and 500000 microseconds.
    const auto whole = static_cast<time_t>(seconds);
    const auto micros = static_cast<time_t>((seconds - static_cast<double>(whole)) * 1e6);
    client.set_connection_timeout(whole, micros);
    client.set_read_timeout(whole, micros);
    client.set_write_timeout(whole, micros);
    // The read timeout is per read; the deadline bounds the whole answer, so a server that
    // trickles bytes cannot keep the request alive forever.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    bool tooLarge = false;
    bool late = false;
    const auto receive = [&](const char* data, size_t length) {
        if (std::chrono::steady_clock::now() > deadline) {
            late = true;
            return false;
        }
        // Tested before appending, so the collected body never exceeds the limit. Returning false
        // makes httplib break off the transfer.
        if (out.body.size() + length > request.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        out.body.append(data, length);
        return true;
    };

    httplib::Result result{nullptr, httplib::Error::Unknown};
    if (request.method == "POST") {
        result = client.Post(url->path, request.headers, request.body, request.contentType);
        if (result && result->body.size() > request.maxBodyBytes) tooLarge = true;
    } else {
        result = client.Get(url->path, request.headers, receive);
    }
    // These flags are tested before the general error, because a transfer stopped by `receive`
    // also comes back as a failed result and would hide the real reason.
    if (tooLarge) {
        out.body.clear();
        out.error = "answer larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        return out;
    }
    if (late || (!result && result.error() == httplib::Error::Read) ||
        (!result && result.error() == httplib::Error::ConnectionTimeout)) {
        out.body.clear();
        out.error = noAnswerWithin(seconds);
        return out;
    }
    if (!result) {
        out.error = httplib::to_string(result.error());
        return out;
    }
    out.status = result->status;
    // An answer such as 404 counts as a failure, but its status stays in the outcome.
    if (out.status < 200 || out.status >= 300) {
        out.error = "HTTP status " + std::to_string(out.status);
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace game
