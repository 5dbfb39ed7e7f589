#pragma once
// The remote-configuration service as the game sees it: an anonymous sign-in and a fetch of
// the current configuration (a JSON object of keys and values) with a completion notification
// on the main loop. The HTTP client is the working local implementation; a different service
// client can take its place behind the same interface.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "game/ads/BackgroundRequest.h"

namespace game {

// The anonymous sign-in: a random identifier made on the first start of an install and kept
// in the settings store. It names no person and no device.
std::string AnonymousInstallId();
inline constexpr const char* kInstallIdKey = "AnonymousInstallId";

class RemoteConfigClient {
public:
    using FetchDone = std::function<void(const eng::json& values)>;
    virtual ~RemoteConfigClient() = default;
    virtual bool IsSignedIn() const = 0;
    virtual void SignInAnonymously() = 0;
    // Starts a fetch unless one is running. `done` runs on the main loop, from Update(), with
    // the fetched object; a fetch that fails is logged once and never completes.
    virtual void Fetch(FetchDone done) = 0;
    virtual bool IsFetching() const = 0;
    virtual void Update() = 0; // main loop, once a frame
};

class HttpRemoteConfigClient final : public RemoteConfigClient {
public:
    HttpRemoteConfigClient(std::string url, double timeoutSeconds);
    bool IsSignedIn() const override { return !installId_.empty(); }
    void SignInAnonymously() override;
    void Fetch(FetchDone done) override;
    bool IsFetching() const override { return request_.busy(); }
    void Update() override;

private:
    std::string url_;
    double timeoutSeconds_;
    std::string installId_;
    FetchDone done_;
    BackgroundRequest request_;
};

} // namespace game
