#pragma once
// Reads and writes the player's progress, SaveData::Instance, as "SavedGame.json" in the data
// folder. The file carries a SHA-256 hash over a shuffled copy of the record, so that a file
// edited by hand is detected and the progress reset. Every call is synchronous and runs on
// the main thread; nothing here throws.
#include "engine/services/AtomicFile.h"
#include "game/core/SaveData.h"

#include <optional>
#include <string>

namespace game {

// What the player is told at the next menu when the save file failed its check at start-up.
struct SaveLoadNotice {
    std::string headline;
    std::string detail;
    std::string keptAs; // where the failed file was kept, or empty when it could not be kept
};

class Cobalt_SaveLoad {
public:
    // The data folder joined with "SavedGame.json".
    static std::string GetSavePath();
    // "SavedGame.rejected.json" beside the save file: the last file that failed its check.
    static std::string GetRejectedPath();
    // "SavedGame.backup.json" beside the save file: the last file that passed its check at a
    // load. It stands in for a save file that cannot be read (not JSON, cut short, wrong types).
    static std::string GetBackupPath();

    // The record whose text is hashed (see the .cpp for the exact shuffle). Shares the live
    // Players, EnviormantDataList and dailyRewardsData. Requires SaveData::Instance; without it
    // logs an error and builds from a new record.
    static SaveData SaveObjectCreator();
    // The pretty-printed JSON text of SaveObjectCreator().
    static std::string SaveObjectJSON();
    // SHA-256 of the UTF-8 bytes of `saveContent` as 64 lower-case hex digits.
    static std::string HashGenerator(const std::string& saveContent);

    // Stamps the hash into SaveData::Instance and replaces the file atomically. Returns false
    // (after a log error) when there is no live record or the file cannot be written; the
    // in-memory record is kept either way. Benchmarks may pass {.flushToDisk = false}.
    static bool SaveProgress(eng::AtomicWriteOptions options = {});
    // Loads the file into SaveData::Instance and checks its hash; creates the file when it is
    // missing (and removes the backup). A file that passes is copied as the backup. A file that
    // is not JSON, is not an object or has members of the wrong type is replaced by the backup
    // when that passes its check; otherwise, and for an edited file, the progress is reset to
    // defaults and the file rewritten. Either way the failed file is kept aside and a notice for
    // the player is left for TakeLoadNotice.
    static void LoadProgress();
    // The notice of the last load that did not pass, once; nothing when every load passed.
    static std::optional<SaveLoadNotice> TakeLoadNotice();
    // Deletes the file and its backup where they exist; nothing else.
    static void DeleteProgress();
    static void KeepRejectedFile(const std::string& path);
    static void KeepBackup(const std::string& text);
};

} // namespace game
