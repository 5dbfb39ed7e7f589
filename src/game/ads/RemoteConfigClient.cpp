/*
 * Fetches the remote configuration over HTTP and hands the parsed JSON object to a callback.
 * SignInAnonymously makes or reads the install id, Fetch starts the request with it, and Update,
 * called on the main loop, polls for the outcome. Sign in before fetching, or the request goes out
 * without the id header.
 */
#include "game/ads/RemoteConfigClient.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/JsonReader.h"
#include "engine/services/SettingsStore.h"

namespace game {

std::string AnonymousInstallId() {
    std::string id = eng::SettingsStore::getString(kInstallIdKey);
    // 32 is four parts of eight hex digits; a missing or differently sized value is replaced by a
    // new id.
    if (id.size() == 32) return id;
    // Not from the run's seeded generator: an install id must differ between installs, and
    // drawing it must not shift the game's replayable random sequence.
    std::random_device device;
    id.clear();
    for (int i = 0; i < 4; ++i) {
        // Eight digits and the closing zero.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    eng::SettingsStore::setString(kInstallIdKey, id);
    return id;
}

HttpRemoteConfigClient::HttpRemoteConfigClient(std::string url, double timeoutSeconds)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {}

void HttpRemoteConfigClient::SignInAnonymously() { installId_ = AnonymousInstallId(); }

void HttpRemoteConfigClient::Fetch(FetchDone done) {
    // While a request runs, a second call is ignored and its callback is not kept.
    if (request_.busy()) return;
    HttpRequest request;
    request.url = url_;
    request.timeoutSeconds = timeoutSeconds_;
    if (!installId_.empty()) request.headers.emplace("X-Install-Id", installId_);
    request.headers.emplace("Accept", "application/json");
    done_ = std::move(done);
    request_.start(std::move(request));
}

void HttpRemoteConfigClient::Update() {
    auto outcome = request_.poll();
    if (!outcome) return;
    if (!outcome->ok) {
        eng::Log::warning("Remote configuration fetch failed (" + outcome->error + "); the saved values stay in force");
        return;
    }
    std::string error;
    const std::optional<eng::json> parsed =
        eng::parseJson(outcome->body, "the answer", error, {.maxDepth = 16, .maxBytes = 1u << 20});
    if (!parsed || !parsed->is_object()) {
        eng::Log::warning("Remote configuration answer is not a JSON object" + (parsed ? std::string() : " (" + error + ")") +
                          "; the saved values stay in force");
        return;
    }
    const eng::json& values = *parsed;
    if (done_) {
        // Moved out first: clearing done_ after the call would wipe a callback stored by a Fetch
        // made inside it.
        FetchDone done = std::move(done_);
        done_ = {};
        done(values);
    }
}

} // namespace game
