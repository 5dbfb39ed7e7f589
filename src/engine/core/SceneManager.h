#pragma once
// Scene loading by name (without regard to letter case) or build index. A load completes at
// the start of the next frame; an asynchronous load builds the scene over several frames and
// reports progress from 0 to 0.9, then 1 once the new scene is active.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // While false, the load stops at 0.9 and waits.
    bool allowSceneActivation = true;

    // The loader's side.
    void setProgress(float p) { progress_ = p; }
    void finish(bool failed) {
        done_ = true;
        failed_ = failed;
        if (!failed) progress_ = 1.0f;
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    static void loadScene(std::string_view name);
    static void loadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

    // Loads at once, inside the call (the runner's start, tests). Returns false and logs one
    // error when the scene does not exist or its document is broken; the current scene stays.
    static bool loadSceneNow(std::string_view name);
    static bool loadSceneFile(const std::string& file, const std::string& name, int buildIndex);

    static const std::string& activeSceneName();
    static int activeSceneBuildIndex();
    static int sceneCountInBuildSettings();

    // Called after each scene has become active (services listen to it).
    // Runs before every scene load starts to build, for every world of the process (the file
    // writer waits here so that a scene reads what the last one saved).
    static void addBeforeLoadHook(std::function<void()> fn);
    static int addSceneLoadedListener(std::function<void(const std::string& name, int buildIndex)> fn);
    static void removeSceneLoadedListener(int id);

    // Drops loads in flight (a new World in tests).
    static void reset();
};

} // namespace eng
