// A save file damaged between two launches: the game started from it shows the progress the
// last start-up left in its backup, and tells the player on the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameBinary.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"
#include "engine/services/TempDir.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveRecoveryEndToEnd, AFileCutShortComesBackFromTheBackupAndTheMainMenuSaysSo) {
    testutil::TempDir tmp;
    const fs::path data = tmp.path() / "data";
    // The folder and the save instance set here serve only this process's own save; the launched
    // game gets the same folder through --data-dir.
    eng::DataFolder::setPath(data);
    game::SaveData::Instance = std::make_shared<game::SaveData>();
    game::SaveData::Instance->Coins = 4250;
    game::SaveData::Instance->WarModeLevel = 3;
    ASSERT_TRUE(game::Cobalt_SaveLoad::SaveProgress());
    // The save has to be on disk before the game is started on the folder, so the writer is
    // drained first.
    ASSERT_TRUE(eng::FileWriter::waitIdle());
    game::SaveData::Instance.reset();
    eng::DataFolder::reset();

    const std::string run = "--headless --quiet --offline --data-dir " + data.string();
    test::GameRun r = test::runGame(run + " --scene MainMenu --frames 10");
    ASSERT_EQ(r.status, 0) << r.output;
    // Read after the first run, so the comparison holds whatever that start-up itself wrote to the
    // save.
    const auto good = eng::readWholeFile(data / "SavedGame.json");
    ASSERT_TRUE(good);
    ASSERT_EQ(eng::readWholeFile(data / "SavedGame.backup.json"), good) << "a good start-up keeps a backup";

    // Half of a JSON object lacks its closing brace and cannot parse. The temporary stream closes
    // at the end of the statement, so the cut file is complete before the next launch.
    std::ofstream(data / "SavedGame.json", std::ios::trunc) << good->substr(0, good->size() / 2);
    r = test::runGame(run + " --scene MainMenu --script " + (test::kScripts / "save_notice_after_a_damaged_save.json").string());
    EXPECT_EQ(r.status, 0) << r.output;
    const auto saved = test::readJsonFile(data / "SavedGame.json");
    // Read from the main save file, not the backup: the recovered progress must be back in place
    // there.
    EXPECT_EQ(saved["Coins"], 4250);
    EXPECT_EQ(saved["WarModeLevel"], 3);
    EXPECT_EQ(eng::readWholeFile(data / "SavedGame.rejected.json"), good->substr(0, good->size() / 2));
}

} // namespace
