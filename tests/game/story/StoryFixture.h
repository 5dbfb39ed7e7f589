#pragma once
// A story scene under test: an empty data folder (the settings store's flags start unset), a
// fresh session, and a content folder whose build list holds a stub of every scene the story
// components hand over to, so a test can see which scene became active.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/DataFolder.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/TempDir.h"
#include "game/core/GameManager.h"

namespace game::test {

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = eng::DataFolder::path();
        savedContent_ = eng::Project::contentDir();
        eng::DataFolder::setPath(data_.path());
        eng::SettingsStore::load();
        std::filesystem::create_directories(content_.path() / "scenes");
        std::vector<std::string> scenes{"Story", "MainMenu", "GamePlayTutorial", "GamePlayDolphin", "GamePlayShark", "GamePlaySubmrine",
                                        "GamePlayJetSki", "GamePlaySpaceship"};
        for (const std::string& s : scenes) std::ofstream(content_.path() / "scenes" / (s + ".json")) << R"({"objects": []})";
        // The sounds are the game's own, so a test can hear which clip a component plays.
        std::filesystem::copy(savedContent_ / "audio", content_.path() / "audio", std::filesystem::copy_options::recursive);
        eng::Project::setContentDir(content_.path());
        eng::Project::setBuildList(scenes);
        eng::SceneManager::loadSceneNow("Story");
        GameManager::ResetForTests();
        eng::Log::setEcho(false);
    }
    void TearDown() override {
        eng::Time::setTimeScale(1.0f);
        eng::Input::reset();
        GameManager::ResetForTests();
        eng::SceneManager::reset();
        eng::Project::setContentDir(savedContent_);
        eng::Project::load();
        eng::DataFolder::setPath(savedData_);
        eng::SettingsStore::load();
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Runs frames until `seconds` of unscaled time have passed.
    void seconds(double s, float dt = 1.0f / 60.0f) { frames(static_cast<int>(s / dt + 0.5), dt); }
    static const std::string& scene() { return eng::SceneManager::activeSceneName(); }
    static eng::GameObject* make(const std::string& name, bool active = true, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = eng::GameObject::create(name, parent);
        o->setActive(active);
        return o;
    }

    eng::World world;

private:
    testutil::TempDir data_, content_;
    std::filesystem::path savedData_, savedContent_;
};

} // namespace game::test
