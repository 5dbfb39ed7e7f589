#pragma once
// Shared set-up of the ads tests: an empty data folder and settings store per test, the
// network reachable, and a small HTTP server on loopback that the test programs.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DataFolder.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/TempDir.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game::test {

class AdsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = eng::DataFolder::path();
        eng::DataFolder::setPath(dir_.path());
        eng::SettingsStore::load();
        eng::Reachability::setForcedOffline(false);
    }
    void TearDown() override {
        eng::Reachability::setForcedOffline(false);
        eng::DataFolder::setPath(saved_);
        eng::SettingsStore::load();
    }
    testutil::TempDir dir_;
    std::filesystem::path saved_;
};

// An HTTP server on a free loopback port, answering from a handler the test sets.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    explicit LoopbackServer(Handler get, Handler post = {}) {
        server_.Get(".*", [this, get](const httplib::Request& req, httplib::Response& res) {
            record(req);
            get(req, res);
        });
        server_.Post(".*", [this, post](const httplib::Request& req, httplib::Response& res) {
            record(req);
            if (post) post(req, res);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path = "/config") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<httplib::Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<httplib::Request> requests_;
};

// Steps the world at 60 frames a second until `done` holds or `wallSeconds` of real time
// have passed (network answers arrive in real time).
inline bool pumpUntil(eng::World& world, const std::function<bool()>& done, double wallSeconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Steps the world for this many seconds of frame time.
inline void stepFor(eng::World& world, double seconds, float dt = 1.0f / 60.0f) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world.step(dt);
}

} // namespace game::test
