#include "game/core/Cobalt_SaveLoad.h"

#include "engine/core/Log.h"
#include "engine/core/JsonReader.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"

#include <openssl/evp.h>

#include <filesystem>
#include <system_error>

namespace game {

namespace {

constexpr const char* kSaveFileName = "SavedGame.json";

void logMissingInstance(const char* operation) {
    eng::Log::error(std::string("Cobalt_SaveLoad::") + operation +
                    ": SaveData::Instance is empty, nothing to save or load into");
}

} // namespace

std::string Cobalt_SaveLoad::GetSavePath() {
    return (eng::DataFolder::path() / kSaveFileName).string();
}

SaveData Cobalt_SaveLoad::SaveObjectCreator() {
    std::shared_ptr<SaveData> live = SaveData::Instance;
    if (!live) {
        logMissingInstance("SaveObjectCreator");
        live = std::make_shared<SaveData>();
    }
    const SaveData& s = *live;
    // The hashed record deliberately scrambles some counters and pins SpinCounts and
    // ScndPlayerVideoCount to their defaults. Stored files' hashes depend on this exact
    // arrangement, so it must stay as it is; it also means those two counters (and the hash)
    // can change in the file without being noticed.
    return SaveData(s.Level, s.SpaceshipModeLevel,
                    /*WarModeLevel=*/s.Coins, s.CarModeLevel, s.DroneModeLevel,
                    s.DolphinModeLevel, s.CrocodileModeLevel, s.BikeModeLevel, s.SharkModeLevel,
                    /*MissionModeLevel=*/s.MapsVideoCount1,
                    /*Coins=*/s.MapsVideoCount2,
                    /*SpinCounts=*/1,
                    /*ScndPlayerVideoCount=*/0,
                    /*MapsVideoCount1=*/s.MapsVideoCount3,
                    /*MapsVideoCount2=*/s.WarModeLevel,
                    /*MapsVideoCount3=*/s.MissionModeLevel, s.Players,
                    /*hashOfSaveData=*/std::nullopt, s.warModeComplete, s.carModeComplete,
                    s.droneModeComplete, s.dolphinModeComplete, s.crocodileModeComplete,
                    s.bikeModeComplete, s.sharkModeComplete, s.spaceModeComplete,
                    s.IsFirstEnviormentLoading, s.EnviormantDataList, s.dailyRewardsData);
}

std::string Cobalt_SaveLoad::SaveObjectJSON() {
    return SaveObjectCreator().toJsonText();
}

std::string Cobalt_SaveLoad::HashGenerator(const std::string& saveContent) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(saveContent.data(), saveContent.size(), digest, &length, EVP_sha256(),
                   nullptr) != 1) {
        // Only a broken crypto library gets here; an empty hash never matches a stored one,
        // so the worst outcome is a progress reset, not a crash.
        eng::Log::error("Cobalt_SaveLoad::HashGenerator: SHA-256 digest failed");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

bool Cobalt_SaveLoad::SaveProgress(eng::AtomicWriteOptions options) {
    const std::shared_ptr<SaveData> live = SaveData::Instance;
    if (!live) {
        logMissingInstance("SaveProgress");
        return false;
    }
    live->hashOfSaveData = HashGenerator(SaveObjectJSON());
    // The bytes are made here, as the record is now; the flush to disk, which can take tens of
    // milliseconds on a phone's flash, happens on the writer thread. A failed write is logged
    // there at the end of the frame, and the old file stays untouched.
    eng::FileWriter::writeLater(GetSavePath(), live->toJsonText(), options);
    return true;
}

void Cobalt_SaveLoad::LoadProgress() {
    if (!SaveData::Instance) {
        logMissingInstance("LoadProgress");
        return;
    }
    eng::FileWriter::waitIdle(); // the file as last saved
    const std::string path = GetSavePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        eng::Log::info("New Game Creation Successful --> " + path);
        SaveProgress();
        return;
    }

    // A file we cannot read or parse, or whose members have the wrong types, is treated like
    // an edited file: the stored hash cannot vouch for it either way, and the player gets the
    // same reset and the same warning.
    bool valid = false;
    if (const auto text = eng::readWholeFile(path)) {
        std::string fillError;
        const auto parsed = eng::parseJson(*text, path, fillError, {.maxDepth = 16, .maxBytes = 4u << 20});
        if (parsed && SaveData::Instance->fillFromJson(*parsed, fillError)) {
            const std::optional<std::string> stored = SaveData::Instance->hashOfSaveData;
            valid = stored && *stored == HashGenerator(SaveObjectJSON());
        }
    }

    if (!valid) {
        SaveData::Instance = std::make_shared<SaveData>();
        KeepRejectedFile(path);
        SaveProgress();
        eng::Log::warning("Save file modification detected, Resetting your progress !");
    }
    eng::Log::info("Game Load Successful --> " + path);
}

std::string Cobalt_SaveLoad::GetRejectedPath() {
    return (std::filesystem::path(GetSavePath()).parent_path() / "SavedGame.rejected.json").string();
}

// The file that failed its check is moved aside (one copy, the last rejected file) before the
// fresh progress is written, so that what the player had can still be looked at or mended.
void Cobalt_SaveLoad::KeepRejectedFile(const std::string& path) {
    const std::string kept = GetRejectedPath();
    std::error_code ec;
    std::filesystem::rename(path, kept, ec);
    if (ec) {
        eng::Log::error("Could not keep the rejected save file " + path + " as " + kept + ": " + ec.message());
        DeleteProgress();
        return;
    }
    eng::Log::warning("The rejected save file is kept as " + kept);
}

void Cobalt_SaveLoad::DeleteProgress() {
    eng::FileWriter::waitIdle(); // or a save still waiting would bring the file back
    const std::string path = GetSavePath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::remove(path, ec);
        if (ec) eng::Log::error("Could not delete " + path + ": " + ec.message());
    }
}

} // namespace game
