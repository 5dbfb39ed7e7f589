#include "game/ads/BackgroundRequest.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace game {

std::optional<HttpUrl> splitHttpUrl(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    const size_t slash = url.find('/', scheme.size());
    HttpUrl out;
    out.origin = url.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : url.substr(slash);
    if (out.origin.size() == scheme.size()) return std::nullopt; // no host
    return out;
}

BackgroundRequest::~BackgroundRequest() {
    if (worker_.joinable()) worker_.join();
}

bool BackgroundRequest::start(HttpRequest request) {
    if (started_) return false;
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(mutex_);
        result_.reset();
    }
    started_ = true;
    worker_ = std::thread([this, request = std::move(request)] {
        HttpOutcome outcome = perform(request);
        std::lock_guard lock(mutex_);
        result_ = std::move(outcome);
    });
    return true;
}

std::optional<HttpOutcome> BackgroundRequest::poll() {
    if (!started_) return std::nullopt;
    std::optional<HttpOutcome> out;
    {
        std::lock_guard lock(mutex_);
        if (!result_) return std::nullopt;
        out = std::move(result_);
        result_.reset();
    }
    worker_.join();
    started_ = false;
    return out;
}

HttpOutcome BackgroundRequest::perform(const HttpRequest& request) {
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
    const double seconds = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 ? request.timeoutSeconds : 5.0;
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
    if (tooLarge) {
        out.body.clear();
        out.error = "answer larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        return out;
    }
    if (late || (!result && result.error() == httplib::Error::Read) ||
        (!result && result.error() == httplib::Error::ConnectionTimeout)) {
        out.body.clear();
        char text[48];
        std::snprintf(text, sizeof text, "no answer within %.1f s", seconds);
        out.error = text;
        return out;
    }
    if (!result) {
        out.error = httplib::to_string(result.error());
        return out;
    }
    out.status = result->status;
    if (out.status < 200 || out.status >= 300) {
        out.error = "HTTP status " + std::to_string(out.status);
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace game
