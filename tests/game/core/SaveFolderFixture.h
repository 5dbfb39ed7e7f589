#pragma once
// A fresh, empty data folder per test, and a clean session: no live save record, a new
// GameManager and no level controller. Everything is put back afterwards.
#include "engine/core/Log.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/LevelControllerLink.h"
#include "game/core/SaveData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace game::test {

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roboshift-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        eng::DataFolder::setPath(folder_);
        eng::Log::setEcho(false);
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        setLevelControllerFinder({});
    }

    void TearDown() override {
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        setLevelControllerFinder({});
        eng::DataFolder::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Waits for the saves handed to the writer thread, so that what a test finds there is what
    // the game saved.
    std::filesystem::path savePath() const {
        eng::FileWriter::waitIdle();
        return folder_ / "SavedGame.json";
    }

    std::string readSave() const {
        std::ifstream in(savePath(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    void writeSave(const std::string& text) const {
        std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    nlohmann::ordered_json readSaveJson() const {
        return nlohmann::ordered_json::parse(readSave(), nullptr, false);
    }

    // The first-launch start-up: a new record, then load.
    void startUp() const {
        SaveData::Instance = std::make_shared<SaveData>();
        Cobalt_SaveLoad::LoadProgress();
    }

    std::filesystem::path folder_;
};

} // namespace game::test
