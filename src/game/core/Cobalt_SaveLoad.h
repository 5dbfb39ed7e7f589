#pragma once
// Reads and writes the player's progress, SaveData::Instance, as "SavedGame.json" in the data
// folder. The file carries a SHA-256 hash over a shuffled copy of the record, so that a file
// edited by hand is detected and the progress reset. Every call is synchronous and runs on
// the main thread; nothing here throws.
#include "engine/services/AtomicFile.h"
#include "game/core/SaveData.h"

#include <string>

namespace game {

class Cobalt_SaveLoad {
public:
    // The data folder joined with "SavedGame.json".
    static std::string GetSavePath();
    // "SavedGame.rejected.json" beside the save file: the last file that failed its check.
    static std::string GetRejectedPath();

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
    // missing. A file that was edited, is not JSON, is not an object or has members of the wrong
    // type resets the progress to defaults and rewrites the file.
    static void LoadProgress();
    // Deletes the file if it exists; nothing else.
    static void DeleteProgress();
    static void KeepRejectedFile(const std::string& path);
};

} // namespace game
