// A save must survive the game being killed at any moment: the file on disk is always either
// the previous or the next complete save, never a torn one, and killed writes do not leave
// temporary files piling up in the data folder.
#include "SaveFolderFixture.h"

#include "engine/services/FileWriter.h"

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace game::test {
namespace {

[[noreturn]] void saveForever(int firstCoins) {
    for (int coins = firstCoins;; ++coins) {
        SaveData::Instance->Coins = coins;
        (*SaveData::Instance->Players)[0].SelectedColor = coins % 8;
        Cobalt_SaveLoad::SaveProgress();
    }
}

TEST_F(SaveFolderTest, KilledWhileSavingLeavesACompleteVerifiedFile) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(200, 20000);

    constexpr int kRounds = 12;
    constexpr int kCoinsPerRound = 10'000'000;
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts from a good save, so every kill lands on top of a real file.
        const int base = round * kCoinsPerRound;
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Players->push_back(PlayerStats{"Crash", false, 0, {true, false}});
        SaveData::Instance->Coins = base;
        ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
        ASSERT_TRUE(eng::FileWriter::waitIdle()); // on disk before the child starts writing

        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) saveForever(base + 1); // never returns; SIGKILL ends it
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const nlohmann::ordered_json file = readSaveJson();
        ASSERT_TRUE(file.is_object()) << "round " << round << ":\n" << readSave();

        eng::LogCapture log;
        startUp();
        EXPECT_FALSE(log.contains("Save file modification detected, Resetting your progress !"))
            << "round " << round;
        EXPECT_GE(SaveData::Instance->Coins, base) << "round " << round;
        EXPECT_LT(SaveData::Instance->Coins, base + kCoinsPerRound) << "round " << round;

        // The start-up's copy of the good file as the backup is this process's own write.
        ASSERT_TRUE(eng::FileWriter::waitIdle());
        int others = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.path().filename() != "SavedGame.json" && entry.path().filename() != "SavedGame.backup.json") ++others;
        EXPECT_LE(others, 1) << "round " << round << ": temporary files pile up";
    }
}

} // namespace
} // namespace game::test
