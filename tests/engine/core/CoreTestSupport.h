#pragma once
// Shared bits of the engine-core tests: a trace that test components write their callbacks
// into (tagged with the frame they ran in), a world per test, and a way to point the project
// at a fixture content folder for the length of one test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace coretest {

struct TraceEntry {
    unsigned long long frame;
    std::string what; // "Object.hook"
};

inline std::vector<TraceEntry>& traceLog() {
    static std::vector<TraceEntry> log;
    return log;
}

inline void trace(const std::string& what) {
    traceLog().push_back(TraceEntry{static_cast<unsigned long long>(eng::Time::frameCount()), what});
}

// The events in order, without frames.
inline std::vector<std::string> traced() {
    std::vector<std::string> out;
    for (const auto& e : traceLog()) out.push_back(e.what);
    return out;
}

// The events that ran in one frame.
inline std::vector<std::string> tracedIn(unsigned long long frame) {
    std::vector<std::string> out;
    for (const auto& e : traceLog())
        if (e.frame == frame) out.push_back(e.what);
    return out;
}

// The events whose text starts with prefix ("Child." for one object's callbacks).
inline std::vector<std::string> tracedFor(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : traceLog())
        if (e.what.rfind(prefix, 0) == 0) out.push_back(e.what);
    return out;
}

inline long indexOf(const std::vector<std::string>& list, const std::string& what) {
    auto it = std::find(list.begin(), list.end(), what);
    return it == list.end() ? -1 : static_cast<long>(it - list.begin());
}

inline const float kFrame = 1.0f / 60;

class CoreTest : public ::testing::Test {
protected:
    CoreTest() { traceLog().clear(); }
    ~CoreTest() override { traceLog().clear(); }

    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) w.step(dt);
    }

    eng::World w;
};

inline std::filesystem::path fixtureContent() { return std::filesystem::path(RS_TEST_FIXTURES) / "core" / "content"; }
inline std::filesystem::path fixtureScene(const std::string& name) { return fixtureContent() / "scenes" / (name + ".json"); }

// Points the project at the fixture content folder and puts the game's own back afterwards.
class ContentTest : public CoreTest {
protected:
    ContentTest() : saved_(eng::Project::contentDir()) {
        eng::Project::setContentDir(fixtureContent());
        eng::Project::load();
    }
    ~ContentTest() override {
        eng::Project::setContentDir(saved_);
        eng::Project::load();
    }

private:
    std::filesystem::path saved_;
};

} // namespace coretest
