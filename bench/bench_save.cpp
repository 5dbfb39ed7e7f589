// Cost of one SaveProgress (serialise twice, hash once, hand the bytes to the writer thread,
// which writes the file atomically) on the main thread and with the write, for a
// record the size of a well-played game: 4 robots with 8 colours each, 8 modes with 4
// environment cards each and a 7-day reward table.
#include "engine/core/Log.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace game;

std::shared_ptr<SaveData> realisticRecord() {
    auto s = std::make_shared<SaveData>();
    s->Level = 12;
    s->WarModeLevel = 15;
    s->Coins = 48'250;
    s->SpinCounts = 2;
    s->MapsVideoCount1 = 3;
    for (int p = 0; p < 4; ++p) {
        PlayerStats player{"Robot " + std::to_string(p + 1), p > 1, p % 3, {}};
        for (int c = 0; c < 8; ++c) player.Colors.push_back((c + p) % 3 != 0);
        s->Players->push_back(std::move(player));
    }
    s->IsFirstEnviormentLoading = true;
    s->EnviormantDataList = std::make_shared<EnviormantList>();
    for (int m = 0; m < 8; ++m) {
        EnviormantData data{static_cast<ModeType>(m + 1), {}};
        for (int e = 1; e <= 4; ++e)
            data.enviormentCards.push_back({static_cast<EnviormantType>(e), e <= 1 + m % 4});
        s->EnviormantDataList->push_back(std::move(data));
    }
    s->dailyRewardsData = std::make_shared<Cobalt_DailyRewardsSaveableData>();
    for (int d = 1; d <= 7; ++d) s->dailyRewardsData->rewards.push_back({"Day " + std::to_string(d), d <= 3});
    s->dailyRewardsData->lastRewardClaimTime = "2024-05-17 19:42:08";
    return s;
}

// A private data folder for the run, removed at the end. It lives below $RS_BENCH_DIR when
// set: the file system decides much of the figure (ext4 starts writing back a file renamed
// over another at once, tmpfs does not), so measure where the game's data folder will be.
class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("RS_BENCH_DIR");
        const std::filesystem::path parent =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "roboshift-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        eng::DataFolder::setPath(path_);
        eng::Log::setEcho(false);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        eng::DataFolder::reset();
    }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// wait: each save waits until its file is on disk (the whole cost, as the writer thread pays
// it); otherwise only the main thread's part is timed, the writes going on beside it.
void runSaves(benchmark::State& state, eng::AtomicWriteOptions options, bool wait) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    SaveData::Instance = realisticRecord();
    int coins = SaveData::Instance->Coins;
    for (auto _ : state) {
        SaveData::Instance->Coins = ++coins; // a coin change, as the game saves after one
        if (!Cobalt_SaveLoad::SaveProgress(options)) {
            state.SkipWithError("save failed");
            break;
        }
        if (wait && !eng::FileWriter::waitIdle()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    eng::FileWriter::waitIdle(); // after the timed loop
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(Cobalt_SaveLoad::GetSavePath()));
    SaveData::Instance.reset();
}

void BM_SaveProgress_MainThread(benchmark::State& state) { runSaves(state, {}, false); }
void BM_SaveProgress_WrittenFlushed(benchmark::State& state) { runSaves(state, {}, true); }
void BM_SaveProgress_WrittenNoFlush(benchmark::State& state) { runSaves(state, {.flushToDisk = false}, true); }

// The in-memory half alone: both serialisations and the hash, no file.
void BM_SaveProgress_SerialiseAndHash(benchmark::State& state) {
    SaveData::Instance = realisticRecord();
    for (auto _ : state) {
        const std::string hash = Cobalt_SaveLoad::HashGenerator(Cobalt_SaveLoad::SaveObjectJSON());
        SaveData::Instance->hashOfSaveData = hash;
        benchmark::DoNotOptimize(SaveData::Instance->toJsonText());
    }
    SaveData::Instance.reset();
}

} // namespace

BENCHMARK(BM_SaveProgress_MainThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveProgress_WrittenFlushed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveProgress_WrittenNoFlush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveProgress_SerialiseAndHash)->Unit(benchmark::kMicrosecond);
