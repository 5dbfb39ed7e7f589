#include "game/core/Cobalt_SaveLoad.h"

#include "engine/core/Log.h"
#include "engine/core/JsonReader.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"

#include <openssl/evp.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace game {

namespace {

constexpr const char* kSaveFileName = "SavedGame.json";

void logMissingInstance(const char* operation) {
    eng::Log::error(std::string("Cobalt_SaveLoad::") + operation +
                    ": SaveData::Instance is empty, nothing to save or load into");
}

// The record whose text is hashed, made from `s`.
SaveData hashedRecord(const SaveData& s) {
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

void removeFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::remove(path, ec);
        if (ec) eng::Log::error("Could not delete " + path + ": " + ec.message());
    }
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
    return hashedRecord(*live);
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

namespace {

enum class FileCheck { Good, Unreadable, Edited };

// Fills `into` from the file at `path` and checks its hash; `text` gets the bytes read.
FileCheck readCheckedFile(const std::string& path, SaveData& into, std::string& text) {
    const auto read = eng::readWholeFile(path);
    if (!read) return FileCheck::Unreadable;
    text = *read;
    std::string error;
    const auto parsed = eng::parseJson(text, path, error, {.maxDepth = 16, .maxBytes = 4u << 20});
    if (!parsed || !into.fillFromJson(*parsed, error)) return FileCheck::Unreadable;
    const std::optional<std::string> stored = into.hashOfSaveData;
    const bool matches = stored && *stored == Cobalt_SaveLoad::HashGenerator(hashedRecord(into).toJsonText());
    return matches ? FileCheck::Good : FileCheck::Edited;
}

std::optional<SaveLoadNotice> g_notice;

} // namespace

void Cobalt_SaveLoad::LoadProgress() {
    if (!SaveData::Instance) {
        logMissingInstance("LoadProgress");
        return;
    }
    eng::FileWriter::waitIdle(); // the file as last saved
    g_notice.reset();
    const std::string path = GetSavePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        eng::Log::info("New Game Creation Successful --> " + path);
        // A new game leaves nothing older to restore.
        removeFile(GetBackupPath());
        SaveProgress();
        return;
    }

    // A file we cannot read or parse, or whose members have the wrong types, is damaged rather
    // than edited: the copy that passed its check when the game last started stands in for it.
    // An edited file (its hash does not match) resets the progress.
    std::string text;
    const FileCheck check = readCheckedFile(path, *SaveData::Instance, text);
    if (check == FileCheck::Good) {
        KeepBackup(text);
        eng::Log::info("Game Load Successful --> " + path);
        return;
    }

    KeepRejectedFile(path);
    const std::string kept = std::filesystem::exists(GetRejectedPath(), ec) ? GetRejectedPath() : std::string();
    if (check == FileCheck::Unreadable) {
        auto restored = std::make_shared<SaveData>();
        std::string backupText;
        if (readCheckedFile(GetBackupPath(), *restored, backupText) == FileCheck::Good) {
            SaveData::Instance = std::move(restored);
            SaveProgress();
            eng::Log::warning("The save file could not be read; the progress was restored from " + GetBackupPath());
            g_notice = SaveLoadNotice{"Your save file was damaged.",
                                      "Your progress was restored from the copy made when the game last started.", kept};
            eng::Log::info("Game Load Successful --> " + path);
            return;
        }
    }
    SaveData::Instance = std::make_shared<SaveData>();
    SaveProgress();
    eng::Log::warning("Save file modification detected, Resetting your progress !");
    g_notice = check == FileCheck::Unreadable
                   ? SaveLoadNotice{"Your save file could not be read.", "Your progress was reset.", kept}
                   : SaveLoadNotice{"Your save file was changed outside the game.", "Your progress was reset.", kept};
    eng::Log::info("Game Load Successful --> " + path);
}

std::optional<SaveLoadNotice> Cobalt_SaveLoad::TakeLoadNotice() { return std::exchange(g_notice, std::nullopt); }

std::string Cobalt_SaveLoad::GetBackupPath() {
    return (std::filesystem::path(GetSavePath()).parent_path() / "SavedGame.backup.json").string();
}

// The file that passed its check is copied once per launch (when the copy differs), on the
// writer thread like every save.
void Cobalt_SaveLoad::KeepBackup(const std::string& text) {
    const std::string backup = GetBackupPath();
    if (eng::readWholeFile(backup) == text) return;
    eng::FileWriter::writeLater(backup, text);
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
        removeFile(path); // the backup stays: it may be what the progress comes back from
        return;
    }
    eng::Log::warning("The rejected save file is kept as " + kept);
}

void Cobalt_SaveLoad::DeleteProgress() {
    eng::FileWriter::waitIdle(); // or a save still waiting would bring the file back
    removeFile(GetSavePath());
    removeFile(GetBackupPath()); // a reset progress does not come back from its backup
}

} // namespace game
